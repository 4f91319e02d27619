/*
 * Feeds synthetic keyboard, mouse and window events into the headless host backend and checks the
 * Win32 messages and key states that come out. The fixture owns one focused window that records
 * what it receives. A test injects an event, then calls only(), which pumps the queue, expects
 * exactly one message of a kind and empties the record. Key, button and focus state carries over
 * from one event to the next within a test, so the order of the injected events matters.
 */
#include <gtest/gtest.h>

#include "host/backend/headless.h"
#include "host/win32/key_state.h"
#include "host/win32/win32.h"
#include "tests/support/host_fixture.h"
#include "tests/support/recording_window.h"

namespace {

// A captioned 800x600 client area placed at (100, 50) on the screen, so its
// client origin on the screen is (103, 76).
class InputPackingTest : public HostFixture {
protected:
    // The outer size of 806x629 leaves 800x600 for the client: 6 columns of border, and 29 rows of
    // caption and border. The move to (100, 50) keeps that size through SWP_NOSIZE.
    void SetUp() override
    {
        HostFixture::SetUp();
        window = new RecordingWindow(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 806, 629);
        SetWindowPos(window->hwnd(), nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(window->hwnd(), SW_SHOW);
        // Keys are injected with a null window, so the tests rely on this window having the focus.
        hostHeadlessFocus(window->hwnd(), 1);
        // Showing, moving and activating the window may leave messages behind. They are pumped and
        // dropped here so that a test counts its own events alone.
        window->pumpAll();
        window->clear();
    }
    void TearDown() override
    {
        // The window goes before the host state of the base fixture, the reverse of SetUp.
        delete window;
        HostFixture::TearDown();
    }

    // The one message of that kind that the last events produced.
    RecordedMessage only(UINT message)
    {
        // clear() drops messages of other kinds too, so two calls after one event cannot check two
        // kinds. With no match the expectation fails and a blank message is returned, which lets
        // the test carry on without indexing an empty vector.
        window->pumpAll();
        std::vector<RecordedMessage> found = window->messagesOf(message);
        EXPECT_EQ(found.size(), 1u) << std::hex << message;
        window->clear();
        return found.empty() ? RecordedMessage{} : found[0];
    }

    RecordingWindow* window = nullptr;
};

// Left and right modifiers arrive under the generic code, and Keypad Enter shares VK_RETURN with
// Return. Alt is expected as WM_KEYDOWN, not WM_SYSKEYDOWN. Each key is released before the next
// is pressed, so no modifier stays down for a later row.
TEST_F(InputPackingTest, KeysArriveWithTheirVirtualKeyCodes)
{
    struct Case {
        const char* name;
        UINT vk;
    };
    const Case cases[] = {
        {"A", 'A'},           {"Z", 'Z'},           {"0", '0'},           {"9", '9'},
        {"Escape", VK_ESCAPE}, {"Return", VK_RETURN}, {"Keypad Enter", VK_RETURN},
        {"Space", VK_SPACE},  {"Tab", VK_TAB},      {"Backspace", VK_BACK},
        {"F1", VK_F1},        {"F8", VK_F8},        {"F12", VK_F12},
        {"Left", VK_LEFT},    {"Up", VK_UP},        {"Right", VK_RIGHT},  {"Down", VK_DOWN},
        {"Home", VK_HOME},    {"End", VK_END},      {"PageUp", VK_PRIOR}, {"PageDown", VK_NEXT},
        {"Insert", VK_INSERT}, {"Delete", VK_DELETE},
        {"Left Shift", VK_SHIFT}, {"Right Shift", VK_SHIFT}, {"Left Ctrl", VK_CONTROL},
        {"Right Ctrl", VK_CONTROL}, {"Left Alt", VK_MENU}, {"Right Alt", VK_MENU},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(hostHeadlessKey(nullptr, c.name, 1, 0), 1) << c.name;
        EXPECT_EQ(only(WM_KEYDOWN).wParam, c.vk) << c.name;
        ASSERT_EQ(hostHeadlessKey(nullptr, c.name, 0, 0), 1) << c.name;
        EXPECT_EQ(only(WM_KEYUP).wParam, c.vk) << c.name;
    }
    // A return of 0 means the name led to no key event; the known names above return 1.
    EXPECT_EQ(hostHeadlessKey(nullptr, "Menu", 1, 0), 0) << "no virtual key here: dropped";
    EXPECT_EQ(hostHeadlessKey(nullptr, "no such key", 1, 0), 0);
}

TEST_F(InputPackingTest, KeyParameterCarriesRepeatCountAndPreviousState)
{
    struct Step {
        int down;
        int repeat;
        UINT message;
        LPARAM lParam;
    };
    // The low word is the repeat count, 1 in each step. Bit 30 says the key was down before and
    // bit 31 that it is being released: a first press gives 0x00000001, an auto-repeat adds bit
    // 30, and a release sets both, giving 0xC0000001. The scan code bits stay zero. The steps
    // build on each other and must run in this order.
    const Step steps[] = {
        {1, 0, WM_KEYDOWN, 0x00000001},
        {1, 1, WM_KEYDOWN, 0x40000001},
        {0, 0, WM_KEYUP, (LPARAM)0xC0000001u},
    };
    for (const Step& step : steps) {
        hostHeadlessKey(nullptr, "Escape", step.down, step.repeat);
        EXPECT_EQ(only(step.message).lParam, step.lParam) << step.down << step.repeat;
    }
}

// Code that asks for VK_CONTROL and code that asks for VK_RCONTROL must both see the key, while
// the left side stays up. The release has to clear the generic key again.
TEST_F(InputPackingTest, ModifierKeysSetBothTheGenericAndTheSideKey)
{
    hostHeadlessKey(nullptr, "Right Ctrl", 1, 0);
    EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_RCONTROL) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LCONTROL) & 0x8000, 0);
    hostHeadlessKey(nullptr, "Right Ctrl", 0, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
}

