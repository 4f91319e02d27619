// The character viewer (screen layer 4, screen mode 0x900): a background and
// a character picture composed of the chosen parts, with plates and arrows to
// step the choices, buttons to pan and zoom the picture, hide the interface,
// recentre and leave.
#include <cstdio>
#include <cstring>

#include "engine/files/resource_kinds.h"
#include "engine/platform/number_utils.h"
#include "engine/platform/text_utils.h"
#include "game/system/game_system.h"

namespace {

constexpr int ViewerLayer = 4;
constexpr uint16_t ViewerAction = 4;  // the buttons' owner layer
constexpr int BackgroundSlot = 2188;
constexpr int CharacterSlot = 2189;
constexpr int ButtonSlot = 2190;
constexpr int LabelSurface = 35;
constexpr const char* LabelFace = "ＭＳ　ゴシック";
constexpr const char* ButtonPicture = "sys_charaview_button";
constexpr const char* ViewSection = "CHARAVIEW";
constexpr float MaxScale = 2.0f;
constexpr float MinScale = 0.25f;
constexpr float ZoomStep = 0.01f;
// The share of the scaled picture's size that clampPan adds to the pan limit once the picture is
// enlarged.
constexpr float PanReach = 0.6666667f;
// Passed to setPosition as it is; unlike x, it is not worked out from the picture's size.
constexpr int32_t CentreY = -100;

// Buttons made from one key share its id and are told apart by their value: 0 and 1 for the two
// directions, 100 for a plate. charaViewAction needs both numbers.
enum ViewerButtonId : uint32_t {
    IdBackground = 0x910110,
    IdCharacter = 0x910120,
    IdHide = 0x910130,
    IdEnd = 0x910140,
    IdMoveX = 0x910150,
    IdMoveY = 0x910160,
    IdScale = 0x910170,
    IdInit = 0x910180,
    IdCostume = 0x910190,
    IdPose = 0x9101A0,
    IdCloseUp = 0x9101B0,
    IdExpression = 0x9101C0,
};

// The plate keys and single buttons, in the order they are added.
struct ViewerKey {
    const char* key;
    uint32_t id;
    int list;     // the plate's list, -1 for a button key
    int buttons;  // button keys: one or two buttons
    // 1 reads the key from the section that characterSection names, 0 from CHARAVIEW.
    int inCharacterSection;
};
constexpr ViewerKey ViewerKeys[] = {
    {"BGStat", IdBackground, CharaListBackground, 0, 0},
    {"CharaStat", IdCharacter, CharaListCharacter, 0, 0},
    {"B_Hide", IdHide, -1, 1, 0},
    {"B_End", IdEnd, -1, 1, 0},
    {"B_MoveX", IdMoveX, -1, 2, 0},
    {"B_MoveY", IdMoveY, -1, 2, 0},
    {"B_Scale", IdScale, -1, 2, 0},
    {"B_Init", IdInit, -1, 1, 0},
    {"CharaCostume", IdCostume, CharaListCostume, 0, 1},
    {"CharaPose", IdPose, CharaListPose, 0, 1},
    {"CharaUp", IdCloseUp, CharaListCloseUp, 0, 1},
    {"CharaExpression", IdExpression, CharaListExpression, 0, 1},
};

int32_t field(const char* text, uint32_t index)
{
    // Starts at 0, so a field the parser leaves unwritten counts as 0. The cast on return turns
    // 0xFFFFFFFF into -1, which lets offsets be negative.
    uint32_t value = 0;
    getFieldNumber(text, index, ',', &value);
    return (int32_t)value;
}

// f must hold six numbers: x, y, strip x, strip y, width and height. The final 1 advances the
// list, so each call fills a new button; with the list full nothing is added.
int addButton(GameSystem& game, const int32_t* f, uint16_t type, uint8_t shape, uint16_t value, uint32_t id)
{
    if (!game.resetCurrentButton())
        return 0;
    return game.setCurrentButton(f[0], f[1], f[2], f[3], f[4], f[5], type, LayoutStackedDown, shape,
                                 ButtonSlot, value, id, ViewerAction, nullptr, 1);
}

// A plate (fields 1..18): the label box, the plate and its two arrows.
void addPlate(GameSystem& game, CharaViewList& list, const char* value, uint32_t id)
{
    // Field 0 is the switch buildCharaViewButtons tests. 1..6 are the plate's position, strip and
    // size, 7 and 8 the label's offset, 9 and 10 the first arrow's offset from the plate, 11..14
    // its strip and size, and 15..18 the second arrow's offsets from the first.
    int32_t f[19];
    for (uint32_t i = 0; i < 19; ++i)
        f[i] = field(value, i);
    // The label is anchored at the middle of the plate: x 100 with width 60 gives 130.
    // drawCharaViewLabels adds the offsets and centres the text there.
    list.labelX = (int16_t)clampedSum(f[1], f[5] / 2);
    list.labelY = (int16_t)clampedSum(f[2], f[6] / 2);
    list.labelOffsetX = (int16_t)f[7];
    list.labelOffsetY = (int16_t)f[8];
    const int32_t back[6] = {clampedSum(f[1], f[9]), clampedSum(f[2], f[10]), f[11], f[12], f[13], f[14]};
    // Measured from the first arrow, not from the plate. With the plate at x 100, offset -20 puts
    // the first arrow at 80, and a further 90 puts the second at 170. Both share one size.
    const int32_t forward[6] = {clampedSum(back[0], f[15]), clampedSum(back[1], f[16]), clampedSum(back[2], f[17]),
                                clampedSum(back[3], f[18]), f[13], f[14]};
    // The plate comes before its arrows in the list. Its value 100 keeps charaViewAction from
    // taking it for an arrow.
    addButton(game, f + 1, ButtonInertShown, HitNever, 100, id);
    addButton(game, back, ButtonPush, HitRect, 0, id);
    addButton(game, forward, ButtonPush, HitRect, 1, id);
}

// One button (fields 0..5), or two with the second's offsets in fields 6..9.
void addKeyButtons(GameSystem& game, const char* value, int count, uint32_t id)
{
    int32_t f[10];
    for (uint32_t i = 0; i < 10; ++i)
        f[i] = field(value, i);
    addButton(game, f, ButtonPush, HitRect, 0, id);
    if (count == 2) {
        // The second button has the first one's size; only its position and strip are shifted.
        // Zero offsets would put it exactly on the first.
        const int32_t second[6] = {clampedSum(f[0], f[6]), clampedSum(f[1], f[7]), clampedSum(f[2], f[8]),
                                   clampedSum(f[3], f[9]), f[4], f[5]};
        addButton(game, second, ButtonPush, HitRect, 1, id);
    }
}

// A picture that cannot be shown gives up one choice: the pose first, then
// the expression, the costume and the close-up. 0 when nothing is left to give up.
int fallBackOnePart(CharaViewState& view)
{
    // An index of 0 has nothing left to give up and is passed over, so repeated calls work down
    // the order to the final 0.
    int32_t* index = view.indices;
    if (index[CharaListPose] >= 1) {
        index[CharaListPose] = 0;
        // The pose index is cleared before this, and the steps by 0 follow it, so the expressions
        // and both remaining choices are worked out for the new pose.
        view.loadExpressions();
        view.stepCloseUp(0);
        view.stepExpression(0);
    } else if (index[CharaListExpression] >= 1) {
        index[CharaListExpression] = 0;
    } else if (index[CharaListCostume] >= 1) {
        index[CharaListCostume] = 0;
    } else if (index[CharaListCloseUp] >= 1) {
        index[CharaListCloseUp] = 0;
    } else {
        return 0;
    }
    return 1;
}

void centreCharacter(GameSystem& game, Sprite& sprite)
{
    // Uses the unscaled width of the loaded texture, so the picture must be in its slot first. A
    // window of 800 gives x 100 for a picture 600 wide and -100 for one 1000 wide.
    const int32_t width = (int32_t)game.renderer.textures[CharacterSlot].width;
    sprite.setPosition((float)(((int32_t)game.windowWidth - width) / 2), (float)CentreY, sprite.current.z);
}

float clampPan(float value, float window, float picture, float scale)
{
    // The limit is the same on both sides of 0. At scale 1 or less it is one window size; with
    // window 800, picture 600 and scale 2 it is 800 + 1200 * 2/3 = 1600.
    const float bound = scale <= 1.0f ? window : window + picture * scale * PanReach;
    return value < -bound ? -bound : (value > bound ? bound : value);
}

}  // namespace

