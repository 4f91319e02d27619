// The gallery: the script opens it and adds its entries one record at a
// time; the layer hub runs its browsing and picture viewer in layer 4, and
// the dispatcher acts on its entries' buttons.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/files/resource_kinds.h"
#include "engine/platform/text_utils.h"
#include "game/system/game_system.h"

namespace {

// Entries arrive through addGalleryEntry, each one counting down the layer's itemCount until the
// last draws the completion percentage. After that updateGallery runs once a frame as a small
// state machine, and galleryAction starts the viewer just by setting viewerStep. The layer, the
// texture slots and the gallery state are shared by all of these, so openGallery must run first:
// it resets the state and loads the pictures the entries are stamped onto.
constexpr int GalleryLayer = 4;
constexpr uint16_t GalleryReadyState = 304;
constexpr uint16_t GalleryCancelState = 0xF000;
constexpr int BackgroundSlot = 0;  // sprite 0 of group 0 of plane 0
constexpr int ButtonSlot = 2198;   // normal, highlighted, pressed
constexpr int LockedSlot = 2201;
constexpr int PartialSlot = 2202;
constexpr int PreviousSlot = 2203;  // the digits first, later the previous picture
constexpr int ViewerSlot = 2204;
constexpr int MenuSlot = 2206;
constexpr int CountSurface = 35;
constexpr int CaptionSurface = 36;
// Slots and sprites are tied by openGallery setting extraTextureBase to ButtonSlot: 2198 + 5 is
// PreviousSlot and 2198 + 6 is ViewerSlot. Moving one of these numbers means moving its partner.
constexpr int PreviousSprite = 5;  // extra sprite i of the layer draws ButtonSlot + i
constexpr int ViewerSprite = 6;
constexpr uint32_t ViewerFadeMs = 300;
constexpr int BlitReplace = 4;
constexpr int BlitBlend = 32;
const char GalleryFont[] = "ＭＳ　ゴシック";

// The kind decides how addGalleryEntry reads the record's text: a label, a comma list of picture
// names, a scene name with an optional second field, or a music name.
enum GalleryEntryKind : uint16_t {
    EntryPlain = 1,
    EntryExitLabel = 2,
    EntryCgSet = 10,
    EntryScene = 20,
    EntrySceneNoOverlay = 21,
    EntrySceneLabel = 22,
    EntrySceneCaption = 23,
    EntryMusic = 30,
    EntryMusicStop = 31,
};

// galleryAction chooses by id alone. All scene kinds share IdScene, and the button's value tells
// the captioned ones apart.
enum GalleryButtonId : uint32_t {
    IdPlain = 0x100100,
    IdCgSet = 0x900010,
    IdScene = 0x900110,
    IdMusic = 0x900210,
    IdMusicStop = 0x900215,
};

enum GalleryButtonValue : uint16_t {
    ValuePlain = 256,
    ValueCgSet = 512,
    ValueScene = 768,
    ValueSceneCaption = 784,
    ValueMusic = 1024,
    ValueMusicStop = 1040,
};

// One viewing runs Open, ZoomIn, Shown, then Next and ZoomIn again for each further picture, and
// ends with Next, ZoomOut, Browsing. Next lasts a single update, since showNextCg picks the step
// that follows.
enum ViewerStep : uint16_t {
    StepBrowsing = 0,
    StepOpen = 1,
    StepNext = 2,
    StepZoomIn = 3,
    StepShown = 4,
    StepZoomOut = 5,
};

// A missing field keeps the value already in out. The current value goes through uint16_t so that
// a negative one survives the round trip: -5 becomes 65531 and is cast back to -5.
void readS16(const char* text, uint32_t index, int16_t* out)
{
    uint32_t value = (uint32_t)(uint16_t)*out;
    if (getFieldNumber(text, index, ',', &value))
        *out = (int16_t)value;
}

// The color is one packed number with red in the high byte: 0xFF8000 gives 255, 128, 0. Without
// the field, rgb is left as it was.
void readColor(const char* text, uint32_t index, uint8_t* rgb)
{
    uint32_t value = 0;
    if (!getFieldNumber(text, index, ',', &value))
        return;
    rgb[0] = (uint8_t)(value >> 16);
    rgb[1] = (uint8_t)(value >> 8);
    rgb[2] = (uint8_t)value;
}

// The texture's pixels kept in a bitmap of our own; a slot without a
// picture leaves the bitmap empty, and an empty overlay draws nothing.
void keepPixels(Texture& texture, Bitmap& out)
{
    // Released before the texture is looked at, so an early return leaves an empty bitmap and not
    // the previous picture.
    out.release();
    uint8_t* block = nullptr;
    if (!texture.texture || !texture.copyPixels(&block))
        return;
    if (out.allocate(texture.width, texture.height, BitmapOwn32))
        std::memcpy(out.pixels, block, (size_t)texture.width * texture.height * 4);
    // The block from copyPixels belongs to this function and is freed even when the bitmap could
    // not be allocated.
    std::free(block);
}

void drawOverlay(Texture& onto, const Bitmap& overlay, int x, int y, int format)
{
    if (!overlay.pixels || !onto.texture)
        return;
    onto.blitRect(x, y, 0, 0, (int)overlay.width, (int)overlay.height, overlay.pixels, (int)overlay.width, format);
}

// What is drawn onto the background goes onto the layer's own picture too:
// that one covers the whole window, the background with it.
void drawOnBackground(GameSystem& game, int x, int y, int sourceX, int width, int height, const Bitmap& from,
                      int format)
{
    // ButtonSlot is the layer's normal-state picture; the highlighted and pressed ones are not
    // touched here. sourceX picks a column of the source, which is how one digit is cut from the
    // strip.
    for (int slot : {BackgroundSlot, ButtonSlot}) {
        Texture& onto = game.renderer.textures[slot];
        if (from.pixels && onto.texture)
            onto.blitRect(x, y, sourceX, 0, width, height, from.pixels, (int)from.width, format);
    }
}

void drawLockedOverlay(GameSystem& game, int x, int y)
{
    const Bitmap& overlay = game.gallery.lockedOverlay;
    drawOnBackground(game, x, y, 0, (int)overlay.width, (int)overlay.height, overlay, BlitReplace);
}

// Returns how many of the first names fields are marked seen. When seen is given it needs room for
// names bytes and gets a 1 or 0 for each, in list order.
int countSeenCgs(const VariableStore& vars, const char* list, uint32_t names, uint8_t* seen)
{
    int count = 0;
    for (uint32_t i = 0; i < names; ++i) {
        char name[GalleryState::ListSize];
        const int on = getField(list, i, ',', name, sizeof name) && vars.isCgSeen(name);
        if (seen)
            seen[i] = (uint8_t)on;
        count += on;
    }
    return count;
}

// A linear segment of the viewer's zoom from the pose set now.
void startZoom(Sprite& sprite, float alphaFrom, float scaleFrom, float alphaTo, float scaleTo, uint32_t now)
{
    // The order matters: old keyframes go first, then the starting pose is set and seeded, and
    // only then is the target described and added. Seeding before the pose is set would start the
    // segment from whatever the sprite showed last.
    sprite.clearKeyframes();
    sprite.setAlphaWithMode(alphaFrom, AnimOff);
    sprite.setScale(scaleFrom, scaleFrom, 1.0f);
    sprite.seedKeyframe();
    sprite.setKeyframeScale(AnimLinear, scaleTo, AnimLinear, scaleTo, AnimOff, 1.0f);
    sprite.setKeyframeAlpha(AnimLinear, alphaTo);
    sprite.setKeyframeDuration(ViewerFadeMs);
    sprite.addKeyframe();
    sprite.setTime(now);
}

// The viewer's scroll along one axis while the pointer is near an edge.
float scrolled(float position, int pointer, int size, int32_t limit)
{
    // A picture no larger than the window stays where it is.
    if (limit >= 0)
        return position;
    // The nearer the edge, the bigger the step, and the far edge pulls twice as hard. In an 800
    // wide window, pointer 20 gives (100 - 20) >> 2 = 20, while pointer 780 gives -(80 >> 1) =
    // -40. The step is per call, not per millisecond.
    int offset = 0;
    if (pointer < 100)
        offset = (100 - pointer) >> 2;
    else if (pointer > size - 100)
        offset = -((pointer - size + 100) >> 1);
    float moved = position + (float)offset;
    if (moved > 0.0f)
        moved = 0.0f;
    // limit is the window size less the picture size, so a 1000 wide picture in an 800 wide window
    // may move between -200 and 0 and never shows a gap at its edges.
    if (moved < (float)limit)
        moved = (float)limit;
    return moved;
}

}  // namespace