TEST_F(InputPackingTest, MouseMovePacksSignedClientCoordinates)
{
    struct Case {
        int x, y;
        WORD low, high;
    };
    // Each coordinate goes into a signed 16-bit half of lParam, so -5 becomes 0xFFFB. Plain
    // truncation would turn 40000 into -25536 and throw the pointer to the other side; holding it
    // at the limit gives 32767, or 0x7FFF.
    const Case cases[] = {
        {0, 0, 0, 0},
        {799, 599, 799, 599},
        {-5, -1, 0xFFFB, 0xFFFF},      // a captured pointer left of and above the window
        {40000, -40000, 0x7FFF, 0x8000},  // beyond 16 bits: held at the limits
    };
    for (const Case& c : cases) {
        hostHeadlessMouseMove(window->hwnd(), c.x, c.y);
        RecordedMessage move = only(WM_MOUSEMOVE);
        EXPECT_EQ(LOWORD(move.lParam), c.low) << c.x;
        EXPECT_EQ(HIWORD(move.lParam), c.high) << c.y;
        // GET_X_LPARAM sign-extends, so 0xFFFB reads back as -5, where LOWORD gives 65531.
        EXPECT_EQ(GET_X_LPARAM(move.lParam), (SHORT)c.low);
    }
}

// wParam describes the state after the event: a press includes its own button, a release leaves it
// out. The steps share one running state, so moving or removing one changes the masks expected
// after it.
TEST_F(InputPackingTest, ButtonMessagesCarryTheButtonsHeldAndTheModifiers)
{
    HWND hwnd = window->hwnd();
    hostHeadlessMouseButton(hwnd, VK_LBUTTON, 1, 10, 20);
    RecordedMessage leftDown = only(WM_LBUTTONDOWN);
    EXPECT_EQ(leftDown.wParam, (WPARAM)MK_LBUTTON);
    EXPECT_EQ(leftDown.lParam, MAKELPARAM(10, 20));

    // Shift comes from the keyboard events, not from an argument of the mouse call, so this key
    // press must precede the buttons that are to report MK_SHIFT.
    hostHeadlessKey(nullptr, "Left Shift", 1, 0);
    hostHeadlessMouseButton(hwnd, VK_RBUTTON, 1, 11, 21);
    EXPECT_EQ(only(WM_RBUTTONDOWN).wParam, (WPARAM)(MK_LBUTTON | MK_RBUTTON | MK_SHIFT));
    hostHeadlessMouseMove(hwnd, 12, 22);
    EXPECT_EQ(only(WM_MOUSEMOVE).wParam, (WPARAM)(MK_LBUTTON | MK_RBUTTON | MK_SHIFT));
    hostHeadlessMouseButton(hwnd, VK_LBUTTON, 0, 12, 22);
    EXPECT_EQ(only(WM_LBUTTONUP).wParam, (WPARAM)(MK_RBUTTON | MK_SHIFT)) << "without its own";
    hostHeadlessKey(nullptr, "Left Shift", 0, 0);
    hostHeadlessMouseButton(hwnd, VK_RBUTTON, 0, 12, 22);
    EXPECT_EQ(only(WM_RBUTTONUP).wParam, (WPARAM)0);
    hostHeadlessMouseButton(hwnd, VK_MBUTTON, 1, 1, 1);
    EXPECT_EQ(only(WM_MBUTTONDOWN).wParam, (WPARAM)MK_MBUTTON);
    hostHeadlessMouseButton(hwnd, VK_MBUTTON, 0, 1, 1);
    EXPECT_EQ(only(WM_MBUTTONUP).wParam, (WPARAM)0);
}

