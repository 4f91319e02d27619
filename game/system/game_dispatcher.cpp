// The user-interface action dispatcher: once per frame it hit-tests the
// button list against the pointer, finds the one button clicked (or the
// slider dragged) and performs the action its id names.
#include <algorithm>

#include "engine/platform/debug_print.h"
#include "engine/platform/path_utils.h"
#include "engine/platform/text_utils.h"
#include "game/save/save_slots.h"
#include "game/system/game_system.h"

namespace {

enum ActionId : uint32_t {
    ActionChoice = 0x100100,
    ActionLabelJump2 = 0x100101,
    ActionLabelJump3 = 0x100102,
    ActionSkip = 0x200101,
    ActionAuto = 0x200102,
    ActionJump = 0x200103,
    ActionReturn = 0x200104,
    ActionVoice = 0x200201,
    ActionQuickSave = 0x200202,
    ActionQuickLoad = 0x200203,
    ActionClose = 0x200204,
    ActionPage = 0x2002FC,
    ActionGame = 0x2002FD,
    ActionTitle = 0x2002FE,
    ActionExit = 0x2002FF,
    ActionMenu = 0x200305,
    ActionBacklog = 0x200303,
    ActionSystem = 0x200304,
    ActionBacklogScroll = 0x300101,
    ActionBacklogSlider = 0x300201,
    ActionBacklogVoice = 0x300301,
};

// Owner layers of the choice buttons.
constexpr uint16_t OwnerChoices = 2;
constexpr uint16_t OwnerChoiceScreen = 3;
constexpr uint16_t OwnerExtras = 4;
constexpr int ChoicesLayer = 2;

enum LayerStateWord : uint16_t {
    StateRebuildPage = 16,
    StateQuickSave = 33,
    StateQuickLoad = 49,
    StateResumeLoad = 50,
    StateCloseScreen = 0xF000,
    StateQuit = 0xFF01,
    StateTitle = 0xFF03,
};

// Pictures of the system message box.
enum BoxPicture : int {
    BoxExit = 1,
    BoxTitle = 2,
    BoxLoad = 4,
    NoticeQuickSave = 6,
};

bool slotFileExists(const GameSystem& game, uint32_t slot)
{
    char path[SavePathSize];
    return saveDataPath(path, sizeof path, game.files.saveFolder, slot) && fileExists(path);
}

uint32_t listEnd(uint32_t count)
{
    return count < (uint32_t)GameSystem::ButtonListSize ? count : (uint32_t)GameSystem::ButtonListSize;
}

Texture* maskOf(GameSystem& game, const Button& button)
{
    const bool valid = button.textureSlot < (uint32_t)Renderer::TextureCount;
    return valid ? &game.renderer.textures[button.textureSlot] : nullptr;
}

}  // namespace

