// The choices over the message window: the layout read at start-up, the
// column of choice buttons with their texts in text surface 25, and screen
// mode 0x200, which waits for the answer and closes the choices. The jump to
// the chosen label is the dispatcher's.
#include <cstdio>
#include <cstring>

#include "engine/platform/debug_print.h"
#include "engine/platform/text_utils.h"
#include "game/save/save_slots.h"
#include "game/system/game_system.h"

namespace {

constexpr uint32_t SystemPicture = 3;
constexpr const char* SelectFont = "ＭＳ　ゴシック";
constexpr int SelectLayer = 2;
// Same number as the dispatcher's ActionChoice, whose case jumps to the label of the clicked
// button; the two must change together.
constexpr uint32_t ChoiceId = 0x100100;
constexpr uint16_t ChoiceValue = 0x200;
constexpr int ChoiceSoundPreset = 5;
constexpr uint16_t LabelModeSurface = 1;

// The dispatcher writes 33, 49 and 50 into this layer while it is the active one, so these values
// must stay equal to its own state words.
enum SelectState : uint16_t {
    SelectWaiting = 0x100,
    SelectQuickSave = 33,
    SelectQuickLoad = 49,
    SelectResumeLoad = 50,
    SelectClose = 0xF000,
    SelectQuit = 0xFF01,
    SelectTitle = 0xFF03,
};

// Choice i of the list: blank-separated field i + 1, its first character
// skipped, then "text,label".
void takeChoice(const char* list, uint32_t i, char* text, char* label, size_t size)
{
    char field[1024];
    text[0] = label[0] = '\0';
    getField(list, i + 1, ' ', field, sizeof field);
    char first[4];
    // The returned length moves rest past one whole character: a field "xYes,yes" gives the text
    // "Yes" and the label "yes".
    const char* rest = field + copyFirstChar(field, first, sizeof first);
    getField(rest, 0, ',', text, size);
    getField(rest, 1, ',', label, size);
}

// Variable i of group 3 belongs to position i in the full list, not to the row the choice ends up
// in.
bool choiceAvailable(const VariableStore& vars, uint32_t i)
{
    return vars.getValue(3, (int32_t)i) != 0;
}

}  // namespace

int GameSystem::initSelect()
{
    selectLayout.read(config);
    // A missing picture is logged and start-up goes on, since the choices can still be asked.
    if (!loadImageSlot("sys_select", SelectTexture, SystemPicture))
        debugPrintf("choice picture missing: sys_select\n");
    setupTextSlot(LabelTextSurface, SelectFont, selectLayout.textFontSize, 0, windowWidth, windowHeight);
    return 1;
}

// Returns 0 once the choices are up and 1 when there is nothing to ask; execFlowCommand hands that
// value on as its own result.
int GameSystem::showChoices(uint16_t reserved, uint32_t count, const char* list, int onlyAvailable)
{
    (void)reserved;
    if (list == nullptr)
        list = "";
    // Counted before anything is placed, because columnTop needs the final number of rows to
    // position the column.
    uint32_t shown = count;
    if (onlyAvailable) {
        shown = 0;
        for (uint32_t i = 0; i < count; ++i)
            if (choiceAvailable(vars, i))
                ++shown;
        if (shown == 0)
            return 1;
    }

    ScreenLayer& layer = layers[SelectLayer];
    layer.reset();
    layer.savedButtonCount = layer.buttonFirst = buttonCount;
    layer.kind = ScreenSelect;
    layer.visible = 1;

    const SelectLayout& look = selectLayout;
    const int32_t w = look.width, h = look.height;
    int32_t x = look.columnLeft(windowWidth);
    int32_t y = look.columnTop((int)shown);
    int32_t ty = look.textTop();
    // Offset of the choice's strip in the text surface. With h = 40 and nextY = 10 the buttons
    // stand 50 apart on screen, while their strips start at 0, 40 and 80 without gaps.
    int32_t band = 0;

    loadImageSlot("sys_select", SelectTexture, SystemPicture);
    setupTextSlot(LabelTextSurface, SelectFont, look.textFontSize, 0, windowWidth, windowHeight);
    TextSurface& surface = renderer.textSurfaces[LabelTextSurface];
    surface.fillAlpha(0);

    for (uint32_t i = 0; i < count; ++i) {
        char text[1024], label[1024];
        takeChoice(list, i, text, label, sizeof text);
        // A skipped choice moves neither the button position nor the strip, so the column closes
        // up: of three choices with the second unavailable, the first and third take rows 0 and 1.
        if (onlyAvailable && !choiceAvailable(vars, i))
            continue;
        // A full list offers the choices placed so far.
        if (!resetCurrentButton())
            break;
        setCurrentButtonSounds(ChoiceSoundPreset, nullptr, nullptr, 0);
        setCurrentButton(x, y, 0, 0, w, h, ButtonChoice, LayoutStackedDown, HitRect, SelectTexture, ChoiceValue,
                         ChoiceId, SelectLayer, nullptr, 0);
        setCurrentButtonRect(LabelModeSurface, 0, band, w, h, 0);
        char both[2 * 1024 + 1];
        // The label goes first, the reverse of the list, because the dispatcher takes field 0 as
        // the jump target; a comma inside the text then cannot disturb it.
        std::snprintf(both, sizeof both, "%s,%s", label, text);
        setCurrentButtonLabel(both, 1);
        surface.drawText(look.textLeft((int)std::strlen(text)), ty, text);
        // The cast gives the step a sign: a stored 0xFFF6 moves the next button 10 pixels back.
        x += (int16_t)look.nextX;
        y += h + (int16_t)look.nextY;
        ty += h;
        band += h;
    }
    // A question without a button could never be answered.
    if (buttonCount == layer.buttonFirst) {
        // Reached with a count of 0, or when the button list was already full before the first
        // choice.
        layer.reset();
        return 1;
    }

    layer.savedScreenMode = screenMode;
    layer.savedActiveLayer = activeLayer;
    // The dispatcher starts its hit test here when another screen lies over the choices or they
    // are hidden.
    layer.buttonLast = buttonCount;
    layer.state = 0;
    layer.readyState = SelectWaiting;
    layer.cancelState = SelectClose;
    screenMode = ScreenSelect;
    activeLayer = SelectLayer;

    setMessageWindowVisible(1, 1);
    // Equal flags tell updateSelect that no slide is under way, so the choices show at once.
    messageWindow.windowVisible = messageWindow.windowShown = 1;
    return 0;
}

