/*
 * Checks how the main window is created, placed and switched between windowed and full screen, and
 * what the player is told when a step fails. The headless host plays the desktop: a test first
 * sets the desktop mode, the list of display modes and the answers for expected message boxes,
 * then acts on the window and reads back its state, the recorded display changes and the boxes.
 * Box texts are compared as UTF-8, while the program's own literals are Shift-JIS. The later tests
 * go through a whole game object to see how a failure reaches its callers.
 */
#include "engine/platform/main_window.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/platform/program_shell.h"
#include "host/backend/headless.h"
#include "host/win32/entry.h"
#include "tests/support/game_fixture.h"

namespace {

// A u8 literal has type char8_t, which the string assertions do not accept. Only the pointer type
// changes, not the bytes.
const char* utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// The style bits that make the window's form (the host adds visibility and clipping).
DWORD formOf(DWORD style)
{
    return style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                    WS_MAXIMIZEBOX);
}

// WS_THICKFRAME and WS_MAXIMIZEBOX are left out: the player can move or minimise the window but
// not resize it.
const DWORD windowedForm = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

class MainWindowTest : public GameFixture {
protected:
    HostWindowState state(const MainWindow& window)
    {
        HostWindowState s = {};
        EXPECT_TRUE(hostHeadlessWindowState(window.window, &s));
        return s;
    }
};

TEST(GameTexts, AreShiftJisInsideTheProgram)
{
    const unsigned char expected[] = {0x83, 0x47, 0x83, 0x89, 0x81, 0x5B, 0};
    // The comparison covers 7 bytes, three double-byte characters and the terminator, so a longer
    // text or another execution character set fails here.
    EXPECT_EQ(std::memcmp("エラー", expected, sizeof(expected)), 0);
}

TEST_F(MainWindowTest, CreatesAFixedSizeCaptionWindowAroundTheClientSize)
{
    MainWindow window;
    ASSERT_EQ(window.create(hostModuleInstance(), "class", "title", 800, 600, 0), 1);
    HostWindowState s = state(window);
    EXPECT_EQ(formOf(s.style), windowedForm);
    EXPECT_EQ(s.clientWidth, 800);
    EXPECT_EQ(s.clientHeight, 600);
    EXPECT_EQ(s.width, window.windowWidth);
    EXPECT_EQ(s.height, window.windowHeight);
    EXPECT_GT(window.windowHeight, 600); // the caption
    EXPECT_EQ(window.fullScreen, 0u);
}

TEST_F(MainWindowTest, CentringTakesHalvesTowardMinusInfinity)
{
    // A window 5 pixels larger than the desktop each way goes to (-3, -3).
    MainWindow window;
    ASSERT_EQ(window.create(hostModuleInstance(), "class", "title", 800, 600, 1), 1);
    // The frame size is known only after create, so the desktop is fitted to the window
    // afterwards. The space left is -5 each way; its half is -2.5, which rounds down to -3, where
    // a plain integer division would give -2.
    hostHeadlessSetDesktopMode({window.windowWidth - 5, window.windowHeight - 5, 32, 60});
    ASSERT_EQ(window.placeAt(PlaceCentre), 1);
    EXPECT_EQ(state(window).x, -3);
    EXPECT_EQ(state(window).y, -3);
    ASSERT_EQ(window.placeAt(PlaceTopLeft), 1);
    EXPECT_EQ(state(window).x, 0);
}

TEST_F(MainWindowTest, FullScreenUsesTheLastModeOfThatSizeAndAsksOnlyForTheSize)
{
    // The desktop runs at 60 Hz; the display has 800x600 only at 75 and 85 Hz.
    hostHeadlessSetDesktopMode({1920, 1080, 32, 60});
    // No 800x600 entry matches both the depth and the rate of the desktop, so a search that
    // insisted on them would find nothing.
    const HostDisplayMode modes[] = {
        {800, 600, 32, 75}, {800, 600, 16, 60}, {800, 600, 32, 85}, {1920, 1080, 32, 60}};
    hostHeadlessSetDisplayModes(modes, 4);
    MainWindow window;
    ASSERT_EQ(window.create(hostModuleInstance(), "class", "title", 800, 600, 0), 1);
    ASSERT_EQ(window.enterFullScreen(), 1);
    EXPECT_EQ(window.fullScreen, 1u);
    EXPECT_EQ(formOf(state(window).style), static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(state(window).fullScreen, 1);

    ASSERT_EQ(hostHeadlessDisplayChangeCount(), 2); // the test, then the change
    for (int i = 0; i < 2; ++i) {
        const HostDisplayChange* change = hostHeadlessDisplayChange(i);
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->flags, static_cast<DWORD>(i == 0 ? CDS_TEST : CDS_FULLSCREEN));
        // Only width and height are marked as valid, so depth and refresh rate are left to the
        // display and the rate of the mode found is not requested.
        EXPECT_EQ(change->fields, static_cast<DWORD>(DM_PELSWIDTH | DM_PELSHEIGHT));
        EXPECT_EQ(change->width, 800);
        EXPECT_EQ(change->height, 600);
    }
}

