// The message window's set-up: its pictures and text surfaces, the layout of
// section MESSAGEWINDOW, the button bar and the fifteen window buttons, and
// the player names of the configuration.
#include <cstdio>

#include "engine/platform/debug_print.h"
#include "engine/platform/text_utils.h"
#include "game/system/game_system.h"

namespace {

// Sets up the message window from numbered pictures and a matching configuration section.
// loadMessageWindow works in a fixed order: the pictures come first because their size is the
// default window size, then the optional layout, and last the two text surfaces, which need the
// font size the layout may have changed. The layout step ends by rebuilding the button list, with
// the window's own buttons in front of the bar's. The results stay in messageWindow and the shared
// button list, where the drawing code picks them up each frame.
constexpr uint32_t SystemPicture = 3;
constexpr const char* MessageFont = "ＭＳ　ゴシック";

struct WindowPicture {
    const char* name;
    int slot;
};

const WindowPicture WindowPictures[] = {
    {"sys_window_base", MessageWindow::WindowTexture},
    {"sys_click_wait", MessageWindow::ClickWaitTexture},
    {"sys_window_button", MessageWindow::ButtonTexture},
    {"sys_window_menu", MessageWindow::BarTexture},
};

struct WindowButtonKey {
    const char* key;
    uint32_t id;
};

// In the order the keys are visited.
const WindowButtonKey WindowButtonKeys[] = {
    {"TWB_CLOSE", 0x200204},  {"TWB_AUTO", 0x200102}, {"TWB_SKIP", 0x200101}, {"TWB_JUMP", 0x200103},
    {"TWB_RETURN", 0x200104}, {"TWB_BACKLOG", 0x200303}, {"TWB_SYSTEM", 0x200304}, {"TWB_VOICE", 0x200201},
    {"TWB_SAVE", 0x200301},   {"TWB_LOAD", 0x200302},  {"TWB_QSAVE", 0x200202}, {"TWB_QLOAD", 0x200203},
    {"TWB_MENU", 0x200305},   {"TWB_TITLE", 0x2002FE}, {"TWB_EXIT", 0x2002FF},
};

constexpr uint16_t WindowButtonAction = 1;  // owned by layer 1, the message page

// Number 0 is the plain section, others get at least two digits: 3 gives MESSAGEWINDOW03 and 12
// gives MESSAGEWINDOW12. The picture names in loadMessageWindow follow the same pattern.
void sectionName(uint32_t number, char* out, size_t size)
{
    if (number == 0)
        std::snprintf(out, size, "MESSAGEWINDOW");
    else
        std::snprintf(out, size, "MESSAGEWINDOW%02u", number);
}

// The configuration's 16-bit getter for the signed positions: a missing key keeps the value.
void readSigned(ConfigFile& config, const char* section, const char* key, int16_t* value)
{
    // The current value goes in as the default, and its bits survive the trip through the unsigned
    // type: -20 becomes 65516 and turns back into -20.
    uint16_t raw = (uint16_t)*value;
    config.getShort(section, key, &raw);
    *value = (int16_t)raw;
}

}  // namespace

int GameSystem::loadMessageWindow(uint32_t number, uint32_t withLayout)
{
    for (const WindowPicture& picture : WindowPictures) {
        char name[64];
        if (number > 0)
            std::snprintf(name, sizeof name, "%s%02u", picture.name, number);
        else
            std::snprintf(name, sizeof name, "%s", picture.name);
        // A missing picture is only reported; the remaining pictures and the rest of the set-up
        // still go ahead, and the method returns 1.
        if (!loadImageSlot(name, picture.slot, SystemPicture))
            debugPrintf("message window picture missing: %s\n", name);
    }
    if (withLayout)
        loadMessageWindowLayout(number);
    setupTextSlot(MessageWindow::PageSurface, MessageFont, messageWindow.textFont, 0, windowWidth, windowHeight);
    setupTextSlot(MessageWindow::OutlineSurface, MessageFont, messageWindow.textFont, 0, windowWidth, windowHeight);
    return 1;
}