// A missing key leaves its fields as they are. openGallery uses the font sizes and colors right
// after g.reset(), so what is read here lasts only as long as reset leaves these fields alone.
int GameSystem::readGalleryConfig()
{
    GalleryState& g = gallery;
    char value[260];
    if (config.getString("VIEW", "VIEW_NUMBER_SIZE", value, sizeof value)) {
        readS16(value, 0, &g.digitWidth);
        readS16(value, 1, &g.digitHeight);
    }
    // Field 0 of this key is not used; the position starts at field 1.
    if (config.getString("VIEW", "VIEW_CG_PERCENT", value, sizeof value)) {
        readS16(value, 1, &g.percentX);
        readS16(value, 2, &g.percentY);
    }
    if (config.getString("VIEW", "VIEW_GRAPHIC_COUNT", value, sizeof value)) {
        uint32_t on = 0;
        getFieldNumber(value, 0, ',', &on);
        // Only exactly 1 turns the count on; a missing field or another number leaves it off.
        g.countOn = on == 1;
        readS16(value, 1, &g.countX);
        readS16(value, 2, &g.countY);
        readS16(value, 3, &g.countFontSize);
        readColor(value, 4, g.countColor);
    }
    if (config.getString("VIEW", "VIEW_SCENE_TEXT", value, sizeof value)) {
        readS16(value, 0, &g.captionX);
        readS16(value, 1, &g.captionY);
        readS16(value, 2, &g.captionFontSize);
        readColor(value, 3, g.captionColor);
    }
    return 1;
}