int GameSystem::updateSelect(int click)
{
    MessageWindow& mw = messageWindow;
    ScreenLayer& layer = layers[SelectLayer];
    if (click && !mw.windowVisible)
        setMessageWindowVisible(1, 0);
    // Space hides the window, and the choices with it, as on the message page.
    if (input.keyState(VK_SPACE) == Input::StatePressed)
        setMessageWindowVisible(mw.windowVisible ? 0 : 1, 0);
    bool sliding = false;
    // windowVisible is the state asked for and windowShown the one reached; they differ until the
    // sprite's animation reports idle. Meanwhile the state switch below is skipped, so a pending
    // save, load or close waits for the slide to end.
    if (mw.windowVisible != mw.windowShown) {
        if (mw.windowSprite.animate(frameTime, 0) == Sprite::AnimateIdle)
            mw.windowShown = mw.windowVisible;
        else
            sliding = true;
    }
    // Both flags are needed: on hiding, the choices vanish as the slide begins, and on showing
    // they return when it has ended.
    if (layer.isOpen())
        layer.visible = mw.windowVisible && mw.windowShown ? 1 : 0;

    if (!sliding) {
        if (layer.state == 0)
            layer.state = SelectWaiting;
        // The choices follow the message window's own buttons in the list. With 6 window buttons,
        // a click on index 5 leaves the question open and one on index 6 closes it in this same
        // frame. The cast keeps the -1 of "no click" below the limit.
        if (layer.state == SelectWaiting && clickConsumed && clickedButton >= (int32_t)mw.buttonCount)
            layer.state = SelectClose;
        switch (layer.state) {
        case SelectClose: {
            const uint32_t end = buttonCount < (uint32_t)ButtonListSize ? buttonCount : (uint32_t)ButtonListSize;
            // The choice entries are made inert before the count drops back to the window's
            // buttons.
            for (uint32_t i = mw.buttonCount; i < end; ++i)
                buttons[i].type = ButtonInert;
            buttonCount = mw.buttonCount;
            layer.reset();
            layer.state = ScreenLayer::StateClosed;
            script.runRequest = 1;
            break;
        }
        case SelectQuickSave:
            saveSlotAsked(QuickSaveSlot);
            layer.state = SelectWaiting;
            break;
        case SelectQuickLoad:
        case SelectResumeLoad:
            // A loaded game leaves the choices closed; a slot that cannot be
            // read keeps them up rather than retrying in every frame.
            if (loadSlotAsked(layer.state == SelectQuickLoad ? QuickSaveSlot : ResumeSlot, mw.buttonCount))
                layer.reset();
            else
                layer.state = SelectWaiting;
            break;
        case SelectQuit:
            running = 0;
            break;
        case SelectTitle:
            // The mode, layer and button count kept by showChoices are put back before the
            // restart, and the modal limit is lifted so that the dispatcher no longer skips the
            // buttons below it.
            screenMode = layer.savedScreenMode;
            activeLayer = layer.savedActiveLayer;
            buttonCount = layer.savedButtonCount;
            layer.state = ScreenLayer::StateClosed;
            layer.menuBarPresent = 0;
            modalButtonFirst = -1;
            restartGame();
            break;
        default:
            break;
        }
    }
    updateButtonBar();
    updateSaveButtons();
    updateReturnButton();
    updateVoiceButton();
    return 1;
}
