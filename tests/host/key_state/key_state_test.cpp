/*
 * Tests two separate records of what is held down. Messages a program takes from its queue feed
 * the one read by `GetKeyboardState`; events from the backend feed the one read by
 * `GetAsyncKeyState`. Both are global, so `KeyStateTest` resets them before and after each test.
 * In both, generic Control stays down while either side is held. The mouse capture is tested here
 * too, as releasing all keys also drops it.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "host/win32/key_state.h"
#include "host/win32/virtual_keys.h"

namespace {

MSG message(UINT id, WPARAM wParam, LPARAM lParam = 0)
{
    MSG msg = {};
    msg.message = id;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
}

// `vk` indexes the 256-byte table directly, so it must be 0 to 255.
BYTE keyboardByte(int vk)
{
    BYTE state[256];
    EXPECT_TRUE(GetKeyboardState(state));
    return state[vk];
}

class KeyStateTest : public testing::Test {
protected:
    void SetUp() override { hostKeyStateReset(); }
    void TearDown() override { hostKeyStateReset(); }
    void feed(std::initializer_list<MSG> messages)
    {
        for (const MSG& msg : messages)
            hostKeyStateOnMessage(msg);
    }
};

// Bit 24 of a key message's `lParam` marks an extended key, which is how right Control differs
// from left.
const LPARAM extendedKey = (LPARAM)1 << 24;
// Bits 16 to 23 carry the scan code; right Shift is told by its code 0x36, as it has no extended
// flag.
const LPARAM rightShiftScan = (LPARAM)0x36 << 16;

TEST_F(KeyStateTest, RemovedMessagesSetTheKeyboardState)
{
    struct Case {
        const char* what;
        std::initializer_list<MSG> messages;
        int vk;
        BYTE expected;
    };
    // Bit 0x80 means down and bit 0x01 flips on each fresh press. Pressing, releasing and pressing
    // 'A' gives 0x81, 0x01, 0x80, while a second down without an up stays at 0x81. Pressing the
    // second Control side does not flip the generic code, which was down already, so it ends at
    // 0x01 rather than 0x00.
    const Case cases[] = {
        {"key down", {message(WM_KEYDOWN, 'A')}, 'A', 0x81},
        {"key released", {message(WM_KEYDOWN, 'A'), message(WM_KEYUP, 'A')}, 'A', 0x01},
        {"second press toggles back",
         {message(WM_KEYDOWN, 'A'), message(WM_KEYUP, 'A'), message(WM_KEYDOWN, 'A')}, 'A', 0x80},
        {"auto-repeat does not toggle", {message(WM_KEYDOWN, 'A'), message(WM_KEYDOWN, 'A')}, 'A', 0x81},
        {"other keys untouched", {message(WM_KEYDOWN, 'A')}, 'B', 0x00},
        {"alt combination", {message(WM_SYSKEYDOWN, VK_MENU)}, VK_MENU, 0x81},
        {"left control side", {message(WM_KEYDOWN, VK_CONTROL)}, VK_LCONTROL, 0x81},
        {"right control side", {message(WM_KEYDOWN, VK_CONTROL, extendedKey)}, VK_RCONTROL, 0x81},
        {"right shift side", {message(WM_KEYDOWN, VK_SHIFT, rightShiftScan)}, VK_RSHIFT, 0x81},
        {"control held while one side is",
         {message(WM_KEYDOWN, VK_CONTROL), message(WM_KEYDOWN, VK_CONTROL, extendedKey),
          message(WM_KEYUP, VK_CONTROL)},
         VK_CONTROL, 0x81},
        {"control up with both sides",
         {message(WM_KEYDOWN, VK_CONTROL), message(WM_KEYDOWN, VK_CONTROL, extendedKey),
          message(WM_KEYUP, VK_CONTROL), message(WM_KEYUP, VK_CONTROL, extendedKey)},
         VK_CONTROL, 0x01},
        {"left button", {message(WM_LBUTTONDOWN, MK_LBUTTON)}, VK_LBUTTON, 0x81},
        {"left double click is a press", {message(WM_LBUTTONDBLCLK, MK_LBUTTON)}, VK_LBUTTON, 0x81},
        {"right button released",
         {message(WM_RBUTTONDOWN, MK_RBUTTON), message(WM_RBUTTONUP, 0)}, VK_RBUTTON, 0x01},
        {"middle button", {message(WM_MBUTTONDOWN, MK_MBUTTON)}, VK_MBUTTON, 0x81},
        {"mouse move changes nothing", {message(WM_MOUSEMOVE, MK_LBUTTON)}, VK_LBUTTON, 0x00},
        {"focus loss releases, keeps the toggle",
         {message(WM_KEYDOWN, VK_CONTROL), message(WM_ACTIVATE, WA_INACTIVE)}, VK_CONTROL, 0x01},
        {"activation keeps keys", {message(WM_KEYDOWN, 'A'), message(WM_ACTIVATE, WA_ACTIVE)}, 'A', 0x81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases press 'A', and a toggle left by one would change the next.
        hostKeyStateReset();
        feed(c.messages);
        EXPECT_EQ(keyboardByte(c.vk), c.expected);
    }
}

TEST_F(KeyStateTest, PhysicalStateReportsDownAndPressesSinceTheLastRead)
{
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    hostKeyStateOnEvent(VK_LBUTTON, 1);
    // 0x8000 is down now and 0x0001 a press since the last read, which the read clears. The cast
    // is needed since the result is a signed 16-bit value and would compare as negative.
    EXPECT_EQ((WORD)GetAsyncKeyState(VK_LBUTTON), 0x8001);
    EXPECT_EQ((WORD)GetAsyncKeyState(VK_LBUTTON), 0x8000);
    hostKeyStateOnEvent(VK_LBUTTON, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    // A press and release between two reads still shows as a press.
    hostKeyStateOnEvent(VK_RETURN, 1);
    hostKeyStateOnEvent(VK_RETURN, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 1);
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
    // Either side of Control holds the generic code; the backend reports the
    // generic code, then the side.
    const std::pair<int, int> control[] = {{VK_CONTROL, 1}, {VK_LCONTROL, 1}, {VK_CONTROL, 1},
                                           {VK_RCONTROL, 1}, {VK_CONTROL, 0}, {VK_LCONTROL, 0}};
    for (const auto& [vk, down] : control)
        hostKeyStateOnEvent(vk, down);
    // Right Control is still held, so the generic code stays down although its latest report was a
    // release.
    EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(VK_LCONTROL) & 0x8000);
    hostKeyStateOnEvent(VK_CONTROL, 0);
    // The generic release came first, while the right side was still down, so this event has to
    // let go of both.
    hostKeyStateOnEvent(VK_RCONTROL, 0);
    EXPECT_FALSE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
}

TEST_F(KeyStateTest, PhysicalAndMessageStatesAreSeparate)
{
    hostKeyStateOnEvent('A', 1);
    EXPECT_EQ(keyboardByte('A'), 0x00);
    hostKeyStateOnMessage(message(WM_KEYDOWN, 'B'));
    EXPECT_EQ(GetAsyncKeyState('B'), 0);
}

TEST_F(KeyStateTest, ReleaseAllLetsGoOfEveryKeyButtonAndTheCapture)
{
    HWND window = reinterpret_cast<HWND>(0x1000);
    hostKeyStateOnEvent(VK_CONTROL, 1);
    hostKeyStateOnEvent(VK_LBUTTON, 1);
    feed({message(WM_KEYDOWN, VK_CONTROL), message(WM_LBUTTONDOWN, MK_LBUTTON)});
    SetCapture(window);
    hostKeyStateReleaseAll();
    // Exactly 0, so the press recorded above and not yet read is dropped as well.
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    BYTE state[256];
    ASSERT_TRUE(GetKeyboardState(state));
    for (int vk = 0; vk < 256; vk++)
        EXPECT_EQ(state[vk] & 0x80, 0) << "vk " << vk;
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(KeyStateTest, CaptureBelongsToOneWindowAtATime)
{
    // Made-up handles are enough: the capture calls take them without a real window behind them.
    HWND first = reinterpret_cast<HWND>(0x1000);
    HWND second = reinterpret_cast<HWND>(0x2000);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SetCapture(first), nullptr);
    EXPECT_EQ(SetCapture(second), first);
    EXPECT_EQ(GetCapture(), second);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(KeyStateTest, CodesOutsideTheTableAreIgnored)
{
    // 0x1FF cut to one byte would be 0xFF, so that entry is checked below to show that the code is
    // dropped, not masked.
    hostKeyStateOnEvent(0x1FF, 1);
    hostKeyStateOnMessage(message(WM_KEYDOWN, 0x1FF));
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(256), 0);
    EXPECT_EQ(GetAsyncKeyState(0xFF), 0);
    EXPECT_EQ(keyboardByte(0xFF), 0x00);
    EXPECT_FALSE(GetKeyboardState(nullptr));
}

} // namespace
