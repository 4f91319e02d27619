// The text log on screen layer 6: the list screen with its scroll buttons,
// slider and voice buttons, and the replay of one stored page at a time in
// the message window over the pictures that were up when it was shown.
#include <algorithm>
#include <cstdio>

#include "engine/files/resource_kinds.h"
#include "engine/platform/text_utils.h"
#include "game/system/game_system.h"

namespace {

constexpr int BacklogLayer = 6;
constexpr const char* ListFont = "ＭＳ　ゴシック";
constexpr const char* Section = "BACKLOG";

// The replay loads snapshot j into BaseTexture + j, so its second snapshot takes the slot the list
// uses for ButtonTexture. This works because openBacklog sets up either the list or the replay,
// and each loads its own pictures.
constexpr int BaseTexture = 2068;    // the list's background; the replay's first snapshot
constexpr int ButtonTexture = 2069;  // every button of the list
constexpr int ListExtraBase = 2078;
constexpr int ReplayExtraBase = 2083;
constexpr int TextSlot = 5;
constexpr int OutlineSlot = 6;

constexpr uint32_t ScrollId = 0x300101;
constexpr uint32_t SliderId = 0x300201;
constexpr uint32_t VoiceId = 0x300301;
constexpr int ScrollSoundPreset = 4;
constexpr int ReplayVoiceSoundPreset = 0;

// Values for the layer's state, readyState and cancelState. Leaving takes two steps: cancelState
// begins as StateCloseStart, and closeBacklog changes it to StateClose once the fade out is set
// up.
enum BacklogState : uint16_t {
    StateRebuild = 16,
    StateOpenWait = 80,
    StateList = 288,
    StateReplay = 290,
    StateCloseStart = 4096,
    StateClose = 0xF000,
};

constexpr uint32_t FadeMs = 500;

// A linear alpha fade of the layer's main sprite; the caller starts its clock.
void startFade(Sprite& sprite, float from, float to)
{
    // The old keyframes go first and the start alpha is set before seedKeyframe, so the new fade
    // runs from the given start and not from what an earlier fade left.
    sprite.clearKeyframes();
    sprite.setAlphaWithMode(from, AnimOff);
    sprite.seedKeyframe();
    sprite.setKeyframeAlpha(AnimLinear, to);
    sprite.setKeyframeDuration(FadeMs);
    sprite.addKeyframe();
}

void readShort(ConfigFile& config, const char* key, int16_t* field)
{
    // A missing key leaves the field as it was. The value is read unsigned and then cast, so
    // 0xFFF6 becomes -10.
    uint16_t value = 0;
    if (config.getShort(Section, key, &value))
        *field = (int16_t)value;
}

// The comma-separated numbers of a key; 0 when the key is missing.
int readFields(ConfigFile& config, const char* section, const char* key, int32_t* fields, int count)
{
    char value[260];
    if (!config.getString(section, key, value, sizeof value))
        return 0;
    for (int k = 0; k < count; ++k) {
        // Set to 0 anew for each field, so a field that getFieldNumber does not fill in becomes 0
        // and does not repeat the one before it.
        uint32_t number = 0;
        getFieldNumber(value, (uint32_t)k, ',', &number);
        fields[k] = (int32_t)number;
    }
    return 1;
}

// The stored entry at a list position, or -1 when the ring holds no such page.
int entryAt(const Backlog& log, int32_t position)
{
    // A position counts through log.order, which gives the index into entries, lineCounts and
    // snapshots. Both the position and the index found there are checked, because callers use the
    // result on those arrays directly.
    if (position < 0 || position >= log.count || position >= Backlog::EntryCount)
        return -1;
    const int e = log.order[position];
    return e < Backlog::EntryCount ? e : -1;
}

int readBacklogLayout(ConfigFile& config, Backlog& log)
{
    uint16_t type = 0;
    if (config.getShort(Section, "BACKLOG_TYPE", &type))
        log.typeKey = type;
    // The limit is applied while the number is still unsigned; a value such as 0xFFFFFFFF would
    // turn negative in the cast and pass a signed minimum.
    uint32_t visible = 0;
    // Never more entries per page than the log can hold.
    if (config.getInt(Section, "BACKLOG_MAX", &visible))
        log.visible = (int32_t)std::min<uint32_t>(visible, Backlog::EntryCount);
    readShort(config, "BACKLOG_FONT_SIZE", &log.fontSize);
    readShort(config, "BACKLOG_NEXT_LINE", &log.nextLine);
    readShort(config, "BACKLOG_POS_X", &log.posX);
    readShort(config, "BACKLOG_POS_Y", &log.posY);
    readShort(config, "BACKLOG_NEXT_X", &log.nextX);
    readShort(config, "BACKLOG_NEXT_Y", &log.nextY);
    readShort(config, "BACKLOG_NAME_X", &log.nameX);
    readShort(config, "BACKLOG_NAME_Y", &log.nameY);
    int32_t voice[6] = {};
    if (readFields(config, Section, "BACKLOG_VOICE", voice, 6))
        for (int k = 0; k < 6; ++k)
            log.voiceButton[k] = (int16_t)voice[k];
    return 1;
}

int buildBacklogControls(GameSystem& game, ConfigFile& config, Backlog& log)
{
    Sprite* parent = &game.layers[BacklogLayer].mainSprite;
    int32_t f[8] = {};
    if (readFields(config, Section, "BACKLOG_SCROLL", f, 8)) {
        const int32_t steps[2] = {-1, 1};
        // f[0] and f[1] place the first button, and f[6] and f[7] are the distance to the second.
        // With f = 700, 40, 0, 0, 32, 32, 0, 500 the buttons stand at (700, 40) and (700, 540),
        // and the third argument is 0 and then 32, one width further. The step -1 travels as
        // 0xFFFF in a 16-bit argument.
        for (int i = 0; i < 2; ++i) {
            game.resetCurrentButton();
            game.setCurrentButtonSounds(ScrollSoundPreset, nullptr, nullptr, 0);
            game.setCurrentButton(f[0] + i * f[6], f[1] + i * f[7], f[2] + i * f[4], f[3], f[4], f[5], ButtonChoice,
                                  LayoutStackedDown, HitRect, ButtonTexture, (uint16_t)steps[i], ScrollId,
                                  BacklogLayer, parent, 1);
        }
    }
    // Without a slider there is no knob for the scrolls to move.
    log.sliderButton = -1;
    int32_t s[8] = {};
    if (!readFields(config, Section, "BACKLOG_SLIDE", s, 8))
        return 1;
    log.sliderX = (int16_t)s[0];
    log.sliderY = (int16_t)s[1];
    log.sliderRangeX = (int16_t)s[6];
    log.sliderRangeY = (int16_t)s[7];
    if (!game.resetCurrentButton())
        return 1;
    // Noted before the button is filled in, so that moveBacklogKnob can find its sprite in buttons
    // later.
    log.sliderButton = (int32_t)game.buttonCount;
    // With nothing to scroll the knob rests at the start of its track and gets no drag range.
    // Otherwise it starts at the far end, s[0] + s[6] and s[1] + s[7], and can be dragged between
    // the two ends.
    if (log.maxScroll == 0) {
        game.setCurrentButton(s[0], s[1], s[2], s[3], s[4], s[5], ButtonPush, LayoutStackedDown, HitRect,
                              ButtonTexture, 0, SliderId, BacklogLayer, parent, 1);
        return 1;
    }
    game.setCurrentButton(s[0] + s[6], s[1] + s[7], s[2], s[3], s[4], s[5], ButtonPush, LayoutStackedDown, HitRect,
                          ButtonTexture, 0, SliderId, BacklogLayer, parent, 0);
    game.setCurrentButtonDragRange(s[0], s[1], s[0] + s[6], s[1] + s[7], ButtonSliderFirst, 1);
    // maxScroll positions have maxScroll - 1 gaps between them: a range of 300 with maxScroll 7
    // gives steps of 50. The test also keeps a maxScroll of 1 from dividing by zero. The division
    // drops any remainder.
    if (log.maxScroll > 1) {
        log.sliderStepX = (int16_t)(log.sliderRangeX / (log.maxScroll - 1));
        log.sliderStepY = (int16_t)(log.sliderRangeY / (log.maxScroll - 1));
    }
    return 1;
}

int moveBacklogKnob(GameSystem& game)
{
    Backlog& log = game.backlog;
    // Must run first, as it brings knobX and knobY up to date with the scroll position. The index
    // test covers a layout without a slider, where sliderButton is -1.
    log.updateSliderKnob();
    if (log.sliderButton >= 0 && log.sliderButton < GameSystem::ButtonListSize)
        game.buttons[log.sliderButton].sprite.setPosition((float)log.knobX, (float)log.knobY, 0.0f);
    return 1;
}

}  // namespace