int GameSystem::openCharaViewer()
{
    CharaViewState& view = charaView;
    view.reset();
    // An already open viewer is closed before its layer record is reset and before buttonCount is
    // read for the new range.
    if (layers[ViewerLayer].isOpen())
        closeLayer(ViewerLayer);
    ScreenLayer& layer = layers[ViewerLayer];
    layer.reset();
    layer.kind = ScreenExtra;
    layer.readyState = CharaViewState::LayerState;
    layer.cancelState = 0xF000;
    layer.savedButtonCount = buttonCount;
    // An empty range at the current end of the list; buildCharaViewButtons starts from buttonFirst
    // and moves buttonLast.
    layer.buttonFirst = layer.buttonLast = buttonCount;

    // locate must come first, since the path, offset and size it leaves in files are what open
    // reads. A failure here or in loadLists returns 0 before the layer is opened.
    if (!files.locate("_charaview", ResourceScript, 1) || !view.config.open(files.path, files.offset, files.size))
        return 0;
    if (!view.loadLists())
        return 0;
    view.loadCharacterParts();

    layer.textureBase = BackgroundSlot;
    layer.extraTextureBase = CharacterSlot;
    layer.textBase = LabelSurface;
    if (setupTextSlot(LabelSurface, LabelFace, view.fontSize, 0, windowWidth, windowHeight))
        renderer.textSurfaces[LabelSurface].fillAlpha(0);

    // The buttons come before the picture: addPlate stores the label positions that
    // drawCharaViewLabels reads when showCharaView calls it.
    buildCharaViewButtons();
    showCharaView();
    loadImageSlot(ButtonPicture, ButtonSlot, ResourceSystemPicture);

    // Read after showCharaView, which loads this texture, so the source rectangle below gets the
    // new picture's size.
    const Texture& picture = renderer.textures[CharacterSlot];
    layer.mainSprite.setSourceRect(0, 0, windowWidth, windowHeight);
    layer.extraSprites[0].setSourceRect(0, 0, (int32_t)picture.width, (int32_t)picture.height);
    layer.extraVisible[0] = 1;
    layer.visible = 1;
    layer.drawButtons = 1;
    openLayer(ViewerLayer, 0);
    hideMessageWindowNow();
    cancelWait(1);
    return 1;
}

