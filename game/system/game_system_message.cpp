// The in-game yes/no box and the timed notice: their pictures, the layout of
// section "MESSAGE", and where the answer goes.
#include <cstdio>

#include "game/system/game_system.h"

namespace {

constexpr uint32_t SystemPictures = 3;
constexpr const char* ButtonPicture = "sys_message_button";

// The number is padded to two digits, so 1 loads sys_message_base_01. The box and the notice share
// these pictures but use different slots, so one does not replace the other.
int loadMessagePicture(GameSystem& game, int number, uint32_t slot)
{
    char name[32];
    std::snprintf(name, sizeof(name), "sys_message_base_%02d", number);
    return game.loadImageSlot(name, (int)slot, SystemPictures);
}

// The value is read unsigned and cast back, so a stored 0xFFFFFFFF becomes the position -1.
int32_t messageKey(ConfigFile& config, const char* key)
{
    uint32_t value = 0;
    config.getInt("MESSAGE", key, &value);
    return (int32_t)value;
}

MessageBoxLayout readMessageLayout(ConfigFile& config)
{
    MessageBoxLayout layout;
    layout.x = messageKey(config, "MES_POS_X");
    layout.y = messageKey(config, "MES_POS_Y");
    layout.width = messageKey(config, "MES_WIDTH");
    layout.height = messageKey(config, "MES_HEIGHT");
    layout.buttonX = messageKey(config, "MES_B_POS_X");
    layout.buttonY = messageKey(config, "MES_B_POS_Y");
    layout.buttonWidth = messageKey(config, "MES_B_WIDTH");
    layout.buttonHeight = messageKey(config, "MES_B_HEIGHT");
    layout.nextX = messageKey(config, "MES_B_NEXT_X");
    layout.nextY = messageKey(config, "MES_B_NEXT_Y");
    return layout;
}

}  // namespace

// Returns 0 if a box is already open or a picture fails to load. Both checks come before the
// screen mode and the saved fields are touched, so the caller can fall back to another question.
int GameSystem::openSystemMessageBox(int number, uint16_t yesState, int layerQuestion)
{
    SystemMessageBox& box = messageBox;
    if (box.open)
        return 0;
    if (!loadMessagePicture(*this, number, SystemMessageBox::BoxSlot)
        || !loadImageSlot(ButtonPicture, (int)SystemMessageBox::ButtonSlot, SystemPictures))
        return 0;
    // These must be saved before screenMode is overwritten below, since closing the box restores
    // them. activeLayer may be no valid index; StateClosed then stands in for the layer's state.
    box.savedScreenMode = screenMode;
    box.savedLayer = activeLayer;
    box.savedLayerState = activeLayer < LayerCount ? layers[activeLayer].state : ScreenLayer::StateClosed;
    box.yesState = yesState;
    box.start(readMessageLayout(config), layerQuestion);
    screenMode = ScreenSystemMessage;
    return 1;
}

// Returns 1 while a box is open, including the call that closes it. The answer takes effect only
// once closing() holds; until then each call passes the mouse to the box.
int GameSystem::updateSystemMessageBox()
{
    SystemMessageBox& box = messageBox;
    if (!box.open)
        return 0;
    if (!box.closing()) {
        box.step(Input::mouseX(), Input::mouseY(), Input::buttonState(Input::ButtonLeft),
                 Input::buttonState(Input::ButtonRight));
        return 1;
    }
    // The layer index is restored first because the answer is written to the layer it selects.
    box.open = 0;
    screenMode = box.savedScreenMode;
    activeLayer = box.savedLayer;
    // A quit question leaves the layers alone and does not use yesState: yes stops the game, no
    // resumes the script.
    if (box.state == BoxQuitClosing) {
        if (box.answeredYes)
            running = 0;
        else
            script.runRequest = 1;  // on past the command that asked
        return 1;
    }
    // Yes moves the asking layer to yesState, no puts back the state it had when the box opened.
    if (activeLayer < LayerCount)
        layers[activeLayer].state = box.answeredYes ? box.yesState : box.savedLayerState;
    // Only a yes to a question that ends the game ends it: a no gives back
    // a layer that may itself have been closed.
    if (box.answeredYes && box.yesState == ScreenLayer::StateClosed)
        running = 0;
    return 1;
}

int GameSystem::showSystemNotice(int number)
{
    if (!loadMessagePicture(*this, number, SystemMessageBox::NoticeSlot))
        return 0;
    return messageBox.startNotice(readMessageLayout(config), frameTime);
}

// now must come from the same clock as frameTime, which started the notice.
int GameSystem::updateSystemNotice(uint32_t now)
{
    SystemMessageBox& box = messageBox;
    if (!box.noticeActive)
        return 0;
    if (box.notice.animate(now, 0) == Sprite::AnimateIdle)
        box.noticeActive = 0;
    return 1;
}

int GameSystem::drawSystemMessage()
{
    const SystemMessageBox& box = messageBox;
    // The notice is drawn first, so an open box lies over it.
    if (box.noticeActive)
        drawSpriteTexture((int)SystemMessageBox::NoticeSlot, box.notice.current, 0);
    if (box.open) {
        drawSpriteTexture((int)box.boxSlot, box.box.current, 0);
        for (const Button& button : box.buttons)
            drawSpriteTexture((int)button.textureSlot, button.sprite.current, 0);
    }
    return 1;
}