// Both presses hit the same point with no delay between them, which would count as a double click
// where those are reported. The messages are counted directly because only() accepts just one of a
// kind.
TEST_F(InputPackingTest, FastSecondPressIsAPressNotADoubleClick)
{
    for (int i = 0; i < 2; ++i) {
        hostHeadlessMouseButton(window->hwnd(), VK_LBUTTON, 1, 5, 5);
        hostHeadlessMouseButton(window->hwnd(), VK_LBUTTON, 0, 5, 5);
    }
    window->pumpAll();
    EXPECT_EQ(window->messagesOf(WM_LBUTTONDOWN).size(), 2u);
    EXPECT_EQ(window->messagesOf(WM_LBUTTONUP).size(), 2u);
    EXPECT_EQ(window->messagesOf(WM_LBUTTONDBLCLK).size(), 0u);
}

TEST_F(InputPackingTest, WheelCarriesSignedNotchesAndScreenCoordinates)
{
    struct Case {
        int steps;
        SHORT delta;
    };
    // One notch is 120 in the high word of wParam, signed by direction, and several notches are
    // added up in one message: 3 steps give 360.
    const Case cases[] = {{1, 120}, {-1, -120}, {3, 360}};
    for (const Case& c : cases) {
        hostHeadlessMouseWheel(window->hwnd(), c.steps, 10, 20);
        RecordedMessage wheel = only(WM_MOUSEWHEEL);
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel.wParam), c.delta) << c.steps;
        EXPECT_EQ(LOWORD(wheel.wParam), 0);
        // The client point (10, 20) is offset by the client origin on the screen, (103, 76), which
        // gives (113, 96). Other mouse messages keep client coordinates.
        EXPECT_EQ(GET_X_LPARAM(wheel.lParam), 113) << "screen, not client";
        EXPECT_EQ(GET_Y_LPARAM(wheel.lParam), 96);
    }
}

TEST_F(InputPackingTest, FocusSendsActivateAndLosingItReleasesEverything)
{
    hostHeadlessKey(nullptr, "Left Ctrl", 1, 0);
    hostHeadlessMouseButton(window->hwnd(), VK_LBUTTON, 1, 5, 5);
    // In Win32, GetKeyboardState follows the messages already taken from the queue, so the queue
    // is pumped before the snapshot. The assertion proves that Ctrl was down, without which the
    // later check for a released Ctrl would prove nothing.
    window->pumpAll();
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    ASSERT_NE(keys[VK_CONTROL] & 0x80, 0);
    window->clear();

    hostHeadlessFocus(window->hwnd(), 0);
    EXPECT_EQ(LOWORD(only(WM_ACTIVATE).wParam), WA_INACTIVE);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    GetKeyboardState(keys);
    EXPECT_EQ(keys[VK_CONTROL] & 0x80, 0) << "a held Ctrl would click every frame";
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
    // No button-up event was injected, so a wParam of zero shows that losing the focus itself
    // cleared the held button.
    hostHeadlessMouseMove(window->hwnd(), 6, 6);
    EXPECT_EQ(only(WM_MOUSEMOVE).wParam, (WPARAM)0) << "no button is held any more";

    hostHeadlessFocus(window->hwnd(), 1);
    hostHeadlessFocus(window->hwnd(), 1);
    EXPECT_EQ(LOWORD(only(WM_ACTIVATE).wParam), WA_ACTIVE) << "a repeated gain is told once";
    EXPECT_EQ(GetActiveWindow(), window->hwnd());
}

TEST_F(InputPackingTest, ExposeAsksForAPaintAndTheCloseButtonSendsClose)
{
    hostHeadlessExpose(window->hwnd());
    only(WM_PAINT);
    // The handle is kept in a local so that IsWindow can be asked about it once the close message
    // has been handled.
    HWND hwnd = window->hwnd();
    hostHeadlessCloseButton(hwnd);
    only(WM_CLOSE);
    EXPECT_FALSE(IsWindow(hwnd)) << "the default procedure destroys on WM_CLOSE";
}