int GameSystem::dispatchButtonAction()
{
    clickedButton = hoveredButton = -1;
    MessageWindow& mw = messageWindow;
    if (buttonCount == 0 || messageBox.open || transition.running)
        return 0;
    // The script's auto-play takes no pointer, but looks switched by id (its
    // AUTO on) still follow: nothing else refreshes them meanwhile.
    if (mw.scriptAuto || mw.scriptAutoCancelable) {
        for (uint32_t i = 0, end = listEnd(buttonCount); i < end; ++i)
            buttons[i].refreshState();
        return 0;
    }
    // While the gallery shows its pictures, or the character viewer has hidden
    // its buttons, the list takes no click: the screen has it.
    if (gallery.viewerStep != 0 && layers[4].state == 304)
        return 0;
    if (charaView.interfaceHidden && layers[4].state == CharaViewState::LayerState)
        return 0;

    const ScreenLayer& choices = layers[ChoicesLayer];
    uint32_t first = 0;
    if (!mw.windowVisible)
        first = mw.buttonCount;
    // A screen opened over the choices ignores them, and hidden choices
    // (the window hidden or sliding) take no click either.
    if (choices.isOpen() && (screenMode != ScreenSelect || !choices.visible))
        first = choices.buttonLast;
    if (modalButtonFirst > 0)
        first = (uint32_t)modalButtonFirst;
    const uint32_t end = listEnd(buttonCount);
    const int mouseX = Input::mouseX(), mouseY = Input::mouseY();
    const int left = Input::buttonState(Input::ButtonLeft);

    // A dragged knob moves with the pointer; its action reads the fraction.
    int dragged = -1;
    float dragValue = 0.0f;
    for (uint32_t i = first; i < end; ++i) {
        float fractionX = -1.0f, fractionY = -1.0f;
        if (buttons[i].dragSlider(mouseX, mouseY, &fractionX, &fractionY) && left == Input::StateHeld) {
            dragged = (int)i;
            dragValue = std::clamp(fractionX >= 0.0f ? fractionX : fractionY, 0.0f, 1.0f);
        }
    }

    if (dragged >= 0) {
        Button& button = buttons[dragged];
        button.handleMouse(mouseX, mouseY, left, maskOf(*this, button));
        clickedButton = dragged;
    } else {
        const char* sound = nullptr;
        const char* hoverSound = nullptr;
        for (uint32_t i = first; i < end; ++i) {
            Button& button = buttons[i];
            if (button.handleMouse(mouseX, mouseY, left, maskOf(*this, button))) {
                if (left == Input::StatePressed) {
                    clickedButton = (int)i;
                    sound = button.clickSound;
                }
                break;
            }
            if (button.state == ButtonNormal) {
                button.hoverPlayed = 0;
            } else if (button.state == ButtonHover) {
                hoveredButton = (int)i;
                // Once each time the pointer enters.
                if (!button.hoverPlayed && !button.selected) {
                    hoverSound = button.hoverSound;
                    button.hoverPlayed = 1;
                }
            }
        }
        if (!sound || !sound[0])
            sound = hoverSound;
        if (sound && sound[0])
            playEffect(ChannelSystem, sound, 0, 100, KindOnce, 1);
    }
    if (clickedButton < 0)
        return 0;

    Button& button = buttons[clickedButton];
    clearRadioGroup(button.type, button.value, button.id, clickedButton);
    const int option = radioIndexInGroup(button.type, button.value, button.id, clickedButton);

    ScreenLayer* owner = button.action < LayerCount ? &layers[button.action] : nullptr;
    // The quick save and load and the return go through the choices' layer while they are up.
    auto enterState = [&](uint16_t state) {
        ScreenLayer* target = activeLayer == ChoicesLayer ? &layers[ChoicesLayer] : owner;
        if (!owner || !target)
            return;
        target->returnState = owner->state;
        target->state = state;
    };

    switch (button.id) {
    case ActionChoice: {
        if (button.action == OwnerChoices) {
            resumeSave(0);
        } else if (button.action == OwnerChoiceScreen) {
            vars.setValue(3, button.value, 0);
            if (activeLayer < LayerCount)
                layers[activeLayer].state = StateCloseScreen;
            resumeSave(0);
        } else if (button.action == OwnerExtras && activeLayer < LayerCount) {
            layers[activeLayer].state = StateCloseScreen;
        }
        char label[Button::LabelSize];
        getField(button.label, 0, ',', label, sizeof label);
        script.jumpToLabel(label);
        script.runRequest = 1;
        break;
    }
    case ActionLabelJump2:
        debugPrintf("_BCW_LABEL_JUMP02\n");
        break;
    case ActionLabelJump3:
        debugPrintf("_BCW_LABEL_JUMP03\n");
        break;
    case ActionSkip:
        mw.skipMode = 1;
        setButtonStateById(MessageWindow::SkipButtonId, 1);
        break;
    case ActionAuto:
        toggleAutoMode();
        break;
    case ActionJump:
        debugPrintf("_BCW_JUMP\n");
        break;
    // The box keeps the state from before and gives it back on no; the
    // state written here stands when the box cannot be shown.
    case ActionReturn:
        if (slotFileExists(*this, ResumeSlot)) {
            openSystemMessageBox(BoxLoad, StateResumeLoad, 1);
            enterState(StateResumeLoad);
        }
        break;
    case ActionVoice:
        if (mw.page.voice[0])
            playVoice(mw.page.voice, 0);
        break;
    case ActionQuickSave:
        enterState(StateQuickSave);
        showSystemNotice(NoticeQuickSave);
        break;
    case ActionQuickLoad:
        if (slotFileExists(*this, QuickSaveSlot)) {
            openSystemMessageBox(BoxLoad, StateQuickLoad, 1);
            enterState(StateQuickLoad);
        }
        break;
    case ActionClose:
        setMessageWindowVisible(0, 0);
        break;
    case ActionPage:
        if (owner && option != owner->page) {
            owner->page = option;
            owner->state = StateRebuildPage;
        }
        break;
    case ActionGame:
        if (owner)
            owner->state = StateCloseScreen;
        break;
    case ActionTitle:
        openSystemMessageBox(BoxTitle, StateTitle, 1);
        break;
    case ActionExit:
        openSystemMessageBox(BoxExit, StateQuit, 1);
        break;
    case ActionMenu:
        debugPrintf("_BCW_MENU\n");
        break;
    case SaveScreenButtonId:
    case LoadScreenButtonId:
    case SaveSlotButtonId:
    case SaveDeleteButtonId:
    case LoadSlotButtonId:
    case LoadDeleteButtonId:
        slotScreenAction(button);
        break;
    case ActionBacklog:
        if (screenMode != ScreenMessage)
            modalButtonFirst = (int32_t)buttonCount;
        openBacklog(0);
        break;
    case ActionSystem:
        if (screenMode != ScreenMessage)
            modalButtonFirst = (int32_t)buttonCount;
        openSettingsScreen(0);
        break;
    case ActionBacklogScroll:
        scrollBacklog((int16_t)button.value);
        break;
    case ActionBacklogSlider:
        if (dragged >= 0 && backlog.scrollToFraction(dragValue) && owner)
            owner->state = StateRebuildPage;
        break;
    case ActionBacklogVoice:
        if (button.label[0])
            playVoice(button.label, 0);
        break;
    default:
        if (charaViewAction(button.id, button.value))
            break;
        if (applySettingsAction(button, option, dragged >= 0, dragValue))
            break;
        // An id without an action still takes the click.
        galleryAction(clickedButton);
        break;
    }
    return 1;
}