int GameSystem::openBacklog(int style)
{
    // Only the two styles the settings offer make a screen; any other would
    // leave the game in the log's mode with nothing to take it out again.
    if (style != 0 && style != 1)
        return 0;
    ScreenLayer& layer = layers[BacklogLayer];
    Backlog& log = backlog;
    layer.reset();
    layer.kind = ScreenBacklog;
    layer.visible = 1;
    layer.readyState = style == 0 ? StateList : StateReplay;
    layer.cancelState = StateCloseStart;
    layer.runOnClose = 0;
    layer.messageWindowOnClose = 1;
    layer.textureBase = BaseTexture;
    layer.textBase = TextSlot;
    layer.extraTextureBase = style == 0 ? ListExtraBase : ReplayExtraBase;
    // The button count before the log adds its own is kept in the layer. pageFirstButton starts at
    // the same value, but the list moves it on below, once its fixed controls exist.
    layer.savedButtonCount = layer.buttonFirst = buttonCount;
    log.pageFirstButton = buttonCount;

    uint16_t firstState = StateReplay;
    if (style == 0) {
        std::snprintf(layer.pictureNames[0], ScreenLayer::PictureNameSize, "%s", "sys_backlog_base");
        std::snprintf(layer.pictureNames[1], ScreenLayer::PictureNameSize, "%s", "sys_backlog_button");
        loadImageSlot(layer.pictureNames[0], BaseTexture, ResourceSystemPicture);
        loadImageSlot(layer.pictureNames[1], ButtonTexture, ResourceSystemPicture);
        layer.mainSprite.setSourceRect(0, 0, windowWidth, windowHeight);
        startFade(layer.mainSprite, 0.0f, 1.0f);
        readBacklogLayout(config, log);
        setupTextSlot(TextSlot, ListFont, log.fontSize, 0, windowWidth, windowHeight);
        setupTextSlot(OutlineSlot, ListFont, log.fontSize, 0, windowWidth, windowHeight);
        // maxScroll has to be known before the controls are built, because it decides where the
        // knob starts, whether it can be dragged and how far one step moves it.
        log.maxScroll = log.resetScroll();
        buildBacklogControls(*this, config, log);
        // Buttons from here on belong to the page shown. drawBacklogPage returns to this count on
        // each redraw, so the scroll buttons and the slider survive while the voice buttons are
        // replaced.
        log.pageFirstButton = buttonCount;
        drawBacklogPage();
        firstState = StateOpenWait;
    } else {
        layer.drawCallback = drawBacklogReplay;
        const int size = messageWindow.textFont;
        setupTextSlot(TextSlot, ListFont, size, 0, windowWidth, windowHeight);
        setupTextSlot(OutlineSlot, ListFont, size, 0, windowWidth, windowHeight);
        renderer.textSurfaces[OutlineSlot].fillAlpha(0);
        // The replay opens on the newest page, and a step of 0 loads it without moving. With an
        // empty log the index becomes -1, the step sets it to 0, and entryAt then refuses it, so
        // no stored page is drawn.
        log.replayIndex = log.count - 1;
        stepBacklogReplay(0);
    }

    openLayer(BacklogLayer, firstState);
    messageWindow.windowVisible = messageWindow.windowShown = 0;
    cancelWait(1);
    playEffect(ChannelSystem, "sse_041", 0, 100, KindOnce, 1);
    layer.mainSprite.setTime(frameTime);
    return 1;
}

