// The message window at run time: showing and hiding the window and its
// button bar, the message screen mode of each frame, and the two states of
// the message page in screen layer 1 (typing, then waiting for the player).
#include <cmath>

#include "game/system/game_system.h"

namespace {

constexpr uint32_t ButtonReturnId = 0x200104;
constexpr uint32_t ButtonVoiceId = 0x200201;
constexpr uint32_t SaveButtonIds[] = {0x200202, 0x200203, 0x200301, 0x200302};

// Settings bytes the message screen reads.
constexpr int RightClickByte = 60;
constexpr int BacklogWheelByte = 61;
constexpr int VoiceCutByte = 164;

constexpr uint16_t PageTyping = 2;
constexpr uint16_t PageComplete = 272;

constexpr float WindowDrop = 50.0f;
constexpr uint32_t WindowSlideMs = 100;
constexpr uint32_t BarSlideMs = 200;

// One keyframe from the pose given to the target: y and alpha linear, x set
// without being interpolated. The sprite keeps its source rectangle.
void startSlide(Sprite& sprite, float fromX, float fromY, float fromAlpha, float toX, float toY, float toAlpha,
                uint32_t duration, uint32_t now)
{
    sprite.reset(0);
    sprite.setPosition(fromX, fromY, 0.0f);
    sprite.setAlphaWithMode(fromAlpha, AnimOff);
    sprite.seedKeyframe();
    sprite.setKeyframePosition(AnimOff, toX, AnimLinear, toY, AnimOff, 0.0f);
    sprite.setKeyframeAlpha(AnimLinear, toAlpha);
    sprite.setKeyframeDuration(duration);
    sprite.addKeyframe();
    sprite.setTime(now);
}

void placeAt(Sprite& sprite, float x, float y, float alpha)
{
    sprite.reset(0);
    sprite.setPosition(x, y, 0.0f);
    sprite.setAlphaWithMode(alpha, AnimOff);
}

// The part of the full slide still to go when the bar turns round midway.
uint32_t remainingSlide(float position, float from, float to)
{
    const float full = std::fabs(to - from);
    if (!(full > 0.0f))
        return BarSlideMs;
    return (uint32_t)((float)BarSlideMs * (std::fabs(to - position) / full));
}

}  // namespace

int GameSystem::setMessageWindowVisible(uint32_t visible, int immediate)
{
    MessageWindow& mw = messageWindow;
    // An immediate request also cuts short a slide still on its way.
    if (visible == mw.windowVisible && (!immediate || visible == mw.windowShown))
        return 0;
    mw.windowVisible = visible;
    const float x = mw.windowX, y = mw.windowY;
    Sprite& sprite = mw.windowSprite;
    if (immediate) {
        placeAt(sprite, x, visible ? y : y + WindowDrop, visible ? 1.0f : 0.0f);
        mw.windowShown = visible;
        return 1;
    }
    if (visible) {
        const SpriteState& now = sprite.current;
        if (now.x == x && now.y == y && now.alpha == 1.0f) {
            mw.windowShown = 1;
            return 1;
        }
        startSlide(sprite, x, y + WindowDrop, 0.0f, x, y, 1.0f, WindowSlideMs, frameTime);
    } else {
        startSlide(sprite, x, y, 1.0f, x, y + WindowDrop, 0.0f, WindowSlideMs, frameTime);
    }
    return 1;
}

int GameSystem::setButtonBarVisible(uint32_t visible, int immediate)
{
    MessageWindow& mw = messageWindow;
    if (visible == mw.barState || !mw.barKindShows())
        return 0;
    mw.barState = visible;
    float hiddenX = 0.0f, hiddenY = 0.0f;
    mw.barHiddenPosition(windowWidth, windowHeight, &hiddenX, &hiddenY);
    const float shownX = mw.barX, shownY = mw.barY;
    Sprite& sprite = mw.barSprite;
    if (immediate) {
        placeAt(sprite, visible ? shownX : hiddenX, visible ? shownY : hiddenY, visible ? 1.0f : 0.0f);
        mw.barVisible = visible;
        return 1;
    }
    const float leaveX = visible ? hiddenX : shownX, leaveY = visible ? hiddenY : shownY;
    const float toX = visible ? shownX : hiddenX, toY = visible ? shownY : hiddenY;
    const float toAlpha = visible ? 1.0f : 0.0f;
    const SpriteState now = sprite.current;
    uint32_t duration = BarSlideMs;
    bool midway = false;
    if (now.x != leaveX) {
        duration = remainingSlide(now.x, leaveX, toX);
        midway = true;
    }
    if (now.y != leaveY) {
        duration = remainingSlide(now.y, leaveY, toY);
        midway = true;
    }
    if (midway) {
        mw.barVisible = visible ? 0 : 1;
        startSlide(sprite, now.x, now.y, now.alpha, toX, toY, toAlpha, duration, frameTime);
    } else {
        startSlide(sprite, leaveX, leaveY, 1.0f - toAlpha, toX, toY, toAlpha, duration, frameTime);
    }
    return 1;
}

int GameSystem::hideMessageWindowNow()
{
    setMessageWindowVisible(0, 1);
    setButtonBarVisible(0, 1);
    return 1;
}