int GameSystem::loadMessageWindowLayout(uint32_t number)
{
    MessageWindow& mw = messageWindow;
    char section[32];
    sectionName(number, section, sizeof section);

    mw.windowSprite.reset(1);
    readSigned(config, section, "MW_DRAW_POS_X", &mw.windowX);
    readSigned(config, section, "MW_DRAW_POS_Y", &mw.windowY);
    // Without a size the window shows its whole picture.
    uint32_t width = renderer.textures[MessageWindow::WindowTexture].width;
    uint32_t height = renderer.textures[MessageWindow::WindowTexture].height;
    config.getInt(section, "MW_DRAW_WIDTH", &width);
    config.getInt(section, "MW_DRAW_HEIGHT", &height);
    mw.windowSprite.setPosition(mw.windowX, mw.windowY, 0.0f);
    mw.windowSprite.setSourceRect(0, 0, (int32_t)width, (int32_t)height);
    // The window starts fully transparent. drawMessageWindow takes the alpha of the text and name
    // plate from this sprite as well, so they stay invisible with it until something raises the
    // value.
    mw.windowSprite.setAlphaWithMode(0.0f, AnimOff);

    config.getShort(section, "TEXT_FONT", &mw.textFont);
    // The four cell counts are read into copies so that setLayout can judge them together. Reading
    // them straight into the fields would leave a refused combination in place.
    uint16_t body = mw.textMax, front = mw.textFrontH, back = mw.textBackH, brackets = mw.textBracketsH;
    config.getShort(section, "TEXT_MAX", &body);
    config.getShort(section, "TEXT_FRONT_H", &front);
    config.getShort(section, "TEXT_BACK_H", &back);
    config.getShort(section, "TEXT_BRACKETS_H", &brackets);
    config.getHex(section, "TEXT_COLOR", &mw.textColor);
    config.getHex(section, "TEXT_READ_COLOR", &mw.readTextColor);
    if (!mw.setLayout(body, front, back, brackets))
        debugPrintf("%s: text cells %u+%u+%u+%u do not fit a line; layout kept\n", section, front, body, back,
                    brackets);

    readSigned(config, section, "TEXT_DRAW_POS_X", &mw.textX);
    readSigned(config, section, "TEXT_DRAW_POS_Y", &mw.textY);
    config.getShort(section, "TEXT_DRAW_NEXT", &mw.linePitch);
    mw.updateLineOffset();

    config.getByte(section, "NP_DRAW_FLAG", &mw.namePlateFlag);
    config.getByte(section, "NAME_DRAW_TYPE", &mw.nameDrawType);
    readSigned(config, section, "NP_DRAW_POS_X", &mw.namePlateX);
    readSigned(config, section, "NP_DRAW_POS_Y", &mw.namePlateY);
    readSigned(config, section, "NAME_DRAW_PLUS_X", &mw.nameOffsetX);
    readSigned(config, section, "NAME_DRAW_PLUS_Y", &mw.nameOffsetY);
    config.getShort(section, "NP_DRAW_WIDTH", &mw.namePlateWidth);
    config.getShort(section, "NP_DRAW_HEIGHT", &mw.namePlateHeight);

    config.getByte(section, "CW_DRAW_PAT", &mw.clickWaitFrames);
    readSigned(config, section, "CW_DRAW_POS_X", &mw.clickWaitX);
    readSigned(config, section, "CW_DRAW_POS_Y", &mw.clickWaitY);
    // The width is also the step from one icon frame to the next in the picture, so it must match
    // the spacing of the frames there.
    config.getShort(section, "CW_DRAW_WIDTH", &mw.clickWaitWidth);
    config.getShort(section, "CW_DRAW_HEIGHT", &mw.clickWaitHeight);
    config.getInt(section, "CW_DRAW_TIME", &mw.clickWaitTime);

    return loadMessageWindowButtons(number);
}