// Prepares the state, pictures, text surfaces and an empty button range, then opens the layer.
// entryCount is how many addGalleryEntry calls are expected; with 0 the first such call returns at
// once.
int GameSystem::openGallery(uint32_t entryCount, const char* background, const char* button1, const char* button2,
                            const char* button3, const char* locked, const char* partial)
{
    GalleryState& g = gallery;
    g.reset();
    ScreenLayer& layer = layers[GalleryLayer];
    // A gallery opened over one still open takes its place, not its buttons.
    if (layer.isOpen())
        closeLayer(GalleryLayer);
    layer.reset();
    layer.kind = ScreenExtra;
    layer.readyState = GalleryReadyState;
    layer.cancelState = GalleryCancelState;
    layer.itemCount = entryCount;
    // Taken before buildModeMenu, while buttonFirst is set after it, so buttons the menu adds lie
    // past the saved count but outside the gallery's own range.
    layer.savedButtonCount = buttonCount;
    buildModeMenu(GalleryLayer, MenuSlot);

    loadSpriteImage(background, 0, 0, 0, ResourcePicture, 0, 0, 1);
    const char* buttonNames[3] = {button1, button2, button3};
    for (int i = 0; i < 3; ++i)
        loadImageSlot(buttonNames[i], ButtonSlot + i, ResourcePicture);
    // The overlays are kept as plain pixels because every later entry may stamp them onto the
    // pictures. They are freed once the last entry has arrived.
    if (loadImageSlot(locked, LockedSlot, ResourceCharacter))
        keepPixels(renderer.textures[LockedSlot], g.lockedOverlay);
    if (loadImageSlot(partial, PartialSlot, ResourceCharacter))
        keepPixels(renderer.textures[PartialSlot], g.partialOverlay);

    const int surfaces[2] = {CountSurface, CaptionSurface};
    const int sizes[2] = {g.countFontSize, g.captionFontSize};
    const uint8_t* colors[2] = {g.countColor, g.captionColor};
    for (int i = 0; i < 2; ++i) {
        setupTextSlot(surfaces[i], GalleryFont, sizes[i], 0, windowWidth, windowHeight);
        TextSurface& surface = renderer.textSurfaces[surfaces[i]];
        surface.fill(0, 0, 0, 0);
        surface.setColor(colors[i][0], colors[i][1], colors[i][2]);
    }
    // No button has index -1, so the first hovered caption is sure to be drawn.
    g.captionButton = -1;

    layer.mainSprite.reset(1);
    layer.mainSprite.setSourceRect(0, 0, windowWidth, windowHeight);
    layer.visible = 1;
    layer.drawButtons = 1;
    layer.textureBase = ButtonSlot;
    layer.extraTextureBase = ButtonSlot;
    layer.textBase = CountSurface;
    // An empty range for now; addGalleryEntry moves buttonLast up to the button count as entries
    // add buttons.
    layer.buttonFirst = layer.buttonLast = buttonCount;
    openLayer(GalleryLayer, GalleryReadyState);
    hideMessageWindowNow();
    cancelWait(1);
    return 1;
}

