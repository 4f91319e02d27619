/*
 * Plays a generated movie through the DirectShow graph interfaces on the headless backend and
 * checks window state, picture timing, events and input. The fixture writes and renders the movie
 * and docks the video window in the owner window, so a test can start with Run. Tests move time
 * with hostHeadlessAdvanceMs, poll with nextEvent and then judge the picture by its grey level in
 * the last presented frame. The child window handle read during set-up is shared by the whole
 * test.
 */
#include <gtest/gtest.h>

#include "host/backend/headless.h"
#include "host/dshow/dshow_test_controls.h"
#include "tests/host/dshow/graph_handles.h"
#include "tests/support/movie_fixture.h"

namespace {

// Five pictures, 100 ms each: the movie lasts 500 ms.
class MoviePlaybackTest : public MovieFixture {
protected:
    void SetUp() override
    {
        MovieFixture::SetUp();
        writeMovie("op.avi", 5, 10);
        graph = std::make_unique<GraphHandles>();
        // A failed ASSERT in SetUp makes gtest skip the test body, so tests may use graph and
        // child without checking them.
        ASSERT_EQ(graph->render("op.avi"), S_OK);
        // Inside SetUp this name hides the fixture's own window object, which the repaint test
        // uses.
        OAHWND window = reinterpret_cast<OAHWND>(owner());
        ASSERT_EQ(graph->video->put_Owner(window), S_OK);
        ASSERT_EQ(graph->video->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS), S_OK);
        ASSERT_EQ(graph->video->SetWindowPosition(0, 0, ownerWidth, ownerHeight), S_OK);
        ASSERT_EQ(graph->video->put_MessageDrain(window), S_OK);
        HostVideoWindowInfo info = {};
        // The handle is read once, after rendering, and is not refreshed by Run, Stop or a seek.
        ASSERT_EQ(hostDshowVideoWindow(&info), 1);
        child = info.child;
    }
    void TearDown() override
    {
        // The graph goes first because its video window is a child of the owner window, which
        // belongs to the base fixture.
        graph.reset();
        MovieFixture::TearDown();
    }

    // The grey level of the picture last presented in the video window, or -1.
    int shownGrey()
    {
        int width = 0, height = 0;
        const uint32_t* frame = hostHeadlessLastFrame(child, &width, &height);
        // A frame of the wrong size also gives -1. The darkest grey expected here is 32 with a
        // tolerance of 3, so -1 fails the comparison.
        if (frame == nullptr || width != ownerWidth || height != ownerHeight)
            return -1;
        // One centre pixel stands for the picture, and its low byte is enough since a grey has
        // equal channels.
        return (int)(frame[(height / 2) * width + width / 2] & 0xFF);
    }
    void restartAtZero()
    {
        // SetPositions takes a pointer, so zero needs a variable. A failed ASSERT here leaves this
        // helper but not the calling test.
        LONGLONG zero = 0;
        ASSERT_EQ(graph->seeking->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, nullptr,
                                               AM_SEEKING_NoPositioning),
                  S_OK);
    }

    std::unique_ptr<GraphHandles> graph;
    HWND child = nullptr;
};

TEST_F(MoviePlaybackTest, VideoWindowIsAHiddenChildCoveringTheOwner)
{
    HostWindowState state = {};
    ASSERT_EQ(hostHeadlessWindowState(child, &state), 1);
    EXPECT_EQ(state.parent, owner());
    EXPECT_EQ(GetWindow(owner(), GW_CHILD), child);
    // The mask ignores other style bits the window may carry.
    EXPECT_EQ(state.style & (WS_CHILD | WS_CLIPSIBLINGS), (DWORD)(WS_CHILD | WS_CLIPSIBLINGS));
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.y, 0);
    EXPECT_EQ(state.clientWidth, ownerWidth);
    EXPECT_EQ(state.clientHeight, ownerHeight);
    EXPECT_EQ(state.visible, 0);
    ASSERT_EQ(graph->video->put_Visible(OATRUE), S_OK);
    ASSERT_EQ(hostHeadlessWindowState(child, &state), 1);
    EXPECT_EQ(state.visible, 1);
}

TEST_F(MoviePlaybackTest, PicturesFollowTheClockAndTheEndComesOnce)
{
    ASSERT_EQ(graph->control->Run(), S_OK);
    // Each step: time since Run, the grey on show, the event then taken.
    const struct {
        // Times count from Run, and picture n is due from n * 100 ms with grey 32 + 24 * n. At 250
        // ms that is picture 2, grey 80; at 499 ms picture 4, grey 128. The last picture stays
        // after the end, and the 900 ms row shows that no second EC_COMPLETE follows.
        int atMs;
        int grey;
        LONG event;
    } steps[] = {{0, 32, 0}, {99, 32, 0}, {100, 56, 0}, {250, 80, 0},
                 {499, 128, 0}, {500, 128, EC_COMPLETE}, {900, 128, 0}};
    int elapsed = 0;
    for (const auto& step : steps) {
        // The table holds absolute times but the clock takes a difference: from 250 to 499 it
        // advances 249 ms.
        hostHeadlessAdvanceMs(step.atMs - elapsed);
        elapsed = step.atMs;
        EXPECT_EQ(graph->nextEvent(), step.event) << step.atMs;
        EXPECT_NEAR(shownGrey(), step.grey, 3) << step.atMs;
    }
}