// Looks up the picture for the current choices without loading it, so IdPose can try poses
// cheaply. A name that cannot be composed counts as a missing file.
int GameSystem::charaFileExists()
{
    char name[CharaViewState::NameSize];
    return charaView.composeFileName(name) && files.locate(name, ResourceCharacter, 1);
}

int GameSystem::showCharaView()
{
    CharaViewState& view = charaView;
    ScreenLayer& layer = layers[ViewerLayer];
    int changed = 0;
    // Each pass either stops or gives up one choice, so four fallbacks at most.
    for (;;) {
        char background[CharaViewState::NameSize];
        char character[CharaViewState::NameSize];
        view.backgroundFileName(background, sizeof background);
        const int composed = view.composeFileName(character);
        // The names kept in the layer say what was last asked for, so a call that changes no
        // choice loads nothing.
        if (std::strcmp(background, layer.pictureNames[0]) != 0) {
            std::snprintf(layer.pictureNames[0], ScreenLayer::PictureNameSize, "%s", background);
            loadImageSlot(background, BackgroundSlot, ResourcePicture);
            changed = 1;
        }
        if (!composed || std::strcmp(character, layer.pictureNames[1]) == 0)
            break;
        // The name is kept before loading, so a fallback that composes it again stops.
        std::snprintf(layer.pictureNames[1], ScreenLayer::PictureNameSize, "%s", character);
        changed = 1;
        if (loadImageSlot(character, CharacterSlot, ResourceCharacter)) {
            const Texture& picture = renderer.textures[CharacterSlot];
            Sprite& sprite = layer.extraSprites[0];
            // Centring happens once, after a load that succeeded, because it needs the new width.
            // Otherwise the picture keeps the place the player moved it to.
            if (view.recenter) {
                centreCharacter(*this, sprite);
                view.recenter = 0;
            }
            sprite.setSourceRect(0, 0, (int32_t)picture.width, (int32_t)picture.height);
            break;
        }
        // With pose 2, costume 1 and the other choices at 0, two failed loads lead from pose 2 to
        // pose 0, then to costume 0.
        if (!fallBackOnePart(view))
            break;
    }
    // Done after the loop so that the labels name the choices left after any fallback.
    if (changed)
        drawCharaViewLabels();
    return 1;
}