int GameSystem::drawBacklogPage()
{
    Backlog& log = backlog;
    ScreenLayer& layer = layers[BacklogLayer];
    // Drops the voice buttons of the page drawn before; without this each scroll would add another
    // set.
    buttonCount = log.pageFirstButton;
    TextSurface& surface = renderer.textSurfaces[TextSlot];
    surface.fillAlpha(0);
    // The size comes from the configuration and may be 0 or negative, so at least one pixel is
    // enforced.
    surface.pixelSize = std::max<int32_t>(log.fontSize, 1);
    // Row k shows list position scroll + k: with scroll 3 and four visible entries these are
    // positions 3 to 6. The loop ends early at the first position that entryAt refuses.
    for (int32_t k = 0; k < log.visible && k < log.count; ++k) {
        const int e = entryAt(log, log.scroll + k);
        if (e < 0)
            break;
        const BacklogEntry& entry = log.entries[e];
        const int x = log.posX + k * log.nextX, y = log.posY + k * log.nextY;
        drawTextLines(TextSlot, x, y, log.nextLine, log.lineCounts[e], entry.lines);
        drawNameText(TextSlot, 0, x + log.nameX, y + log.nameY, 0, log.fontSize, entry.speaker);
        // An entry without a voice, or one for which no button can be had, keeps its text and only
        // goes without the voice button.
        if (entry.voice[0] == '\0' || !resetCurrentButton())
            continue;
        const int16_t* v = log.voiceButton;
        setCurrentButton(x + v[0], y + v[1], v[2], v[3], v[4], v[5], ButtonPush, LayoutStackedDown, HitRect,
                         ButtonTexture, 0, VoiceId, BacklogLayer, &layer.mainSprite, 0);
        // The voice buttons of a page share VoiceId, so the label is what tells them apart: it
        // holds the name of the voice to play.
        setCurrentButtonLabel(entry.voice, 1);
    }
    layer.buttonLast = buttonCount;
    layer.textVisible[0] = 1;
    return 1;
}

