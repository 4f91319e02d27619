/*
 * Drives the input layer directly, without a window or a message queue. Mouse events go through
 * the static Input handlers and keys through the host's keyboard state; poll then folds whatever
 * arrived since the last poll into one state per button or key: 0 up, 1 pressed, 2 held, 3
 * released. Wheel steps take a separate path and become visible through updateMouse. Handlers and
 * button states are static while the keyboard state belongs to the host, so the fixture resets the
 * keyboard and builds a new Input for each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/input.h"
#include "host/win32/key_state.h"
#include "host/win32/user.h"
#include "host/win32/virtual_keys.h"

namespace {

// An invented handle that is never opened as a window; the tests only pass it to the handlers and
// compare it with GetCapture.
HWND const gameWindow = reinterpret_cast<HWND>(0x1000);

MSG keyMessage(UINT id, int vk)
{
    MSG msg = {};
    msg.message = id;
    msg.wParam = (WPARAM)vk;
    return msg;
}

class InputTest : public testing::Test {
protected:
    void SetUp() override
    {
        hostKeyStateReset();
        // Held by pointer so that a test can replace it between cases and start again from
        // released buttons.
        input = new Input();
        input->setClientSize(800, 600);
    }
    void TearDown() override
    {
        delete input;
        hostKeyStateReset();
    }

    // The handlers of one button, as the window's handler table calls them.
    static void buttonDown(int button, int x = 100, int y = 100)
    {
        LPARAM at = MAKELPARAM(x, y);
        if (button == Input::ButtonLeft)
            Input::onLeftDown(gameWindow, MK_LBUTTON, at);
        else if (button == Input::ButtonRight)
            Input::onRightDown(gameWindow, MK_RBUTTON, at);
        else
            Input::onMiddleDown(gameWindow, MK_MBUTTON, at);
    }
    static void buttonUp(int button)
    {
        if (button == Input::ButtonLeft)
            Input::onLeftUp(gameWindow, 0, MAKELPARAM(100, 100));
        else if (button == Input::ButtonRight)
            Input::onRightUp(gameWindow, 0, MAKELPARAM(100, 100));
        else
            Input::onMiddleUp(gameWindow, 0, MAKELPARAM(100, 100));
    }
    // A key message removed from the queue, then dispatched (keys have no handler here).
    static void key(int vk, int down)
    {
        hostKeyStateOnMessage(keyMessage(down ? WM_KEYDOWN : WM_KEYUP, vk));
    }
    static void wheel(int delta)
    {
        // The delta travels in the high word of wParam. Going through SHORT and WORD keeps the
        // bits of a negative turn: -480 becomes 0xFE20 and reads back as -480.
        Input::onMouseWheel(gameWindow, MAKEWPARAM(0, (WORD)(SHORT)delta), MAKELPARAM(10, 10));
    }

    Input* input = nullptr;
};

// Steps of events, one string per poll: 'D' press, 'U' release, then the state
// the poll must give.
struct ButtonCase {
    const char* what;
    std::vector<std::pair<std::string, int>> steps;
};

// A release that arrives together with its press is held over: "DU" gives 1 on this poll and 3 on
// the next, which has no events. Further clicks in the same frame merge into that one, so "DUDU"
// gives the same states as "DU".
const ButtonCase buttonCases[] = {
    {"held", {{"D", 1}, {"", 2}, {"", 2}, {"U", 3}, {"", 0}, {"", 0}}},
    {"click across two polls", {{"D", 1}, {"U", 3}, {"", 0}}},
    {"click inside one frame is not lost", {{"DU", 1}, {"", 3}, {"", 0}}},
    {"two clicks inside one frame", {{"DUDU", 1}, {"", 3}, {"", 0}}},
    {"press, release, press inside one frame", {{"DUD", 1}, {"", 2}}},
    {"new press in the released frame", {{"D", 1}, {"U", 3}, {"D", 1}, {"", 2}}},
    {"fast click in the released frame", {{"D", 1}, {"U", 3}, {"DU", 1}, {"", 3}, {"", 0}}},
};

TEST_F(InputTest, ButtonStatesCycleAndNoClickIsLost)
{
    for (int button = 0; button < Input::ButtonCount; button++) {
        for (const ButtonCase& c : buttonCases) {
            SCOPED_TRACE(testing::Message() << "button " << button << ": " << c.what);
            // One case ends with the button still held. Only a new Input lets the case after it
            // begin at 0 and see its "D" as a new press.
            delete input;
            input = new Input();
            input->setClientSize(800, 600);
            int previous = 0;
            for (size_t i = 0; i < c.steps.size(); i++) {
                for (char event : c.steps[i].first) {
                    if (event == 'D')
                        buttonDown(button);
                    else
                        buttonUp(button);
                }
                int changed = input->poll(1);
                int state = Input::buttonState(button);
                EXPECT_EQ(state, c.steps[i].second) << "poll " << i;
                // Nothing else is touched here, so the return value of poll must be 1 exactly when
                // this button's state moved.
                EXPECT_EQ(changed, state != previous ? 1 : 0) << "poll " << i;
                previous = state;
            }
        }
    }
}

TEST_F(InputTest, PhysicalLeftButtonCountsOnlyWhileActive)
{
    // Changes the physical key state without any button message. The poll argument tells whether
    // the window is active: with 0 the button is ignored, with 1 the same press is picked up.
    hostKeyStateOnEvent(VK_LBUTTON, 1);
    EXPECT_EQ(input->poll(0), 0);
    EXPECT_EQ(Input::buttonState(Input::ButtonLeft), 0);
    EXPECT_EQ(input->poll(1), 1);
    EXPECT_EQ(Input::buttonState(Input::ButtonLeft), 1);
    input->poll(1);
    EXPECT_EQ(Input::buttonState(Input::ButtonLeft), 2);
}

TEST_F(InputTest, FocusLossReleasesHeldButtonsAndKeys)
{
    buttonDown(Input::ButtonLeft);
    key(VK_CONTROL, 1);
    input->poll(1);
    input->poll(1);
    ASSERT_EQ(Input::buttonState(Input::ButtonLeft), 2);
    ASSERT_EQ(input->keyState(VK_CONTROL), 2);

    // What the backend does when the game window loses the focus.
    hostKeyStateReleaseAll();
    input->poll(0);
    // The button passes through released although no up handler ran, while the held key drops
    // straight to 0.
    EXPECT_EQ(Input::buttonState(Input::ButtonLeft), 3);
    EXPECT_EQ(input->keyState(VK_CONTROL), 0);
    for (int i = 0; i < 3; i++) {
        input->poll(0);
        EXPECT_EQ(Input::buttonState(Input::ButtonLeft), 0);
        EXPECT_EQ(input->keyState(VK_CONTROL), 0);
    }
}

TEST_F(InputTest, KeyStatesFollowTheKeyboardState)
{
    // Per poll: the key messages removed before it ('D' down, 'U' up), then the state.
    const ButtonCase cases[] = {
        {"held, then released", {{"D", 1}, {"", 2}, {"", 2}, {"U", 0}, {"", 0}}},
        {"down for one poll", {{"D", 1}, {"U", 3}, {"", 0}}},
        {"auto-repeat is no new press", {{"D", 1}, {"D", 2}, {"D", 2}}},
        {"tap inside one frame is not lost", {{"DU", 1}, {"", 3}, {"", 0}}},
        {"tap after a hold", {{"D", 1}, {"", 2}, {"U", 0}, {"DU", 1}, {"", 3}}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.what);
        hostKeyStateReset();
        delete input;
        input = new Input();
        for (size_t i = 0; i < c.steps.size(); i++) {
            for (char event : c.steps[i].first)
                key(VK_RETURN, event == 'D');
            input->poll(1);
            EXPECT_EQ(input->keyState(VK_RETURN), c.steps[i].second) << "poll " << i;
            // A key that got no message must stay up whatever happens to its neighbour.
            EXPECT_EQ(input->keyState(VK_SPACE), 0);
        }
    }
}

TEST_F(InputTest, OnlyButtonsAndKeysWakeAnIdlePoll)
{
    EXPECT_EQ(input->poll(1), 0);
    EXPECT_EQ(input->poll(1), 0);

    // Pointer and wheel traffic neither counts as a change for poll nor raises inputEvent.
    Input::onMouseMove(gameWindow, 0, MAKELPARAM(5, 6));
    EXPECT_EQ(input->poll(1), 0);
    wheel(120);
    EXPECT_EQ(input->poll(1), 0);
    EXPECT_EQ(Input::inputEvent(), 0u);

    key('A', 1);
    EXPECT_EQ(input->poll(1), 1);
    EXPECT_EQ(input->poll(1), 1);  // pressed, then held
    EXPECT_EQ(input->poll(1), 0);

    buttonDown(Input::ButtonRight);
    EXPECT_EQ(input->poll(1), 1);
}

TEST_F(InputTest, AButtonMessageRaisesInputEventForExactlyOnePoll)
{
    buttonDown(Input::ButtonMiddle);
    // The handler raises the flag at once, before any poll. The next poll keeps it up so that the
    // frame can see it, and the one after clears it.
    EXPECT_EQ(Input::inputEvent(), 1u);
    input->poll(1);
    EXPECT_EQ(Input::inputEvent(), 1u);
    input->poll(1);
    EXPECT_EQ(Input::inputEvent(), 0u);
    buttonUp(Input::ButtonMiddle);
    input->poll(1);
    EXPECT_EQ(Input::inputEvent(), 1u);
    input->poll(1);
    EXPECT_EQ(Input::inputEvent(), 0u);
}

TEST_F(InputTest, AWheelStepLastsOneWorkingFrame)
{
    EXPECT_FALSE(input->isWheel(0));
    EXPECT_FALSE(input->isWheel(1));

    // A positive delta is direction 0, a negative one direction 1. The step shows after
    // updateMouse has taken it and is gone after the following call.
    wheel(120);
    input->updateMouse();
    EXPECT_TRUE(input->isWheel(0));
    EXPECT_FALSE(input->isWheel(1));
    input->updateMouse();
    EXPECT_FALSE(input->isWheel(0));

    // However far it turned, one step; the last message sets the direction.
    wheel(120);
    wheel(-480);
    input->updateMouse();
    EXPECT_TRUE(input->isWheel(1));
    EXPECT_FALSE(input->isWheel(0));
    // 2 names no direction and stays false even while a step is showing.
    EXPECT_FALSE(input->isWheel(2));

    // A zero delta keeps the direction.
    wheel(-120);
    wheel(0);
    input->updateMouse();
    EXPECT_TRUE(input->isWheel(1));
    input->updateMouse();
    EXPECT_FALSE(input->isWheel(1));
}

TEST_F(InputTest, PointerPositionIsSigned)
{
    // Before the first mouse message the pointer reads as outside the client area.
    EXPECT_EQ(Input::mouseX(), -1);
    EXPECT_EQ(Input::mouseY(), -1);
    // -5 is packed as 0xFFFB; read as unsigned it would come back as 65531.
    Input::onMouseMove(gameWindow, 0, MAKELPARAM((WORD)(SHORT)-5, 599));
    EXPECT_EQ(Input::mouseX(), -5);
    EXPECT_EQ(Input::mouseY(), 599);
}

TEST_F(InputTest, PressesInsideTheClientAreaCaptureTheMouse)
{
    struct Case {
        int x;
        int y;
        int captured;
    };
    // The client area is 800 by 600 from SetUp, so 0 and 799 or 599 are inside, while 800, 600 and
    // -1 are outside.
    const Case cases[] = {
        {0, 0, 1},     {799, 599, 1}, {400, 300, 1}, {800, 300, 0},
        {400, 600, 0}, {-1, 300, 0},  {300, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        // Each case starts without a capture, so one found after the press can only come from that
        // press.
        ReleaseCapture();
        buttonDown(Input::ButtonLeft, (WORD)(SHORT)c.x, (WORD)(SHORT)c.y);
        EXPECT_EQ(GetCapture(), c.captured ? gameWindow : nullptr);
        buttonUp(Input::ButtonLeft);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(InputTest, CaptureLastsWhileAnyButtonIsDown)
{
    buttonDown(Input::ButtonLeft);
    buttonDown(Input::ButtonRight);
    // This release passes 0 as wParam, which claims that no button is down. The capture must
    // survive it, so the buttons still held cannot be taken from that value.
    buttonUp(Input::ButtonLeft);
    EXPECT_EQ(GetCapture(), gameWindow);
    buttonUp(Input::ButtonRight);
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