int GameSystem::drawCharaViewLabels()
{
    CharaViewState& view = charaView;
    TextSurface& surface = renderer.textSurfaces[LabelSurface];
    // All labels share this surface, so it is emptied first and every label drawn again; otherwise
    // old text would show through.
    surface.fillAlpha(0);
    surface.openFont(window.window, view.fontSize);
    surface.setColor(255, 255, 255);
    int drawn = 0;
    for (int i = 0; i < CharaListCount; ++i) {
        const CharaViewList& list = view.lists[i];
        char label[CharaViewEntry::LabelSize];
        if (!view.currentLabel(i, label, sizeof label))
            continue;
        // Each byte counts as half the font size wide, so half the text's width is length * size /
        // 4: 8 bytes at size 20 start 40 to the left of the anchor. The cast keeps strlen's
        // unsigned type out of a sum that may go negative.
        const int x = list.labelX + list.labelOffsetX - (int)std::strlen(label) * view.fontSize / 4;
        const int y = list.labelY + list.labelOffsetY - view.fontSize / 2;
        surface.drawText(x, y, label);
        drawn = 1;
    }
    surface.closeFont();
    layers[ViewerLayer].textVisible[0] = (uint32_t)drawn;
    return drawn;
}

int GameSystem::buildCharaViewButtons()
{
    CharaViewState& view = charaView;
    ScreenLayer& layer = layers[ViewerLayer];
    // Going back to the start of the layer's range makes a rebuild overwrite the viewer's buttons
    // instead of adding a second set. buttonFirst must already be set.
    buttonCount = layer.buttonFirst;
    char characterSection[16];
    view.characterSection(characterSection, sizeof characterSection);
    for (const ViewerKey& key : ViewerKeys) {
        char value[1024];
        const char* section = key.inCharacterSection ? characterSection : ViewSection;
        // A missing or empty key adds no button, so the configuration decides which controls
        // exist.
        if (!view.config.getString(section, key.key, value, sizeof value) || value[0] == '\0')
            continue;
        // A button key's text starts directly with the position, while a plate's starts with a
        // switch, where 0 leaves the plate out.
        if (key.list < 0)
            addKeyButtons(*this, value, key.buttons, key.id);
        else if (field(value, 0) != 0)
            addPlate(*this, view.lists[key.list], value, key.id);
    }
    layer.buttonLast = buttonCount;
    layer.itemCount = 0;
    return 1;
}

int GameSystem::panZoomCharaView(float dx, float dy, float scaleStep, int reset)
{
    Sprite& sprite = layers[ViewerLayer].extraSprites[0];
    // A reset ignores the other arguments and returns to position 0 and scale 1; it does not
    // centre the picture.
    if (reset) {
        sprite.setPosition(0.0f, 0.0f, 0.0f);
        sprite.setScale(1.0f, 1.0f, 1.0f);
        return 1;
    }
    const Texture& picture = renderer.textures[CharacterSlot];
    const SpriteState& pose = sprite.current;
    // Copied so that an axis with no movement is passed back unchanged, without being clamped.
    float x = pose.x, y = pose.y;
    if (dx != 0.0f)
        x = clampPan(x + dx, (float)windowWidth, (float)picture.width, pose.scaleX);
    if (dy != 0.0f)
        y = clampPan(y + dy, (float)windowHeight, (float)picture.height, pose.scaleY);
    sprite.setPosition(x, y, pose.z);
    // The limits apply to both axes together: if either passes one, both are set to it, as when
    // 1.995 + 0.01 becomes 2. The position is not clamped again here; that waits for the next move
    // on an axis.
    if (scaleStep != 0.0f) {
        float scaleX = pose.scaleX + scaleStep, scaleY = pose.scaleY + scaleStep;
        if (scaleX > MaxScale || scaleY > MaxScale)
            scaleX = scaleY = MaxScale;
        else if (scaleX < MinScale || scaleY < MinScale)
            scaleX = scaleY = MinScale;
        sprite.setScale(scaleX, scaleY, pose.scaleZ);
    }
    return 1;
}