TEST_F(InputPackingTest, FullScreenMapsScreenPositionsBackToClientPixels)
{
    // An 800x600 client on the 1920x1080 desktop: the frame is shown 1440x1080
    // from x = 240.
    SetWindowLongA(window->hwnd(), GWL_STYLE, (LONG)WS_POPUP);
    // With WS_POPUP there is no caption or border, so the client covers the same 800x600 as the
    // window and its origin is the screen's.
    SetWindowPos(window->hwnd(), nullptr, 0, 0, 800, 600, SWP_NOZORDER);
    DEVMODEA mode = {};
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = 800;
    mode.dmPelsHeight = 600;
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    struct Case {
        int screenX, screenY, clientX, clientY;
    };
    // The bars beside the picture are the frame's edges: the pointer of a
    // real full screen never leaves the frame.
    const Case cases[] = {{240, 0, 0, 0}, {1679, 1079, 799, 599}, {960, 540, 400, 300},
                          {100, 540, 0, 300}, {0, 0, 0, 0}, {1919, 1079, 799, 599}, {1800, 20, 799, 11}};
    for (const Case& c : cases) {
        hostHeadlessMouseButton(window->hwnd(), VK_LBUTTON, 1, c.screenX, c.screenY);
        RecordedMessage down = only(WM_LBUTTONDOWN);
        EXPECT_EQ(GET_X_LPARAM(down.lParam), c.clientX) << c.screenX;
        EXPECT_EQ(GET_Y_LPARAM(down.lParam), c.clientY) << c.screenY;
        // The button is released and the record emptied so that the next row starts with a fresh
        // press.
        hostHeadlessMouseButton(window->hwnd(), VK_LBUTTON, 0, c.screenX, c.screenY);
        window->pumpAll();
        window->clear();
    }
}

TEST_F(InputPackingTest, OnAFiveByFourScreenTheBarAboveThePictureIsTheFramesTopRow)
{
    // 800x600 on 1280x1024: the frame is shown 1280x960 from y = 32.
    hostHeadlessSetDesktopMode({1280, 1024, 32, 60});
    SetWindowLongA(window->hwnd(), GWL_STYLE, (LONG)WS_POPUP);
    SetWindowPos(window->hwnd(), nullptr, 0, 0, 800, 600, SWP_NOZORDER);
    DEVMODEA mode = {};
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = 800;
    mode.dmPelsHeight = 600;
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    const struct {
        int screenX, screenY, clientX, clientY;
    } cases[] = {{640, 0, 400, 0}, {640, 32, 400, 0}, {640, 48, 400, 10}, {640, 1023, 400, 599}};
    for (const auto& c : cases) {
        hostHeadlessMouseMove(window->hwnd(), c.screenX, c.screenY);
        RecordedMessage move = only(WM_MOUSEMOVE);
        EXPECT_EQ(GET_X_LPARAM(move.lParam), c.clientX) << c.screenY;
        EXPECT_EQ(GET_Y_LPARAM(move.lParam), c.clientY) << c.screenY;
    }
}

TEST_F(InputPackingTest, AResizedWindowMapsItsViewBackToClientPixels)
{
    // The 800x600 client shown in a 1200x500 view: 666x500 from x = 267.
    hostHeadlessResizeView(window->hwnd(), 1200, 500);
    struct Case {
        int viewX, viewY, clientX, clientY;
    };
    // Unlike full screen, a window does not hold positions at the edges, as the pointer may really
    // be outside the client. Results round down: view x 100 gives -167 * 800 / 666 = -200.75,
    // hence -201, and 1199 gives 1119, beyond the client's 800.
    const Case cases[] = {{267, 0, 0, 0}, {600, 250, 400, 300}, {932, 499, 798, 598}, {100, 250, -201, 300},
                          {1199, 0, 1119, 0}};
    for (const Case& c : cases) {
        hostHeadlessMouseMove(window->hwnd(), c.viewX, c.viewY);
        RecordedMessage move = only(WM_MOUSEMOVE);
        EXPECT_EQ(GET_X_LPARAM(move.lParam), c.clientX) << c.viewX;
        EXPECT_EQ(GET_Y_LPARAM(move.lParam), c.clientY) << c.viewY;
    }
    // Back at the client's size, positions are client pixels again.
    hostHeadlessResizeView(window->hwnd(), 0, 0);
    hostHeadlessMouseMove(window->hwnd(), 600, 250);
    RecordedMessage move = only(WM_MOUSEMOVE);
    EXPECT_EQ(GET_X_LPARAM(move.lParam), 600);
    EXPECT_EQ(GET_Y_LPARAM(move.lParam), 250);
}

} // namespace