int GameSystem::loadMessageWindowButtons(uint32_t number)
{
    MessageWindow& mw = messageWindow;
    char section[32];
    sectionName(number, section, sizeof section);

    mw.barSprite.reset(1);
    config.getShort(section, "TEXT_BUTTON_TYPE", &mw.barType);
    config.getShort(section, "TWM_WIDTH", &mw.barWidth);
    config.getShort(section, "TWM_HEIGHT", &mw.barHeight);
    mw.barState = 0;
    mw.placeBar(windowWidth, windowHeight);
    float hiddenX = 0.0f, hiddenY = 0.0f;
    // The bar begins at its hidden position with alpha 0, in keeping with barState 0 above.
    mw.barHiddenPosition(windowWidth, windowHeight, &hiddenX, &hiddenY);
    mw.barSprite.setPosition(hiddenX, hiddenY, 0.0f);
    mw.barSprite.setSourceRect(0, 0, mw.barWidth, mw.barHeight);
    mw.barSprite.setAlphaWithMode(0.0f, AnimOff);

    // The window buttons always take the first entries of the list.
    buttonCount = 0;
    // Pass 0 collects the buttons on the window and pass 1 those on the bar, which keeps each
    // group in one unbroken run whatever the order of the keys. Three window buttons and five bar
    // buttons give windowButtonCount 3 and buttonCount 8, so the bar's run is 3 to 7. Because the
    // list was emptied just before, buttons of other screens have to be added after this method,
    // not before it.
    for (uint32_t pass = 0; pass < 2; ++pass) {
        for (const WindowButtonKey& entry : WindowButtonKeys) {
            char value[260];
            if (!config.getString(section, entry.key, value, sizeof value))
                continue;
            uint32_t fields[8] = {};
            for (uint32_t k = 0; k < 8; ++k)
                getFieldNumber(value, k, ',', &fields[k]);
            // The first number switches the button on, the second names its pass: a value
            // beginning "1,1" is skipped in pass 0 and made in pass 1. A second number above 1
            // matches neither pass, so no button is made.
            if (fields[0] == 0 || fields[1] != pass)
                continue;
            Sprite* parent = pass == 0 ? &mw.windowSprite : &mw.barSprite;
            resetCurrentButton();
            // A refused button ends only the current pass; the other pass still runs and the
            // counts are still taken.
            if (!setCurrentButton((int32_t)fields[2], (int32_t)fields[3], (int32_t)fields[4], (int32_t)fields[5],
                                  (int32_t)fields[6], (int32_t)fields[7], ButtonPush, LayoutStackedDown, HitRect,
                                  MessageWindow::ButtonTexture, (uint16_t)(MessageWindow::OnWindow + pass), entry.id,
                                  WindowButtonAction, parent, 0))
                break;
            setCurrentButtonSounds(0, nullptr, nullptr, 1);
        }
        // At the end of pass 0 the list holds nothing but window buttons, so its length is the
        // index where the bar's buttons begin.
        if (pass == 0)
            mw.windowButtonCount = (uint16_t)buttonCount;
    }
    mw.buttonCount = (uint16_t)buttonCount;
    return 1;
}

int GameSystem::setWindowButtonsAlpha(uint32_t value, float alpha)
{
    // The count is held to the size of the list so that the loop cannot index past it. The loop
    // does not stop at a match, so buttons sharing a value change together.
    const uint32_t count = messageWindow.buttonCount < ButtonListSize ? messageWindow.buttonCount : ButtonListSize;
    for (uint32_t i = 0; i < count; ++i)
        if (buttons[i].value == value)
            buttons[i].sprite.setAlpha(alpha);
    return 1;
}

// With onlyEmptyDefaults set, names that already have a default are left alone and only the gaps
// are filled from the configuration. With it zero, the configuration is asked for each name, and
// the last argument of setDefaultName becomes 1 instead of 0.
int GameSystem::readPlayerNames(int onlyEmptyDefaults)
{
    for (int i = 0; i < MessageWindow::NameCount; ++i) {
        if (onlyEmptyDefaults && messageWindow.defaultNames[i][0] != '\0')
            continue;
        char key[32];
        char value[32];
        // The keys count from 1 while the array counts from 0, so PLAYER_NAME01 belongs to index
        // 0.
        std::snprintf(key, sizeof key, "PLAYER_NAME%02d", i + 1);
        if (config.getString("GAMESYSTEM", key, value, sizeof value))
            messageWindow.setDefaultName(i, value, onlyEmptyDefaults ? 0 : 1);
    }
    return 1;
}