int GameSystem::charaViewAction(uint32_t id, uint16_t value)
{
    CharaViewState& view = charaView;
    ScreenLayer& layer = layers[ViewerLayer];
    // Any value but 0 steps forward, the plate's 100 included, so the list cases must test arrow
    // before using delta.
    const int delta = value == 0 ? -1 : 1;
    // The plates themselves (number 100) only show their label.
    const bool arrow = value <= 1;
    switch (id) {
    case IdBackground:
        if (arrow)
            view.stepBackground(delta);
        break;
    case IdCharacter:
        if (arrow)
            view.stepCharacter(delta);
        break;
    case IdCostume:
        if (arrow)
            view.stepCostume(delta);
        break;
    case IdPose:
        // On to the next pose whose picture exists, at most once round.
        for (int32_t tries = 0; arrow && tries < view.lists[CharaListPose].count; ++tries) {
            // The step is taken before the file is looked up, so the test is on the new pose. If
            // no pose has a picture, the loop ends after count steps and showCharaView falls back.
            if (!view.stepPose(delta) || charaFileExists())
                break;
        }
        break;
    case IdCloseUp:
        if (arrow)
            view.stepCloseUp(delta);
        break;
    case IdExpression:
        if (arrow)
            view.stepExpression(delta);
        break;
    // Returns without showCharaView, as no choice has changed. The next click seen by
    // updateCharaViewLayer brings the interface back.
    case IdHide:
        view.interfaceHidden = 1;
        layer.drawButtons = 0;
        layer.textVisible[0] = 0;
        return 1;
    case IdEnd:
        view.interfaceHidden = 0;
        // Only the layer's state is set here; the layer is not closed inside this call.
        layer.state = layer.cancelState;
        return 1;
    // The move and scale buttons only note the action; updateCharaViewLayer carries it out while
    // the mouse button is down.
    case IdMoveX:
        view.heldAction = value ? CharaViewState::HeldRight : CharaViewState::HeldLeft;
        return 1;
    case IdMoveY:
        view.heldAction = value ? CharaViewState::HeldDown : CharaViewState::HeldUp;
        return 1;
    case IdScale:
        view.heldAction = value ? CharaViewState::HeldZoomIn : CharaViewState::HeldZoomOut;
        return 1;
    case IdInit:
        // The reset must come first: it puts the sprite at 0, 0 and would undo the centring if the
        // two were swapped.
        panZoomCharaView(0.0f, 0.0f, 0.0f, 1);
        centreCharacter(*this, layer.extraSprites[0]);
        return 1;
    default:
        return 0;
    }
    // Reached from the list choices. After a click on a plate itself the names are unchanged, so
    // nothing is loaded or redrawn.
    showCharaView();
    return 1;
}

int GameSystem::updateCharaViewLayer(int click)
{
    CharaViewState& view = charaView;
    ScreenLayer& layer = layers[ViewerLayer];
    // One step for each call: a distance of 1 or a scale change of 0.01, so going from scale 1 to
    // 2 takes about 100 calls.
    switch (view.heldAction) {
    case CharaViewState::HeldLeft: panZoomCharaView(-1.0f, 0.0f, 0.0f, 0); break;
    case CharaViewState::HeldRight: panZoomCharaView(1.0f, 0.0f, 0.0f, 0); break;
    case CharaViewState::HeldUp: panZoomCharaView(0.0f, -1.0f, 0.0f, 0); break;
    case CharaViewState::HeldDown: panZoomCharaView(0.0f, 1.0f, 0.0f, 0); break;
    case CharaViewState::HeldZoomOut: panZoomCharaView(0.0f, 0.0f, -ZoomStep, 0); break;
    case CharaViewState::HeldZoomIn: panZoomCharaView(0.0f, 0.0f, ZoomStep, 0); break;
    default: break;
    }
    // Tested after the step, so even a press already released by now moves the picture once.
    const int left = Input::buttonState(Input::ButtonLeft);
    if (left != Input::StatePressed && left != Input::StateHeld)
        view.heldAction = 0;
    // Hiding leaves the text surface's contents alone, so the labels can be shown again without
    // being redrawn.
    if (click && view.interfaceHidden) {
        view.interfaceHidden = 0;
        layer.drawButtons = 1;
        layer.textVisible[0] = 1;
    }
    return 1;
}