TEST_F(MoviePlaybackTest, RunAfterASeekToZeroPlaysTheMovieAgain)
{
    ASSERT_EQ(graph->control->Run(), S_OK);
    hostHeadlessAdvanceMs(600);
    // The first EC_COMPLETE must be taken here, or the check for no event after the second Run
    // would find it.
    ASSERT_EQ(graph->nextEvent(), EC_COMPLETE);
    restartAtZero();
    ASSERT_EQ(graph->control->Run(), S_OK);
    EXPECT_EQ(graph->nextEvent(), 0);
    EXPECT_NEAR(shownGrey(), 32, 3);
    // 499 ms and then 1 ms pin the second end to exactly 500 ms after the second Run.
    hostHeadlessAdvanceMs(499);
    EXPECT_EQ(graph->nextEvent(), 0);
    hostHeadlessAdvanceMs(1);
    EXPECT_EQ(graph->nextEvent(), EC_COMPLETE);
}

TEST_F(MoviePlaybackTest, StopHoldsThePictureAndRunGoesOnFromThere)
{
    ASSERT_EQ(graph->control->Run(), S_OK);
    hostHeadlessAdvanceMs(150);
    EXPECT_EQ(graph->nextEvent(), 0);
    ASSERT_EQ(graph->control->Stop(), S_OK);
    // Time spent stopped must not count: 150 ms before the stop plus 349 and 1 after it make the
    // 500 ms of the movie.
    hostHeadlessAdvanceMs(5000);
    EXPECT_EQ(graph->nextEvent(), 0);
    EXPECT_NEAR(shownGrey(), 56, 3);
    ASSERT_EQ(graph->control->Run(), S_OK);
    hostHeadlessAdvanceMs(349);
    EXPECT_EQ(graph->nextEvent(), 0);
    hostHeadlessAdvanceMs(1);
    EXPECT_EQ(graph->nextEvent(), EC_COMPLETE);
}

TEST_F(MoviePlaybackTest, AutoShowShowsTheWindowWhenItRuns)
{
    for (LONG autoShow : {OAFALSE, OATRUE}) {
        // Hiding the window in each round keeps an earlier show from passing as the work of
        // AutoShow.
        ShowWindow(child, SW_HIDE);
        ASSERT_EQ(graph->video->put_AutoShow(autoShow), S_OK);
        ASSERT_EQ(graph->control->Run(), S_OK);
        HostWindowState state = {};
        ASSERT_EQ(hostHeadlessWindowState(child, &state), 1);
        EXPECT_EQ(state.visible, autoShow ? 1 : 0);
        ASSERT_EQ(graph->control->Stop(), S_OK);
    }
}

TEST_F(MoviePlaybackTest, RepaintPresentsThePictureAgainAndInputGoesToTheDrain)
{
    ASSERT_EQ(graph->video->put_Visible(OATRUE), S_OK);
    ASSERT_EQ(graph->control->Run(), S_OK);
    // This poll comes before the count is taken, so presenting the first picture is not mistaken
    // for the repaint.
    graph->nextEvent();
    int presents = hostHeadlessPresentCount(child);
    InvalidateRect(child, nullptr, FALSE);
    // UpdateWindow delivers WM_PAINT at once for an invalid area, so no message loop is needed.
    // The window was made visible above because a hidden one gets no paint.
    UpdateWindow(child);
    EXPECT_EQ(hostDshowRepaints(), 1);
    EXPECT_EQ(hostHeadlessPresentCount(child), presents + 1);
    // Nothing new was decoded: a poll presents nothing.
    graph->nextEvent();
    EXPECT_EQ(hostHeadlessPresentCount(child), presents + 1);

    // Earlier messages are dropped so that exactly one click can be expected.
    window->clear();
    SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    window->pumpAll();
    std::vector<RecordedMessage> clicks = window->messagesOf(WM_LBUTTONDOWN);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].lParam, MAKELPARAM(3, 4));
}

TEST_F(MoviePlaybackTest, PostedEventsArriveInOrder)
{
    hostDshowPostEvent(0x0E, 0, 0);
    hostDshowPostEvent(EC_END_OF_SEGMENT, 1, 2);
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    ASSERT_EQ(graph->events->GetEvent(&code, &p1, &p2, 1), S_OK);
    EXPECT_EQ(code, 0x0E);
    ASSERT_EQ(graph->events->GetEvent(&code, &p1, &p2, 1), S_OK);
    EXPECT_EQ(code, EC_END_OF_SEGMENT);
    EXPECT_EQ(p1, 1);
    EXPECT_EQ(p2, 2);
    // With the queue empty, the wait of 1 ms runs out and GetEvent reports E_ABORT instead of
    // blocking.
    EXPECT_EQ(graph->events->GetEvent(&code, &p1, &p2, 1), E_ABORT);
}

} // namespace