// Returns 1 while more entries are due and 0 once the last is in or none was expected. Every
// accepted call counts, even one that adds no button, so the script's record count must match
// entryCount.
int GameSystem::addGalleryEntry(uint16_t kind, uint32_t topLeft, uint32_t bottomRight, const char* text)
{
    ScreenLayer& layer = layers[GalleryLayer];
    GalleryState& g = gallery;
    if (layer.itemCount == 0)
        return 0;
    // Each corner packs signed x in the low half and signed y in the high half. topLeft 0x0064000A
    // is (10, 100); with bottomRight 0x00C8006E, which is (110, 200), the entry is 100 by 100.
    const int32_t x = (int16_t)(topLeft & 0xFFFF), y = (int16_t)(topLeft >> 16);
    const int32_t width = (int16_t)(bottomRight & 0xFFFF) - x, height = (int16_t)(bottomRight >> 16) - y;
    const uint32_t names = galleryNameCount(text);
    Texture& backgroundPicture = renderer.textures[BackgroundSlot];

    int added = 0;
    auto addButton = [&](uint16_t type, uint16_t value, uint32_t id, const char* label) {
        if (!setCurrentButton(x, y, x, y, width, height, type, LayoutSlotPerState, HitRect, ButtonSlot, value, id,
                              GalleryLayer, &layer.mainSprite, 0))
            return -1;
        // The index is the count as it stands before the label call, and the music entry uses it
        // to address its new button.
        const int index = (int)buttonCount;
        setCurrentButtonLabel(label, 1);
        added = 1;
        return index;
    };

    char field[GalleryState::ListSize];
    resetCurrentButton();
    // Handled before the size check because this kind needs no rectangle.
    if (kind == EntryExitLabel) {
        // A label too long for the field would jump somewhere else.
        if (std::strlen(text) < sizeof g.exitLabel) {
            g.hasExitLabel = 1;
            std::snprintf(g.exitLabel, sizeof g.exitLabel, "%s", text);
        }
    } else if (width > 0 && height > 0) {
        // Corners the wrong way round count as an entry that adds nothing.
        switch (kind) {
        case EntryPlain:
            addButton(ButtonPush, ValuePlain, IdPlain, text);
            break;
        case EntryCgSet: {
            // For "a,b,c" with only b seen this is 1 of 3: the entry gets the partial overlay and
            // a button. With none seen it gets the locked overlay and no button, and with all seen
            // a button and no overlay.
            const int seen = countSeenCgs(vars, text, names, nullptr);
            if (seen == 0) {
                drawLockedOverlay(*this, x, y);
            } else {
                if (seen < (int)names) {
                    drawOverlay(backgroundPicture, g.partialOverlay, x, y, BlitBlend);
                    // All three button states are stamped, or the mark would vanish while the
                    // entry is highlighted or pressed.
                    for (int i = 0; i < 3; ++i)
                        drawOverlay(renderer.textures[ButtonSlot + i], g.partialOverlay, x, y, BlitBlend);
                }
                addButton(ButtonPush, ValueCgSet, IdCgSet, text);
            }
            // The count is drawn for locked sets too, so an unseen set of three reads " 0/ 3".
            if (g.countOn) {
                char count[16];
                std::snprintf(count, sizeof count, "%2d/%2d", seen, (int)names);
                renderer.textSurfaces[CountSurface].drawText(g.countX + x, g.countY + y, count);
                layer.textVisible[0] = 1;
            }
            // One set is enough to ask for the percentage. It is drawn after the last entry, not
            // here, so it appears once for the whole gallery.
            g.percentPending = 1;
            break;
        }
        case EntryScene:
        case EntrySceneNoOverlay:
        case EntrySceneLabel:
        case EntrySceneCaption: {
            const bool named = kind == EntrySceneLabel || kind == EntrySceneCaption;
            if (named)
                getField(text, 0, ',', field, sizeof field);
            if (vars.isSceneSeen(named ? field : text)) {
                const char* label = text;
                if (kind == EntrySceneLabel) {
                    // field held the name for the seen test and may be reused now. With "a,b" the
                    // test is on a, but the button carries b, which is the script galleryAction
                    // loads.
                    getField(text, 1, ',', field, sizeof field);
                    label = field;
                }
                // A captioned entry keeps its whole text as label: galleryAction takes field 0 as
                // the scene and hoverSceneCaption field 1 as the caption.
                addButton(ButtonPush, kind == EntrySceneCaption ? ValueSceneCaption : ValueScene, IdScene, label);
            } else if (kind != EntrySceneNoOverlay) {
                drawLockedOverlay(*this, x, y);
            }
            break;
        }
        case EntryMusic: {
            const int index = addButton(ButtonRadio, ValueMusic, IdMusic, text);
            if (index >= 0 && isMusicPlaying(text)) {
                // Music already playing when the gallery opens shows as selected. The index is
                // remembered so that the stop button can unselect it later.
                clearRadioGroup(ButtonRadio, ValueMusic, IdMusic, index);
                buttons[index].selected = 1;
                buttons[index].refreshState();
                g.selectedMusicButton = index;
            }
            break;
        }
        case EntryMusicStop:
            addButton(ButtonPush, ValueMusicStop, IdMusicStop, "");
            break;
        default:
            break;
        }
    }
    if (added)
        layer.buttonLast = buttonCount;

    if (--layer.itemCount > 0)
        return 1;
    // No entry is left to stamp, so the copies can go.
    g.lockedOverlay.release();
    g.partialOverlay.release();
    drawGalleryPercents();
    return 0;
}