TEST_F(MainWindowTest, LeavingFullScreenAsksForTheModeOfConstruction)
{
    hostHeadlessSetDesktopMode({1920, 1080, 32, 60});
    MainWindow window; // captures 1920x1080
    // The desktop changes between construction and create, so the size asked for on leaving shows
    // which of the two moments was remembered.
    hostHeadlessSetDesktopMode({1280, 720, 32, 60});
    ASSERT_EQ(window.create(hostModuleInstance(), "class", "title", 800, 600, 0), 1);
    ASSERT_EQ(window.enterFullScreen(), 1);
    ASSERT_EQ(window.leaveFullScreen(), 1);
    // Entering has already recorded its own changes; the last record is the one made by leaving.
    const HostDisplayChange* last = hostHeadlessDisplayChange(hostHeadlessDisplayChangeCount() - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->width, 1920);
    EXPECT_EQ(last->height, 1080);
    EXPECT_EQ(window.fullScreen, 0u);
    EXPECT_EQ(formOf(state(window).style), windowedForm);
    EXPECT_EQ(state(window).minimised, 0);
}

TEST_F(MainWindowTest, AFailedSwitchLeavesAUsableWindowedWindow)
{
    const HostDisplayMode modes[] = {{1920, 1080, 32, 60}};
    hostHeadlessSetDisplayModes(modes, 1);
    MainWindow window;
    ASSERT_EQ(window.create(hostModuleInstance(), "class", "title", 800, 600, 0), 1);
    // The answer has to be queued before the call that opens the box.
    hostHeadlessQueueBoxAnswer(IDOK);
    EXPECT_EQ(window.enterFullScreen(), 0);
    ASSERT_EQ(hostHeadlessBoxCount(), 1);
    EXPECT_STREQ(hostHeadlessBox(0)->caption, "Display Change Error!!");
    EXPECT_STREQ(hostHeadlessBox(0)->text, utf8(u8"設定できる解像度がありませんでした。"));
    EXPECT_EQ(window.fullScreen, 0u);
    EXPECT_EQ(state(window).minimised, 0);
    EXPECT_EQ(formOf(state(window).style), windowedForm);

    // A mode the test call refuses.
    const HostDisplayMode sized[] = {{800, 600, 32, 60}};
    // Now the size is in the list, so the search succeeds and the failure comes from the display
    // change itself, with a different text.
    hostHeadlessSetDisplayModes(sized, 1);
    hostHeadlessForceDisplayChangeResult(1, DISP_CHANGE_BADMODE);
    hostHeadlessQueueBoxAnswer(IDOK);
    EXPECT_EQ(window.enterFullScreen(), 0);
    // Box records add up within a test, so the second failure is at index 1.
    EXPECT_STREQ(hostHeadlessBox(1)->text, utf8(u8"解像度の変更に失敗しました。"));
    EXPECT_EQ(state(window).fullScreen, 0);
}

TEST_F(MainWindowTest, ASecondInstanceIsRefusedWithTwoBoxes)
{
    writeStartScript();
    writeSystemConfig("GAME_TITLE = 体験版\r\nBRAND_NAME = B\r\n");
    auto game = makeGame();
    // The other instance is described by window class and title, taken from this game so that they
    // match its own.
    hostHeadlessSetOtherInstance(game->windowClassName, game->gameTitle);
    hostHeadlessQueueBoxAnswer(IDOK);
    hostHeadlessQueueBoxAnswer(IDOK);
    EXPECT_EQ(runGame(*game, hostModuleInstance()), 0);
    ASSERT_EQ(hostHeadlessBoxCount(), 2);
    EXPECT_STREQ(hostHeadlessBox(0)->caption, "ERROR");
    EXPECT_STREQ(hostHeadlessBox(0)->text, utf8(u8"このプログラムはすでに起動されています。"));
    // The first box has no owner because it appears before any window exists. The second one
    // reports the failed creation that follows from it.
    EXPECT_EQ(hostHeadlessBox(0)->owner, nullptr);
    EXPECT_STREQ(hostHeadlessBox(1)->caption, utf8(u8"エラー"));
    EXPECT_STREQ(hostHeadlessBox(1)->text, utf8(u8"ウィンドウの作成に失敗しました。"));
    EXPECT_EQ(game->window.window, nullptr);
}

TEST_F(MainWindowTest, AStartInAFullScreenThatCannotBeEnteredRecordsTheWindowedForm)
{
    writeStartScript();
    const HostDisplayMode modes[] = {{1920, 1080, 32, 60}}; // no 800x600
    hostHeadlessSetDisplayModes(modes, 1);
    auto game = makeGame();
    // 1 asks for full screen. As the display lacks the size, creation still succeeds and the
    // setting is put back to 0, so that it agrees with the window the player really has.
    game->vars.kind5[SettingScreenForm] = 1;
    hostHeadlessQueueBoxAnswer(IDOK); // "設定できる解像度がありませんでした。"
    ASSERT_EQ(game->createWindow(1, 1), 1);
    EXPECT_EQ(game->vars.kind5[SettingScreenForm], 0);
    EXPECT_EQ(game->window.fullScreen, 0u);
    game->shutdown();
}

} // namespace