int GameSystem::stepBacklogReplay(int delta)
{
    Backlog& log = backlog;
    ScreenLayer& layer = layers[BacklogLayer];
    // Moving past either end keeps the page already on screen. Before the first page the index
    // returns to 0 and the result is 1; past the newest it returns to the last and the result is
    // 0, which updateBacklogReplay takes as the signal to close. With five pages, index 4 and a
    // step of 1 give 5, set back to 4.
    log.replayIndex += delta;
    if (log.replayIndex < 0) {
        log.replayIndex = 0;
        return 1;
    }
    if (log.replayIndex >= log.count) {
        log.replayIndex = log.count - 1;
        return 0;
    }
    const int e = entryAt(log, log.replayIndex);
    if (e < 0)
        return 0;
    for (int j = 0; j < Backlog::SnapshotCount; ++j) {
        const LayerSnapshot& snapshot = log.snapshots[e][j];
        // An empty name or a failed load releases the texture, or the picture of the page shown
        // before would remain in this group.
        if (snapshot.name[0] == '\0' || !loadImageSlot(snapshot.name, BaseTexture + j, ResourcePicture))
            renderer.textures[BaseTexture + j].release();
    }

    const MessageWindow& mw = messageWindow;
    const BacklogEntry& entry = log.entries[e];
    TextSurface& surface = renderer.textSurfaces[TextSlot];
    surface.fillAlpha(0);
    surface.pixelSize = std::max<int32_t>(mw.textFont, 1);
    surface.setColor(0x98, 0xE8, 0xFF);
    drawTextLines(TextSlot, mw.windowX + mw.textX, mw.windowY + mw.textY, mw.linePitch, log.lineCounts[e],
                  entry.lines);
    drawNameText(TextSlot, mw.nameDrawType, mw.windowX + mw.namePlateX + mw.nameOffsetX,
                 mw.windowY + mw.namePlateY + mw.nameOffsetY, mw.namePlateWidth, mw.textFont, entry.speaker);
    copyTextSurface(TextSlot, mw.textDecoration);

    buttonCount = log.pageFirstButton;
    int32_t key[8] = {};
    // The order of the tests matters. The voice is started first and plays even if the layout has
    // no button for it, while resetCurrentButton comes last so that a button is prepared only when
    // it will be filled in.
    if (entry.voice[0] != '\0' && playVoice(entry.voice, 0)
        && readFields(config, "MESSAGEWINDOW", "TWB_VOICE", key, 8) && key[0] != 0 && key[1] == 0
        && resetCurrentButton()) {
        // The configured place is relative to the message window, so the button follows the
        // window's current position.
        const int x = key[2] + (int)mw.windowSprite.current.x, y = key[3] + (int)mw.windowSprite.current.y;
        setCurrentButtonSounds(ReplayVoiceSoundPreset, nullptr, nullptr, 0);
        setCurrentButton(x, y, key[4], key[5], key[6], key[7], ButtonPush, LayoutStackedDown, HitRect,
                         MessageWindow::ButtonTexture, 0, VoiceId, BacklogLayer, nullptr, 0);
        setCurrentButtonLabel(entry.voice, 1);
    }
    layer.buttonLast = buttonCount;
    return 1;
}