int GameSystem::drawGalleryPercents()
{
    GalleryState& g = gallery;
    if (!g.percentPending)
        return 1;
    if (!loadImageSlot("sys_number", PreviousSlot, ResourceSystemPicture))
        return 0;
    Bitmap digits;
    // The digits are copied out because PreviousSlot is only borrowed here; the viewer later
    // overwrites it.
    keepPixels(renderer.textures[PreviousSlot], digits);
    if (!digits.pixels)
        return 0;
    char text[16];
    // Padded to three places so the last digit stays put: 7 becomes "  7", and each blank is
    // skipped while x still advances by one digit width.
    std::snprintf(text, sizeof text, "%3d", (int)vars.cgCompletionPercent());
    const int dw = g.digitWidth, dh = g.digitHeight;
    int x = g.percentX;
    for (int i = 0; i < 3 && text[i]; ++i, x += dw) {
        if (text[i] < '0' || text[i] > '9' || dw <= 0 || dh <= 0)
            continue;
        // A digit outside the picture draws nothing rather than reading past it.
        const int d = text[i] - '0';
        // The strip holds 0 to 9 side by side. With digits 16 wide, a 7 starts at 112 and needs a
        // strip at least 128 wide. The product is widened to 64 bits so a large configured width
        // cannot overflow.
        if ((int64_t)(d + 1) * dw > (int64_t)digits.width || dh > (int)digits.height)
            continue;
        drawOnBackground(*this, x, g.percentY, d * dw, dw, dh, digits, BlitBlend);
    }
    return 1;
}

// Fills the viewer from the label of a CG set button, which addGalleryEntry stored as the comma
// list of names. The viewer is cleared first, so an index out of range leaves an empty list.
int GameSystem::setCgViewerList(int buttonIndex)
{
    GalleryState& g = gallery;
    g.clearViewer(1);
    g.cgList[0] = '\0';
    if (buttonIndex < 0 || (uint32_t)buttonIndex >= buttonCount || buttonIndex >= ButtonListSize)
        return 0;
    std::snprintf(g.cgList, sizeof g.cgList, "%s", buttons[buttonIndex].label);
    g.cgCount = galleryNameCount(g.cgList);
    // The flags are read afresh at each opening and then stay fixed while the set is shown.
    countSeenCgs(vars, g.cgList, g.cgCount, g.cgSeen);
    return 1;
}

