// The input layer fed the way the game feeds it: device events through the
// headless backend, messages removed and dispatched one by one.
#include <gtest/gtest.h>

#include "engine/platform/input.h"
#include "host/backend/headless.h"
#include "host/win32/win32.h"

namespace {

// Stands in for the game's handler table. Key messages have no case and fall through to the
// default procedure; their state reaches Input through the host's keyboard state instead.
LRESULT routeToInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE: return Input::onMouseMove(window, wParam, lParam);
    case WM_MOUSEWHEEL: return Input::onMouseWheel(window, wParam, lParam);
    case WM_LBUTTONDOWN: return Input::onLeftDown(window, wParam, lParam);
    case WM_LBUTTONUP: return Input::onLeftUp(window, wParam, lParam);
    case WM_RBUTTONDOWN: return Input::onRightDown(window, wParam, lParam);
    case WM_RBUTTONUP: return Input::onRightUp(window, wParam, lParam);
    case WM_MBUTTONDOWN: return Input::onMiddleDown(window, wParam, lParam);
    case WM_MBUTTONUP: return Input::onMiddleUp(window, wParam, lParam);
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

class InputQueueTest : public testing::Test {
protected:
    void SetUp() override
    {
        hostHeadlessReset();
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = routeToInput;
        windowClass.lpszClassName = "InputQueueTest";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        window = CreateWindowExA(0, "InputQueueTest", "input", WS_OVERLAPPED | WS_VISIBLE, 0, 0,
                                 640, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Creation and focus post messages of their own. The dispatchAll below drains them, so a
        // test starts with an empty queue.
        hostHeadlessFocus(window, 1);
        input.setClientSize(640, 480);
        dispatchAll();
    }
    void TearDown() override { hostHeadlessReset(); }

    void dispatchAll()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }

    HWND window = nullptr;
    Input input;
};

TEST_F(InputQueueTest, AClickAndAKeyTapInsideOneFrameAreEachSeenOnce)
{
    EXPECT_EQ(input.poll(1), 0);
    // Press and release both arrive before the next poll. The state has to be stretched over later
    // polls, or the click would never show.
    hostHeadlessMouseButton(window, VK_LBUTTON, 1, 20, 20);
    hostHeadlessMouseButton(window, VK_LBUTTON, 0, 20, 20);
    ASSERT_EQ(hostHeadlessKey(window, "Return", 1, 0), 1);
    ASSERT_EQ(hostHeadlessKey(window, "Return", 0, 0), 1);
    dispatchAll();

    // State per poll: 1 pressed, 3 released, then 0 for up. Held (2) is skipped because the
    // release is already known.
    const int expected[] = {1, 3, 0, 0};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(testing::Message() << "poll " << i);
        // The third poll also reports a change, since going from 3 back to 0 counts as one; only
        // the fourth finds nothing new.
        EXPECT_EQ(input.poll(1), i < 3 ? 1 : 0);
        EXPECT_EQ(Input::buttonState(Input::ButtonLeft), expected[i]);
        EXPECT_EQ(input.keyState(VK_RETURN), expected[i]);
    }
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputQueueTest, LosingTheFocusLetsGoOfAHeldControlKey)
{
    // The left key is read back under the general VK_CONTROL code.
    ASSERT_EQ(hostHeadlessKey(window, "Left Ctrl", 1, 0), 1);
    dispatchAll();
    // The first poll gives pressed (1), the second held (2).
    input.poll(1);
    input.poll(1);
    ASSERT_EQ(input.keyState(VK_CONTROL), 2);

    // No key-up event is sent; losing the focus alone must clear the key.
    hostHeadlessFocus(window, 0);
    dispatchAll();
    input.poll(0);
    EXPECT_EQ(input.keyState(VK_CONTROL), 0);
    // The key must not come back as held once the window is active again.
    input.poll(1);
    EXPECT_EQ(input.keyState(VK_CONTROL), 0);
}

} // namespace