int GameSystem::updateButtonBar()
{
    MessageWindow& mw = messageWindow;
    if (mw.windowVisible == 1 && mw.windowShown == 1)
        setButtonBarVisible(mw.pointInBarArea(Input::mouseX(), Input::mouseY()) ? 1 : 0, 0);
    Sprite& sprite = mw.barSprite;
    if (sprite.animate(frameTime, 0) == Sprite::AnimateIdle) {
        sprite.current.x = sprite.target.x;  // x is not slid: it lands when the slide ends
        mw.barVisible = mw.barState;
    }
    return 1;
}

int GameSystem::updateSaveButtons()
{
    const int allowed = vars.kind5[SettingSaveAllowed] != 0;
    for (uint32_t id : SaveButtonIds)
        showButtonById(id, allowed);
    return 1;
}

// A button on the bar stays hidden while the bar is not wanted.
int GameSystem::showWindowButton(uint32_t id, int available)
{
    const bool onHiddenBar = getButtonValueById(id) == MessageWindow::OnBar && messageWindow.barState == 0;
    showButtonById(id, available && !onHiddenBar);
    return 1;
}

int GameSystem::updateReturnButton()
{
    return showWindowButton(ButtonReturnId, saveBookkeeping.resumePresent != 0);
}

int GameSystem::updateVoiceButton()
{
    return showWindowButton(ButtonVoiceId, messageWindow.voiceAvailable != 0);
}

// Auto mode goes off with the look of its AUTO button; a script wait runs on.
int GameSystem::endAutoMode()
{
    cancelWait(0);
    messageWindow.autoMode = 0;
    setButtonStateById(MessageWindow::AutoButtonId, 0);
    return 1;
}

int GameSystem::toggleAutoMode()
{
    if (messageWindow.autoMode)
        return endAutoMode();
    messageWindow.autoMode = 1;
    setButtonStateById(MessageWindow::AutoButtonId, 1);
    return 1;
}

int GameSystem::updateMessageMode(int click)
{
    MessageWindow& mw = messageWindow;
    const bool rightClick = Input::buttonState(Input::ButtonRight) == Input::StatePressed;
    const bool hiddenByPlayer = mw.windowVisible == 0;
    if (input.isWheel(1))
        click = 1;
    if (input.isWheel(0)) {
        endSkipMode();
        openBacklog(vars.kind5[BacklogWheelByte]);
    }
    if (mw.scriptAuto || mw.scriptAutoCancelable) {
        click = 0;
    } else if (rightClick && (layers[1].state == PageTyping || layers[1].state == PageComplete)) {
        switch (vars.kind5[RightClickByte]) {
        case 0:
            openSettingsScreen(0);
            click = 1;
            break;
        case 1:
            setMessageWindowVisible(mw.windowVisible ? 0 : 1, 0);
            break;
        case 2:
            mw.skipMode = 1;
            setButtonStateById(MessageWindow::SkipButtonId, 1);
            break;
        case 3:
            toggleAutoMode();
            break;
        default:
            break;
        }
    }
    if (input.keyState(VK_SPACE) == Input::StatePressed)
        setMessageWindowVisible(mw.windowVisible ? 0 : 1, 0);

    // The first click on a window the player hid only brings it back, also
    // while the page still types (it types on unseen meanwhile).
    if (click && hiddenByPlayer && layers[1].state == PageTyping) {
        setMessageWindowVisible(1, 0);
        click = 0;
    }

    bool sliding = false;
    if (mw.windowVisible != mw.windowShown) {
        if (mw.windowSprite.animate(frameTime, 0) == Sprite::AnimateIdle)
            mw.windowShown = mw.windowVisible;
        else
            sliding = true;
    }
    if (click && vars.kind5[VoiceCutByte])
        stopAndReleaseVoice();
    if (!sliding)
        updateLayer(1, click, frameTime);
    if (mw.skipMode) {
        // Skip shows every page complete for one frame and moves on.
        mw.windowVisible = 0;
        mw.advanceTyping(1);
        setMessageWindowVisible(1, 1);
        script.runRequest = 1;
    }
    updateButtonBar();
    updateSaveButtons();
    updateReturnButton();
    updateVoiceButton();
    return 1;
}

int GameSystem::typeMessagePage(ScreenLayer& layer, int click, uint32_t now)
{
    MessageWindow& mw = messageWindow;
    if (mw.advanceTyping(click) == 1 || click)
        layer.state = PageComplete;
    // The auto delay counts from the moment the page is complete.
    if (layer.state == PageComplete && (mw.scriptAuto || mw.scriptAutoCancelable || mw.autoMode)) {
        cancelWait(0);
        pollAutoAdvance(now, 0);
    }
    // A click completes the page and is used up: it does not also advance it.
    if (click)
        waitMessagePage(0, now);
    return 1;
}

int GameSystem::waitMessagePage(int click, uint32_t now)
{
    MessageWindow& mw = messageWindow;
    if ((mw.scriptAuto || mw.scriptAutoCancelable || mw.autoMode) && pollAutoAdvance(now, click))
        script.runRequest = 1;
    if (!click)
        return 1;
    // The first click after the window was hidden only brings it back.
    if (mw.windowVisible)
        script.runRequest = 1;
    else
        setMessageWindowVisible(1, 0);
    return 1;
}