// Shows the next seen picture and returns 1, or starts the closing zoom and returns 0. cgIndex
// ends one past the name just used: with flags 0, 1, 1 the first call shows the second name and
// leaves 2, the next shows the third and leaves 3, and the one after closes the viewer.
int GameSystem::showNextCg()
{
    GalleryState& g = gallery;
    ScreenLayer& layer = layers[GalleryLayer];
    Sprite& viewer = layer.extraSprites[ViewerSprite];
    Texture& picture = renderer.textures[ViewerSlot];
    const bool shownBefore = g.cgIndex > 0;
    // picture refers to the slot itself, so its size must be saved before the next image is loaded
    // into it.
    const uint32_t oldWidth = picture.width, oldHeight = picture.height;
    if (shownBefore && picture.texture) {
        // The old picture moves to its own slot and sprite, in the place the viewer had scrolled
        // to, and stays at full alpha while the new one fades in.
        renderer.copyTexture(ViewerSlot, PreviousSlot);
        Sprite& previous = layer.extraSprites[PreviousSprite];
        previous.setState(viewer.current, 1);
        previous.setAlpha(1.0f);
        previous.setScale(1.0f, 1.0f, 1.0f);
        previous.setSourceRect(0, 0, (int32_t)oldWidth, (int32_t)oldHeight);
        layer.extraVisible[PreviousSprite] = 1;
    }
    // Names not seen are passed over, never beyond the end of the set.
    while (g.cgIndex < g.cgCount && !g.cgSeen[g.cgIndex])
        ++g.cgIndex;
    if (g.cgIndex >= g.cgCount) {
        // The last picture leaves alone, so the gallery shows again behind it.
        layer.extraVisible[PreviousSprite] = 0;
        // ViewerSlot still holds the last picture, which grows to 1.5 times its size as it fades
        // away.
        startZoom(viewer, 1.0f, 1.0f, 0.0f, 1.5f, frameTime);
        return 0;
    }
    char name[GalleryState::ListSize];
    getField(g.cgList, g.cgIndex, ',', name, sizeof name);
    if (!loadImageSlot(name, ViewerSlot, ResourcePicture)) {
        // Stepping past a picture that would not load keeps the next call from trying the same
        // name again.
        ++g.cgIndex;
        g.viewerTime = frameTime;
        return 1;
    }
    // Pictures of equal size keep the scroll position, so variants of one image stay aligned. The
    // first picture, or one of a new size, starts at the top left.
    if (!shownBefore || picture.width != oldWidth || picture.height != oldHeight)
        viewer.setPosition(0.0f, 0.0f, viewer.current.z);
    viewer.setSourceRect(0, 0, (int32_t)picture.width, (int32_t)picture.height);
    startZoom(viewer, 0.0f, 1.5f, 1.0f, 1.0f, frameTime);
    layer.extraVisible[ViewerSprite] = 1;
    g.scrollLimitX = (int32_t)windowWidth - (int32_t)picture.width;
    g.scrollLimitY = (int32_t)windowHeight - (int32_t)picture.height;
    ++g.cgIndex;
    g.viewerTime = frameTime;
    return 1;
}

// Shows the caption of the hovered scene button. The text is redrawn only when the button differs
// from captionButton; leaving it merely hides the surface, and coming back to the same one shows
// it again without drawing.
int GameSystem::hoverSceneCaption()
{
    GalleryState& g = gallery;
    ScreenLayer& layer = layers[GalleryLayer];
    const int index = hoveredButton;
    if (index < 0 || (uint32_t)index >= buttonCount || index >= ButtonListSize
        || buttons[index].value != ValueSceneCaption || buttons[index].id != IdScene) {
        // Text visibility is indexed from textBase, which is CountSurface, so the caption is entry
        // 1 and the count entry 0.
        layer.textVisible[CaptionSurface - CountSurface] = 0;
        return 0;
    }
    if (g.captionButton != index) {
        TextSurface& surface = renderer.textSurfaces[CaptionSurface];
        surface.fill(0, 0, 0, 0);
        surface.setColor(g.captionColor[0], g.captionColor[1], g.captionColor[2]);
        surface.setFont(window.window, GalleryFont, g.captionFontSize, 0);
        char caption[Button::LabelSize];
        getField(buttons[index].label, 1, ',', caption, sizeof caption);
        surface.drawText(g.captionX, g.captionY, caption);
        g.captionButton = (int16_t)index;
    }
    layer.textVisible[CaptionSurface - CountSurface] = 1;
    return 1;
}

