/*
 * Checks the host's window calls against Win32 behaviour: creation, styles, sizes, visibility,
 * handles, parents, lookup and painting. The creation tests register a class of their own, whose
 * procedure answers WM_CREATE from createResult and leaves what it saw in createSeen. The other
 * tests mostly use RecordingWindow, whose log shows which messages arrived and in what order.
 * Where the Win32 calls don't tell enough, hostHeadlessWindowState gives the backend's view of the
 * window.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/backend/headless.h"
#include "host/win32/win32.h"
#include "tests/support/host_fixture.h"
#include "tests/support/recording_window.h"

namespace {

class WindowsTest : public HostFixture {};

// What creationProc saw during WM_CREATE, copied out because the CREATESTRUCTA is only valid while
// that message is handled.
struct CreateSeen {
    LPVOID param;
    int width;
    int height;
    int visibleDuringCreate;
};
CreateSeen createSeen;
// The answer to WM_CREATE: 0 lets the creation go on, -1 refuses it. It is a global that outlives
// a test, so each creation test sets it before creating a window.
LRESULT createResult;

// Handles WM_CREATE alone and passes the rest to DefWindowProcA. The visible bit is read inside
// the message, since after CreateWindowExA returns it could no longer show the order of creating
// and showing.
LRESULT creationProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        createSeen = CreateSeen{create->lpCreateParams, create->cx, create->cy,
                                (GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE) != 0};
        return createResult;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Returns 0 when the class can't be registered, as on a second call within one test.
ATOM registerCreationClass()
{
    WNDCLASSEXA wc = {};
    wc.cbSize = 48;
    wc.style = CS_CLASSDC | CS_DBLCLKS;
    wc.lpfnWndProc = creationProc;
    wc.lpszClassName = "Creation Class";
    return RegisterClassExA(&wc);
}

TEST_F(WindowsTest, CreationSendsCreateWithTheParameterBeforeTheWindowIsShown)
{
    ASSERT_NE(registerCreationClass(), 0);
    createResult = 0;
    int owner = 0;
    // The class was registered as "Creation Class"; the lower-case name here also checks that the
    // lookup ignores case. The address of a local serves as a unique parameter to recognise in
    // createSeen.
    HWND hwnd = CreateWindowExA(0, "creation class", "Title", WS_POPUP | WS_VISIBLE, 5, 6, 320, 200,
                                nullptr, nullptr, nullptr, &owner);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(createSeen.param, &owner);
    EXPECT_EQ(createSeen.width, 320);
    EXPECT_EQ(createSeen.height, 200);
    // WS_VISIBLE was asked for, yet it must not be set while WM_CREATE runs; the state read below
    // shows the window visible afterwards.
    EXPECT_EQ(createSeen.visibleDuringCreate, 0);
    HostWindowState state;
    ASSERT_TRUE(hostHeadlessWindowState(hwnd, &state));
    EXPECT_EQ(state.visible, 1);
    EXPECT_EQ(state.x, 5);
    EXPECT_EQ(state.y, 6);
}

TEST_F(WindowsTest, CreationFailsForRefusedCreateUnknownClassAndTheSwitches)
{
    ASSERT_NE(registerCreationClass(), 0);
    EXPECT_EQ(registerCreationClass(), 0) << "a class is registered once";
    createResult = -1;
    EXPECT_EQ(CreateWindowExA(0, "Creation Class", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    // Accept creation again, so that the failures below come from the unknown class and the
    // switch, not from a refused WM_CREATE.
    createResult = 0;
    EXPECT_EQ(CreateWindowExA(0, "no such class", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    hostHeadlessFailCreateWindow(1);
    EXPECT_EQ(CreateWindowExA(0, "Creation Class", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    hostHeadlessFailRegisterClass(1);
    WNDCLASSEXA wc = {};
    wc.lpfnWndProc = creationProc;
    // A name not registered so far, so the switch is the only reason for the 0 and not a duplicate
    // class.
    wc.lpszClassName = "another";
    EXPECT_EQ(RegisterClassExA(&wc), 0);
}

TEST_F(WindowsTest, AdjustWindowRectAddsTheCaptionFrameOnly)
{
    struct Case {
        DWORD style;
        RECT expected;
    };
    // A caption style adds 3 pixels at the left, right and bottom and 26 at the top, so a client
    // area of 800x600 needs a window of 806x629. The system menu and minimise box don't change
    // that, and popup and plain child styles add nothing.
    const Case cases[] = {
        {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, {-3, -26, 803, 603}},
        {WS_CAPTION, {-3, -26, 803, 603}},
        {WS_POPUP, {0, 0, 800, 600}},
        {WS_CHILD | WS_CLIPSIBLINGS, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        RECT rect = {0, 0, 800, 600};
        ASSERT_TRUE(AdjustWindowRect(&rect, c.style, FALSE));
        EXPECT_EQ(rect.left, c.expected.left) << std::hex << c.style;
        EXPECT_EQ(rect.top, c.expected.top) << std::hex << c.style;
        EXPECT_EQ(rect.right, c.expected.right) << std::hex << c.style;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << std::hex << c.style;
    }
}

TEST_F(WindowsTest, ClientSizeFollowsTheStyleAndTheOuterSize)
{
    // The reverse of the frame sum: 806 - 3 - 3 = 800 wide and 629 - 26 - 3 = 600 high.
    RecordingWindow window(WS_CAPTION | WS_SYSMENU, 806, 629);
    RECT client;
    ASSERT_TRUE(GetClientRect(window.hwnd(), &client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);

    // As entering full screen does: resize to the client size, then drop the frame.
    ASSERT_TRUE(SetWindowPos(window.hwnd(), nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER));
    // The outer size stays 800x600 when the frame goes, so the client area grows to fill it.
    // SetWindowLongA returns the old style, and 0 would mean failure.
    ASSERT_NE(SetWindowLongA(window.hwnd(), GWL_STYLE, (LONG)WS_POPUP), 0);
    ASSERT_TRUE(GetClientRect(window.hwnd(), &client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);

    // SWP_NOSIZE makes the call ignore the zero size. The window keeps 800x600, so its right edge
    // is -3 + 800 = 797 and its bottom edge -5 + 600 = 595.
    ASSERT_TRUE(SetWindowPos(window.hwnd(), nullptr, -3, -5, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    RECT outer;
    ASSERT_TRUE(GetWindowRect(window.hwnd(), &outer));
    EXPECT_EQ(outer.left, -3);
    EXPECT_EQ(outer.top, -5);
    EXPECT_EQ(outer.right, 797);
    EXPECT_EQ(outer.bottom, 595);
}

TEST_F(WindowsTest, SetWindowLongReturnsThePreviousStyleAndLeavesVisibilityToShowWindow)
{
    RecordingWindow window(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    ShowWindow(window.hwnd(), SW_SHOW);
    LONG before = GetWindowLongA(window.hwnd(), GWL_STYLE);
    EXPECT_NE(before & WS_CAPTION, 0);
    EXPECT_EQ(SetWindowLongA(window.hwnd(), GWL_STYLE, (LONG)WS_POPUP), before);
    LONG after = GetWindowLongA(window.hwnd(), GWL_STYLE);
    EXPECT_EQ(after & WS_CAPTION, 0);
    EXPECT_NE(after & WS_POPUP, 0);
    // The new style was given without WS_VISIBLE, but the window was shown before and must stay
    // so; replacing the style doesn't hide it.
    EXPECT_NE(after & WS_VISIBLE, 0);
    EXPECT_EQ(SetWindowLongA(nullptr, GWL_STYLE, 0), 0);
}

TEST_F(WindowsTest, ShowWindowReturnsThePreviousVisibility)
{
    RecordingWindow window;
    struct Step {
        int command;
        BOOL previous;
        int visible;
        int minimised;
    };
    // The steps build on one another, so their order matters. A minimised window still counts as
    // visible, SW_SHOW leaves it minimised, and SW_SHOWNORMAL restores it. Hiding twice returns
    // TRUE and then FALSE, as the result tells the state before the call.
    const Step steps[] = {
        {SW_SHOW, FALSE, 1, 0},         {SW_SHOWMINIMIZED, TRUE, 1, 1},
        {SW_SHOW, TRUE, 1, 1},          {SW_SHOWNORMAL, TRUE, 1, 0},
        {SW_HIDE, TRUE, 0, 0},          {SW_HIDE, FALSE, 0, 0},
        {SW_SHOWNORMAL, FALSE, 1, 0},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(ShowWindow(window.hwnd(), step.command), step.previous) << step.command;
        HostWindowState state;
        ASSERT_TRUE(hostHeadlessWindowState(window.hwnd(), &state));
        EXPECT_EQ(state.visible, step.visible) << step.command;
        EXPECT_EQ(state.minimised, step.minimised) << step.command;
    }
    EXPECT_EQ(GetActiveWindow(), window.hwnd());
}

TEST_F(WindowsTest, HandleOfADestroyedWindowStaysDeadWhenTheSlotIsReused)
{
    HWND first;
    {
        // The inner scope destroys this window before the second one is created, which gives the
        // host the chance to reuse its slot.
        RecordingWindow window;
        first = window.hwnd();
        EXPECT_TRUE(IsWindow(first));
    }
    EXPECT_FALSE(IsWindow(first));
    RecordingWindow second;
    EXPECT_TRUE(IsWindow(second.hwnd()));
    // The handle must differ even if the slot is the same; otherwise code still holding the old
    // handle would act on the new window.
    EXPECT_NE(second.hwnd(), first);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(DestroyWindow(first));
}

TEST_F(WindowsTest, ChildWindowsLiveInsideTheirParentAndGoWithIt)
{
    RecordingWindow parent(WS_CAPTION, 806, 629);
    SetWindowPos(parent.hwnd(), nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(GetWindow(parent.hwnd(), GW_CHILD), nullptr);
    HWND older = CreateWindowExA(0, RecordingWindow::className(), "", WS_CHILD, 0, 0, 10, 10,
                                 parent.hwnd(), nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, RecordingWindow::className(), "", WS_CHILD | WS_CLIPSIBLINGS,
                                 0, 0, 800, 600, parent.hwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(older, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetWindow(parent.hwnd(), GW_CHILD), child) << "the newest child is on top";
    RECT rect;
    ASSERT_TRUE(GetWindowRect(child, &rect));
    // The child sits at (0, 0) of the parent's client area, so on the screen it is at 100 + 3 =
    // 103 and 50 + 26 = 76, past the frame and caption.
    EXPECT_EQ(rect.left, 103);
    EXPECT_EQ(rect.top, 76);
    EXPECT_EQ(CreateWindowExA(0, RecordingWindow::className(), "", WS_CHILD, 0, 0, 1, 1, nullptr,
                              nullptr, nullptr, nullptr),
              nullptr) << "a child needs a parent";

    // Drops the messages of creation and moving, so the log starts with the destruction.
    parent.clear();
    HWND parentHandle = parent.hwnd();
    DestroyWindow(parentHandle);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(older));
    std::vector<RecordedMessage> destroyed = parent.messagesOf(WM_DESTROY);
    // One for the parent and one for each of the two children: they share the window class, and so
    // the log.
    ASSERT_EQ(destroyed.size(), 3u);
    EXPECT_EQ(destroyed[0].hwnd, parentHandle) << "the parent hears of it first";
}

TEST_F(WindowsTest, FindWindowMatchesClassWithoutCaseAndTitleExactly)
{
    RecordingWindow window(WS_POPUP, 10, 10, "Game Title");
    EXPECT_EQ(FindWindowA(RecordingWindow::className(), "Game Title"), window.hwnd());
    EXPECT_EQ(FindWindowA(nullptr, "Game Title"), window.hwnd());
    EXPECT_EQ(FindWindowA(RecordingWindow::className(), "game title"), nullptr);
    EXPECT_EQ(FindWindowA("other class", "Game Title"), nullptr);

    // Stands for a window of another running program: FindWindowA returns a handle for it, but
    // IsWindow denies it, as it isn't one of this host's windows.
    hostHeadlessSetOtherInstance("-ENGINE- GN[ a ]", "a");
    HWND elsewhere = FindWindowA("-engine- gn[ a ]", "a");
    EXPECT_NE(elsewhere, nullptr);
    EXPECT_FALSE(IsWindow(elsewhere));
    EXPECT_EQ(FindWindowA("-ENGINE- GN[ a ]", "b"), nullptr);
}

TEST_F(WindowsTest, TitleIsKeptAsGivenAndShownInUtf8)
{
    // "タイトル" in code page 932.
    RecordingWindow window(WS_POPUP, 10, 10, "\x83\x5e\x83\x43\x83\x67\x83\x8b");
    HostWindowState state;
    ASSERT_TRUE(hostHeadlessWindowState(window.hwnd(), &state));
    // The caller's bytes are code page 932, while the backend state holds the title converted to
    // UTF-8.
    EXPECT_STREQ(state.title, "タイトル");
    ASSERT_TRUE(SetWindowTextA(window.hwnd(), "abc"));
    ASSERT_TRUE(hostHeadlessWindowState(window.hwnd(), &state));
    EXPECT_STREQ(state.title, "abc");
    EXPECT_EQ(FindWindowA(nullptr, "abc"), window.hwnd());
}

TEST_F(WindowsTest, UpdateWindowPaintsAtOnceOnlyWhenPaintIsDue)
{
    RecordingWindow window;
    ShowWindow(window.hwnd(), SW_SHOW);
    // Forgets what showing the window sent, so the count below covers UpdateWindow alone.
    window.clear();
    UpdateWindow(window.hwnd());
    EXPECT_EQ(window.messagesOf(WM_PAINT).size(), 1u) << "sent, not queued";
    UpdateWindow(window.hwnd());
    // Still 1 in total: DefWindowProcA validated the window on the first paint, so the second call
    // has nothing to send.
    EXPECT_EQ(window.messagesOf(WM_PAINT).size(), 1u) << "validated by the default procedure";
    EXPECT_NE(LoadIconA(nullptr, MAKEINTRESOURCEA(101)), nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
}

} // namespace