int GameSystem::closeBacklog()
{
    ScreenLayer& layer = layers[BacklogLayer];
    // From now on cancelling leads to StateClose and does not start the fade out a second time.
    layer.cancelState = StateClose;
    startFade(layer.mainSprite, 1.0f, 0.0f);
    layer.mainSprite.setTime(frameTime);
    playEffect(ChannelSystem, "sse_042", 0, 100, KindOnce, 1);
    return 1;
}

int GameSystem::scrollBacklog(int32_t delta)
{
    Backlog& log = backlog;
    // At either end scrollBy reports no movement, and the page is then not rebuilt.
    if (!log.scrollBy(delta))
        return 0;
    // The page is not drawn here; the state only asks for it, while the knob is moved at once.
    layers[BacklogLayer].state = StateRebuild;
    moveBacklogKnob(*this);
    return 1;
}

int GameSystem::updateBacklogList(ScreenLayer& layer)
{
    const bool rightClick = Input::buttonState(Input::ButtonRight) == Input::StatePressed;
    if (input.isWheel(1))
        scrollBacklog(1);
    if (input.isWheel(0))
        scrollBacklog(-1);
    // Tested after the wheel, so a right click in the same frame replaces the StateRebuild that
    // scrollBacklog has just set, and the log closes.
    if (rightClick)
        layer.state = layer.cancelState;
    return 1;
}

int GameSystem::updateBacklogReplay(ScreenLayer& layer)
{
    const bool rightClick = Input::buttonState(Input::ButtonRight) == Input::StatePressed;
    if (input.isWheel(0))
        stepBacklogReplay(-1);
    // Wheel direction 1 goes to newer pages, and turning it once more on the newest page leaves
    // the replay. Direction 0 stops at the oldest page and never closes.
    if (input.isWheel(1) && !stepBacklogReplay(1))
        layer.state = layer.cancelState;
    if (rightClick)
        layer.state = layer.cancelState;
    return 1;
}

int drawBacklogReplay(GameSystem* game)
{
    const Backlog& log = game->backlog;
    // Drawn from back to front: the stored pictures, the message window, the text outline and last
    // the text. If entryAt finds no page, only the pictures are left out.
    const int e = entryAt(log, log.replayIndex);
    if (e >= 0)
        for (int j = 0; j < Backlog::SnapshotCount; ++j)
            game->drawSpriteTexture(BaseTexture + j, log.snapshots[e][j].pose, 0);
    const SpriteState& window = game->messageWindow.windowSprite.current;
    game->drawSpriteTexture(MessageWindow::WindowTexture, window, 0);
    game->drawSpriteTexture(MessageWindow::WindowExtraTexture, window, 0);
    game->drawTextOutline(OutlineSlot, 0, 0, 0, 0, game->windowWidth, game->windowHeight, 1.0f);
    SpriteState pose;
    pose.init(1);
    // The text surface was set up at window size, so the source rectangle spans the whole window
    // and the text lands at the coordinates it was drawn with.
    pose.sourceRect[2] = game->windowWidth;
    pose.sourceRect[3] = game->windowHeight;
    pose.alpha = 1.0f;
    game->drawSpriteTextSurface(TextSlot, pose);
    return 0;
}