int GameSystem::updateGallery(int click, uint32_t now)
{
    // While a transition runs neither clicks nor the viewer's steps are handled, so no step
    // advances underneath it.
    if (transition.running)
        return 1;
    GalleryState& g = gallery;
    ScreenLayer& layer = layers[GalleryLayer];
    Sprite& viewer = layer.extraSprites[ViewerSprite];
    const bool rightClick = Input::buttonState(Input::ButtonRight) == Input::StatePressed;
    layer.drawButtons = 1;
    switch (g.viewerStep) {
    case StepBrowsing:
        if (rightClick && g.hasExitLabel) {
            // exitLabel is read after the layer has closed, so closeLayer must not clear the
            // gallery state. The early return keeps the rest of the step from working on a closed
            // layer.
            closeLayer(GalleryLayer);
            script.jumpToLabel(g.exitLabel);
            script.runRequest = 1;
            return 1;
        }
        hoverSceneCaption();
        break;
    case StepOpen:
        // Saved only on opening. StepNext enters below this, since saving again there would store
        // the 0 just written and lose the menu bar.
        g.savedMenuBar = layer.menuBarPresent;
        layer.menuBarPresent = 0;
        setCgViewerList(clickedButton);
        [[fallthrough]];
    case StepNext:
        g.viewerStep = showNextCg() ? StepZoomIn : StepZoomOut;
        break;
    case StepZoomIn:
        if (viewer.animate(now, click) == Sprite::AnimateIdle)
            g.viewerStep = StepShown;
        break;
    case StepShown:
        if (rightClick) {
            // With the index at the end showNextCg finds nothing more to show, so a right click
            // leaves through the same closing zoom whatever is left in the set.
            g.cgIndex = g.cgCount;
            g.viewerStep = StepNext;
            layer.menuBarPresent = g.savedMenuBar;
        } else if (click) {
            g.viewerStep = StepNext;
        } else {
            // Scrolling happens only in this step, so a picture does not drift while it zooms in
            // or out.
            const float x = scrolled(viewer.current.x, Input::mouseX(), windowWidth, g.scrollLimitX);
            const float y = scrolled(viewer.current.y, Input::mouseY(), windowHeight, g.scrollLimitY);
            viewer.setPosition(x, y, viewer.current.z);
        }
        break;
    case StepZoomOut:
        if (viewer.animate(now, click) == Sprite::AnimateIdle) {
            layer.extraVisible[ViewerSprite] = 0;
            g.viewerStep = StepBrowsing;
            layer.menuBarPresent = g.savedMenuBar;
        }
        break;
    default:
        g.viewerStep = StepBrowsing;
        break;
    }
    return 1;
}

// Returns 1 when the button belongs to the gallery, even if its scene could not start, and 0 for
// other ids, plain entries among them.
int GameSystem::galleryAction(int index)
{
    if (index < 0 || index >= ButtonListSize)
        return 0;
    GalleryState& g = gallery;
    Button& button = buttons[index];
    switch (button.id) {
    case IdCgSet:
        // Only the step is set; the next updateGallery reads the list from clickedButton.
        g.viewerStep = StepOpen;
        return 1;
    case IdScene: {
        char name[Button::LabelSize];
        if (button.value == ValueSceneCaption)
            getField(button.label, 0, ',', name, sizeof name);
        else
            std::snprintf(name, sizeof name, "%s", button.label);
        // The gallery stays when the scene cannot be called.
        if (!scriptExists(name) || !pushCallFrame())
            return 1;
        // The call frame is pushed first so that the scene can return to the script that opened
        // the gallery. If loading fails, returnFromScript takes that frame off again.
        if (!loadScript(name)) {
            returnFromScript();
            return 1;
        }
        if (button.action < LayerCount)
            layers[button.action].state = GalleryCancelState;
        script.runRequest = 1;
        return 1;
    }
    case IdMusic:
        playMusic(button.label, 0, 100);
        g.selectedMusicButton = index;
        return 1;
    case IdMusicStop:
        stopMusic();
        // The stop button is not part of the radio group, so the playing entry has to be
        // unselected by hand. The range check covers -1, which means that no music entry is
        // selected.
        if (g.selectedMusicButton >= 0 && g.selectedMusicButton < ButtonListSize) {
            buttons[g.selectedMusicButton].selected = 0;
            buttons[g.selectedMusicButton].setState(ButtonNormal);
        }
        g.selectedMusicButton = -1;
        return 1;
    default:
        return 0;
    }
}
