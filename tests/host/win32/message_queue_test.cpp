/*
 * Checks the order in which messages leave the queue and the state that changes as they do. Posted
 * messages come out in posting order, while WM_QUIT and WM_PAINT wait until those are gone. Some
 * tests take messages with nextRemoved, which dispatches nothing; others pump them through a
 * RecordingWindow and read its log. Clearing that log does not touch the queue, so messages posted
 * before the clear are still delivered.
 */
#include <gtest/gtest.h>

#include "host/backend/headless.h"
#include "host/win32/key_state.h"
#include "host/win32/win32.h"
#include "tests/support/host_fixture.h"
#include "tests/support/recording_window.h"

namespace {

class MessageQueueTest : public HostFixture {};

// Takes one message without dispatching it, so no window procedure runs and a due paint is not
// validated. WM_NULL means that the queue had nothing to give.
UINT nextRemoved()
{
    MSG msg = {};
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        return WM_NULL;
    return msg.message;
}

TEST_F(MessageQueueTest, PostedMessagesComeOutInOrderOneAtATimeThenQuitLast)
{
    RecordingWindow window;
    PostMessageA(window.hwnd(), WM_USER + 1, 0, 0);
    // Posted between two messages to show that the quit waits for the later one as well. Its exit
    // code, 3, arrives in wParam.
    PostQuitMessage(3);
    PostMessageA(window.hwnd(), WM_USER + 2, 0, 0);

    EXPECT_EQ(nextRemoved(), (UINT)WM_USER + 1);
    EXPECT_EQ(nextRemoved(), (UINT)WM_USER + 2);
    MSG quit = {};
    ASSERT_TRUE(PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(quit.message, (UINT)WM_QUIT);
    EXPECT_EQ(quit.wParam, 3u);
    EXPECT_EQ(nextRemoved(), (UINT)WM_NULL);  // the quit was taken once
}

TEST_F(MessageQueueTest, NoRemoveLeavesTheMessageAndEmptyQueueReportsNothing)
{
    RecordingWindow window;
    MSG msg = {};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    PostMessageA(window.hwnd(), WM_USER, 7, 9);
    // Only looks at the message: the next call must still find it, and the one after that must
    // not.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, window.hwnd());
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(msg.lParam, 9);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, DispatchReachesTheClassProcedureAndPostingToADeadWindowFails)
{
    RecordingWindow window;
    PostMessageA(window.hwnd(), WM_USER, 1, 2);
    window.clear();
    EXPECT_EQ(window.pumpAll(), 1);
    ASSERT_EQ(window.messagesOf(WM_USER).size(), 1u);
    EXPECT_EQ(window.messagesOf(WM_USER)[0].lParam, 2);

    // The handle value is kept to show that a stale one fails quietly: posting returns false and
    // sending returns 0.
    HWND dead = window.hwnd();
    DestroyWindow(dead);
    EXPECT_FALSE(PostMessageA(dead, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(dead, WM_USER, 0, 0), 0);
}

TEST_F(MessageQueueTest, PaintComesOnceAfterPostedMessagesUntilValidated)
{
    RecordingWindow window;
    ShowWindow(window.hwnd(), SW_SHOW);
    window.pumpAll();  // the first paint after showing
    PostMessageA(window.hwnd(), WM_USER, 0, 0);
    // Invalidating twice leaves one paint due, so the single BeginPaint further down settles both.
    InvalidateRect(window.hwnd(), nullptr, FALSE);
    InvalidateRect(window.hwnd(), nullptr, FALSE);

    EXPECT_EQ(nextRemoved(), (UINT)WM_USER);
    // A removed WM_PAINT stays due until the window is validated.
    EXPECT_EQ(nextRemoved(), (UINT)WM_PAINT);
    EXPECT_EQ(nextRemoved(), (UINT)WM_PAINT);
    PAINTSTRUCT paint;
    // BeginPaint is what validates the window. Without it the next call would return WM_PAINT
    // again.
    BeginPaint(window.hwnd(), &paint);
    EndPaint(window.hwnd(), &paint);
    EXPECT_EQ(nextRemoved(), (UINT)WM_NULL);
}

TEST_F(MessageQueueTest, HiddenWindowGetsNoPaintAndShowingAsksForOne)
{
    RecordingWindow window;
    // The window has not been shown yet, so invalidating it must not bring a paint.
    InvalidateRect(window.hwnd(), nullptr, FALSE);
    EXPECT_EQ(nextRemoved(), (UINT)WM_NULL);
    ShowWindow(window.hwnd(), SW_SHOW);
    window.clear();
    window.pumpAll();
    // Exactly one paint, although the window was both invalidated while hidden and then shown.
    EXPECT_EQ(window.messagesOf(WM_PAINT).size(), 1u);
}

TEST_F(MessageQueueTest, QuitIsNotReturnedWhileAWindowFilterIsGiven)
{
    RecordingWindow window;
    PostQuitMessage(0);
    MSG msg = {};
    // The quit belongs to no window, so a call that filters by window skips it and leaves it for
    // the next call without a filter.
    EXPECT_FALSE(PeekMessageA(&msg, window.hwnd(), 0, 0, PM_REMOVE));
    EXPECT_EQ(nextRemoved(), (UINT)WM_QUIT);
}

TEST_F(MessageQueueTest, DefaultProcedureDestroysOnCloseAndTheProcedureSeesDestroy)
{
    RecordingWindow window;
    HWND hwnd = window.hwnd();
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    window.clear();
    // The posted WM_CLOSE goes through the default procedure, which destroys the window, and
    // WM_DESTROY reaches the window's procedure during that call.
    window.pumpAll();
    EXPECT_FALSE(IsWindow(hwnd));
    ASSERT_EQ(window.messagesOf(WM_DESTROY).size(), 1u);
    EXPECT_EQ(window.messagesOf(WM_DESTROY)[0].hwnd, hwnd);
    EXPECT_EQ(DefWindowProcA(hwnd, WM_USER, 0, 0), 0);
}

TEST_F(MessageQueueTest, ConsecutiveMouseMovesMergeIntoTheLatest)
{
    RecordingWindow window;
    // The move to (1, 1) is replaced by the one to (2, 2). The button press then separates it from
    // (3, 3), so two moves remain.
    PostMessageA(window.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    PostMessageA(window.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    PostMessageA(window.hwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    PostMessageA(window.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    window.clear();
    window.pumpAll();
    std::vector<RecordedMessage> moves = window.messagesOf(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);  // a button message between two moves keeps both
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(2, 2));
    EXPECT_EQ(moves[1].lParam, MAKELPARAM(3, 3));
}

TEST_F(MessageQueueTest, KeyboardStateFollowsMessagesAsTheyAreRemoved)
{
    RecordingWindow window;
    hostHeadlessFocus(window.hwnd(), 1);
    // Empties the queue of what the focus change brought, so that the key is the only input in
    // question.
    window.pumpAll();
    ASSERT_EQ(hostHeadlessKey(window.hwnd(), "Return", 1, 0), 1);
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // Two views of one key: GetKeyboardState changes only when the key message is removed,
    // GetAsyncKeyState as soon as the key goes down.
    EXPECT_EQ(keys[VK_RETURN] & 0x80, 0) << "still queued";
    EXPECT_NE(GetAsyncKeyState(VK_RETURN) & 0x8000, 0) << "physically down at once";
    window.pumpAll();
    GetKeyboardState(keys);
    EXPECT_NE(keys[VK_RETURN] & 0x80, 0);
}

// A procedure that shows a box and pumps messages while it handles WM_PAINT,
// as a modal loop does: the outer dispatch must come out intact.
LRESULT reenteringProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Lets only the outermost WM_PAINT open the box. A paint dispatched by the inner loop goes to
    // the default procedure instead of starting another box.
    static int depth = 0;
    if (message == WM_PAINT && depth == 0) {
        ++depth;
        MessageBoxA(hwnd, "inner", "box", MB_OK);
        // Posted messages come before a paint that is still due, so the inner loop takes this one
        // first and destroys the window while its WM_PAINT is still being handled.
        PostMessageA(hwnd, WM_USER + 5, 0, 0);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        --depth;
        return 0;
    }
    if (message == WM_USER + 5)
        DestroyWindow(hwnd);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(MessageQueueTest, ProcedureMayReenterTheLoopAndDestroyItsWindowMeanwhile)
{
    WNDCLASSEXA wc = {};
    wc.lpfnWndProc = reenteringProc;
    wc.lpszClassName = "reentering";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    HWND hwnd = CreateWindowExA(0, "reentering", "t", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // Queued before the dispatch, because the box opens inside DispatchMessageA.
    hostHeadlessQueueBoxAnswer(IDOK);
    MSG msg;
    // WS_VISIBLE makes a paint due without a call to ShowWindow.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(msg.message, (UINT)WM_PAINT);
    DispatchMessageA(&msg);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(hostHeadlessBoxCount(), 1);
    // The paint was never validated, but it must not outlive the destroyed window.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

} // namespace
