/*
 * Runs a yes/no box and a timed notice as two separate sets of sprites and state. start places the
 * box and its buttons and sets the opened state, then step is called once a frame until it returns
 * 1, after which answeredYes holds the answer. startNotice only queues the notice's movement and
 * marks it active; within this class, start is what ends it.
 */
#include "game/screens/system_message_box.h"

#include "engine/platform/number_utils.h"

namespace {

constexpr int StatePressed = 1;  // the input layer's "pressed this frame"

// One notice keyframe to an absolute place and alpha.
void addNoticeKeyframe(Sprite& sprite, float x, float y, float alpha, uint32_t duration)
{
    sprite.seedKeyframe();
    sprite.setKeyframePosition(AnimLinear, x, AnimLinear, y, AnimOff, 0.0f);
    sprite.setKeyframeAlpha(AnimLinear, alpha);
    sprite.setKeyframeDuration(duration);
    sprite.addKeyframe();
}

}  // namespace

SystemMessageBox::SystemMessageBox()
    : savedScreenMode(0), savedLayer(0), savedLayerState(0), yesState(0), noticeActive(0), noticeSlot(0), open(0),
      state(BoxOpening), boxSlot(0), answeredYes(0)
{
}

int SystemMessageBox::start(const MessageBoxLayout& layout, int layerQuestion)
{
    state = BoxOpening;
    box.reset(1);
    notice.reset(1);
    noticeActive = 0;
    noticeSlot = 0;
    answeredYes = 0;
    open = 1;
    boxSlot = BoxSlot;

    box.setPosition((float)layout.x, (float)layout.y, 0.0f);
    box.setSourceRect(0, 0, layout.width, layout.height);

    const int32_t yesX = clampedSum(layout.x, layout.buttonX), yesY = clampedSum(layout.y, layout.buttonY);
    // Button 0 is yes and 1 is no. With the box at x 100, buttonX 20 and nextX 80, they stand at
    // 120 and 200; their pictures lie side by side in the source, one buttonWidth apart.
    for (int i = 0; i < 2; ++i) {
        buttons[i].reset(1);
        buttons[i].setup(clampedSum(yesX, (int64_t)i * layout.nextX), clampedSum(yesY, (int64_t)i * layout.nextY),
                         i * layout.buttonWidth, 0, layout.buttonWidth, layout.buttonHeight, ButtonPush,
                         LayoutStackedDown, HitRect, ButtonSlot, (uint16_t)i, (uint32_t)i, 0xFFFF);
    }
    state = layerQuestion ? BoxLayerOpened : BoxQuitOpened;
    return 1;
}

int SystemMessageBox::step(int pointerX, int pointerY, int leftState, int rightState)
{
    switch (state) {
    case BoxLayerOpened:
    case BoxQuitOpened:
        // Setting bit 0x100 turns 0 into 0x100 and 1 into 0x101, so the kind of question is kept.
        state = (uint16_t)(state | BoxLayerWaiting);
        return 0;
    case BoxLayerWaiting:
    case BoxQuitWaiting:
        break;
    // A box already closing also ends here, so step reports the closing just once.
    default:
        return 0;
    }
    const uint16_t closeState = state == BoxLayerWaiting ? BoxLayerClosing : BoxQuitClosing;
    // Both buttons get the mouse every frame, even after a hit. A hit answers only in the frame of
    // the press, not while the button is held.
    for (int i = 0; i < 2; ++i) {
        if (buttons[i].handleMouse(pointerX, pointerY, leftState, nullptr) && leftState == StatePressed) {
            if (i == 0)
                answeredYes = 1;
            state = closeState;
        }
    }
    // A right click is a no.
    if (rightState == StatePressed)
        state = closeState;
    return closing() ? 1 : 0;
}

int SystemMessageBox::startNotice(const MessageBoxLayout& layout, uint32_t now)
{
    const float x = (float)layout.x, y = (float)layout.y;
    notice.reset(1);
    notice.setSourceRect(0, 0, layout.width, layout.height);
    // For y 300 the notice goes from 250 to 300 in 200 ms, rests there for 1000 ms and leaves for
    // 350 in 200 ms, 1400 ms in all. The middle keyframe repeats place and alpha to make the
    // pause.
    notice.setPosition(x, y - NoticeDrop, 0.0f);
    notice.setAlphaWithMode(0.0f, AnimOff);
    addNoticeKeyframe(notice, x, y, 1.0f, NoticeFadeMs);
    addNoticeKeyframe(notice, x, y, 1.0f, NoticeHoldMs);
    addNoticeKeyframe(notice, x, y + NoticeDrop, 0.0f, NoticeFadeMs);
    notice.setTime(now);
    noticeSlot = NoticeSlot;
    noticeActive = 1;
    return 1;
}
