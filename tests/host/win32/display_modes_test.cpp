/*
 * Checks which display modes are listed, which change requests are accepted, and when a change
 * makes the window full screen. Requests go in through ChangeDisplaySettingsA, and their effect is
 * read back from the current mode, the window's state and the headless log of changes. Tests that
 * set no modes of their own rely on a starting state in which 800x600 is offered and the desktop
 * is 1920x1080.
 */
#include <gtest/gtest.h>

#include "host/backend/headless.h"
#include "host/win32/win32.h"
#include "tests/support/host_fixture.h"
#include "tests/support/recording_window.h"

namespace {

class DisplayModesTest : public HostFixture {};

// Builds a request that names only width and height in dmFields. Depth and rate stay zero and do
// not narrow the match, because they are not named.
DEVMODEA sizeRequest(DWORD width, DWORD height)
{
    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    return mode;
}

TEST_F(DisplayModesTest, EnumerationListsTheDisplayModesThenTheDesktopThenEnds)
{
    // Two modes of the same size, given with the higher rate first: the list must keep this order
    // and must not merge them by size. The rate tells entry 0, the depth entry 1 and the width
    // entry 2, the desktop.
    const HostDisplayMode modes[] = {{800, 600, 32, 75}, {800, 600, 16, 60}};
    hostHeadlessSetDisplayModes(modes, 2);
    hostHeadlessSetDesktopMode(HostDisplayMode{1366, 768, 32, 60});
    DEVMODEA mode = {};
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 0, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 800u);
    EXPECT_EQ(mode.dmDisplayFrequency, 75u);
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 1, &mode));
    EXPECT_EQ(mode.dmBitsPerPel, 16u);
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 2, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1366u);
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 3, &mode));
    // No change has been made, so the current mode is the desktop and not the first mode in the
    // list.
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1366u);
    EXPECT_EQ(mode.dmPelsHeight, 768u);
    EXPECT_EQ(mode.dmBitsPerPel, 32u);
    EXPECT_EQ(mode.dmDisplayFrequency, 60u);
}

TEST_F(DisplayModesTest, TestCallAcceptsOnlyOfferedSizesAndChangesNothing)
{
    RecordingWindow window(WS_POPUP, 800, 600);
    struct Case {
        DWORD width, height;
        LONG result;
    };
    // 801x600 is one pixel off an offered size and must be refused, not rounded to the nearest
    // one.
    const Case cases[] = {
        {800, 600, DISP_CHANGE_SUCCESSFUL},
        {1920, 1080, DISP_CHANGE_SUCCESSFUL},
        {801, 600, DISP_CHANGE_BADMODE},
        {0, 0, DISP_CHANGE_BADMODE},
    };
    for (const Case& c : cases) {
        DEVMODEA mode = sizeRequest(c.width, c.height);
        EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_TEST), c.result) << c.width << "x" << c.height;
    }
    HostWindowState state;
    ASSERT_TRUE(hostHeadlessWindowState(window.hwnd(), &state));
    EXPECT_EQ(state.fullScreen, 0);
    // Refused requests are logged too: four calls give four entries, and index 2 is the 801x600
    // case.
    ASSERT_EQ(hostHeadlessDisplayChangeCount(), 4);
    EXPECT_EQ(hostHeadlessDisplayChange(2)->width, 801);
    EXPECT_EQ(hostHeadlessDisplayChange(2)->flags, (DWORD)CDS_TEST);
    EXPECT_EQ(hostHeadlessDisplayChange(2)->result, DISP_CHANGE_BADMODE);
}

TEST_F(DisplayModesTest, ChangingToAnotherSizeIsFullScreenUntilTheDesktopModeOrNullComesBack)
{
    RecordingWindow window(WS_POPUP, 800, 600);
    DEVMODEA small = sizeRequest(800, 600);
    // The window already measures 800x600. It becomes full screen because the mode differs from
    // the desktop, not because its own size changes.
    ASSERT_EQ(ChangeDisplaySettingsA(&small, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    HostWindowState state;
    ASSERT_TRUE(hostHeadlessWindowState(window.hwnd(), &state));
    EXPECT_EQ(state.fullScreen, 1);
    DEVMODEA current = {};
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current));
    EXPECT_EQ(current.dmPelsWidth, 800u) << "the changed mode is the current one";

    DEVMODEA desktop = sizeRequest(1920, 1080);
    // CDS_FULLSCREEN is passed here as well, yet full screen ends: the requested size decides, not
    // the flag.
    ASSERT_EQ(ChangeDisplaySettingsA(&desktop, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(hostHeadlessWindowState(window.hwnd(), &state));
    EXPECT_EQ(state.fullScreen, 0);

    // Leaves the desktop mode again, so that the null request that follows has something to undo.
    ASSERT_EQ(ChangeDisplaySettingsA(&small, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    ASSERT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(hostHeadlessWindowState(window.hwnd(), &state));
    EXPECT_EQ(state.fullScreen, 0);
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current));
    EXPECT_EQ(current.dmPelsWidth, 1920u);

    DEVMODEA missing = sizeRequest(1000, 700);
    // A refused request must leave the state as it was, here not full screen.
    EXPECT_EQ(ChangeDisplaySettingsA(&missing, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    ASSERT_TRUE(hostHeadlessWindowState(window.hwnd(), &state));
    EXPECT_EQ(state.fullScreen, 0);
}

TEST_F(DisplayModesTest, RequestedDepthAndRateMustMatchWhenNamed)
{
    const HostDisplayMode modes[] = {{800, 600, 32, 75}};
    hostHeadlessSetDisplayModes(modes, 1);
    DEVMODEA mode = sizeRequest(800, 600);
    // Naming depth and rate makes them part of the match. The depth fits the only mode, so the
    // rate alone decides: 60 is refused and 75 accepted.
    mode.dmFields |= DM_BITSPERPEL | DM_DISPLAYFREQUENCY;
    mode.dmBitsPerPel = 32;
    mode.dmDisplayFrequency = 60;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_TEST), DISP_CHANGE_BADMODE);
    mode.dmDisplayFrequency = 75;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
}

TEST_F(DisplayModesTest, ForcedResultsAreReturnedAndAForcedSetChangesNothing)
{
    RecordingWindow window(WS_POPUP, 800, 600);
    // The first argument picks the calls affected: 1 for CDS_TEST requests, 0 for real changes.
    // That is why the real change below still succeeds.
    hostHeadlessForceDisplayChangeResult(1, DISP_CHANGE_FAILED);
    DEVMODEA mode = sizeRequest(800, 600);
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_TEST), DISP_CHANGE_FAILED);
    // Has to take effect, because the last check needs a full-screen state that the forced call
    // fails to leave.
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    hostHeadlessForceDisplayChangeResult(0, DISP_CHANGE_RESTART);
    ChangeDisplaySettingsA(nullptr, 0);
    // The second call in a row gets the forced result, so one use does not consume it.
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_RESTART);
    HostWindowState state;
    ASSERT_TRUE(hostHeadlessWindowState(window.hwnd(), &state));
    EXPECT_EQ(state.fullScreen, 1) << "the forced leave did not happen";
}

} // namespace
