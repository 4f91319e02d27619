/*
 * Drives MoviePlayer against a host whose DirectShow calls can be counted and made to fail, and
 * whose clock the tests advance. The usual path is open, which builds the graph and places the
 * video window, then play, then one poll per frame until it returns 1, by which time the player
 * has closed itself. Tests look at the player's fields and at the host's count of live graphs, so
 * a leaked graph shows even when the pointers are null.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/movie/movie_player.h"
#include "host/backend/headless.h"
#include "host/dshow/dshow_test_controls.h"
#include "tests/support/movie_fixture.h"

namespace {

// "op.avi": five pictures of 100 ms, so the end event comes 500 ms after Run.
class MoviePlayerTest : public MovieFixture {
protected:
    void SetUp() override
    {
        MovieFixture::SetUp();
        writeMovie("op.avi", 5, 10);
    }
    void TearDown() override
    {
        // Closes while the fixture is still in place; the member's own destructor would run only
        // after TearDown.
        player.close();
        MovieFixture::TearDown();
    }

    bool isClosed() const
    {
        // Covers the five interface pointers. window is left out because close keeps it, and the
        // tests check playing separately.
        return player.graphBuilder == nullptr && player.mediaControl == nullptr
               && player.mediaEvent == nullptr && player.mediaSeeking == nullptr
               && player.videoWindow == nullptr;
    }
    // Polls once a frame of 20 ms until the poll says the movie is over;
    // returns the milliseconds that took, or -1 after ten seconds.
    int msUntilOver(int input)
    {
        // The first poll comes before time passes, so 0 means the movie was over at once. Results
        // are multiples of 20, which the end at 500 ms hits exactly.
        for (int ms = 0; ms <= 10000; ms += 20) {
            if (player.poll(input))
                return ms;
            hostHeadlessAdvanceMs(20);
        }
        return -1;
    }

    MoviePlayer player;
};

TEST_F(MoviePlayerTest, StartsClosed)
{
    EXPECT_TRUE(isClosed());
    EXPECT_EQ(player.repeat, 0u);
    EXPECT_EQ(player.skippable, 0u);
    EXPECT_EQ(player.window, nullptr);
    EXPECT_EQ(player.playing, 0u);
    EXPECT_EQ(player.lastRepaint, 0u);
    // Without a graph there is nothing to end, so poll returns 0 even with input.
    EXPECT_EQ(player.poll(1), 0);
    EXPECT_EQ(player.stop(), 0);
    EXPECT_EQ(player.play(1, 0), 0);
}

TEST_F(MoviePlayerTest, OpenBuildsTheGraphAndPlacesTheVideoWindowOverTheOwner)
{
    ASSERT_EQ(player.open(owner(), "op.avi"), 1);
    EXPECT_EQ(player.window, owner());
    HostVideoWindowInfo info = {};
    ASSERT_EQ(hostDshowVideoWindow(&info), 1);
    EXPECT_EQ(info.owner, owner());
    // The drain receives the video window's keyboard and mouse messages, so input over the movie
    // still reaches the owner.
    EXPECT_EQ(info.drain, owner());
    EXPECT_EQ(info.running, 0);
    HostWindowState state = {};
    ASSERT_EQ(hostHeadlessWindowState(info.child, &state), 1);
    EXPECT_EQ(state.parent, owner());
    EXPECT_EQ(state.style & (WS_CHILD | WS_CLIPSIBLINGS), (DWORD)(WS_CHILD | WS_CLIPSIBLINGS));
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.y, 0);
    EXPECT_EQ(state.width, ownerWidth);
    EXPECT_EQ(state.height, ownerHeight);
    EXPECT_EQ(player.playing, 0u);
    // A second open replaces the first graph.
    ASSERT_EQ(player.open(owner(), "op.avi"), 1);
    EXPECT_EQ(hostDshowLiveGraphs(), 1);
}

TEST_F(MoviePlayerTest, EveryFailingStepOfOpenFailsIt)
{
    // The values 1, 2, 4 and 8 pick which query or window call fails, so each case stops open at a
    // different step.
    const struct {
        const char* name;
        void (*arm)();
    } cases[] = {
        {"create", [] { hostDshowFailCreate(1); }},
        {"control", [] { hostDshowFailQuery(1); }},
        {"seeking", [] { hostDshowFailQuery(2); }},
        {"events", [] { hostDshowFailQuery(4); }},
        {"video window", [] { hostDshowFailQuery(8); }},
        {"render", [] { hostDshowFailRenderFile(1); }},
        {"owner", [] { hostDshowFailVideoWindow(1); }},
        {"style", [] { hostDshowFailVideoWindow(2); }},
        {"position", [] { hostDshowFailVideoWindow(4); }},
        {"drain", [] { hostDshowFailVideoWindow(8); }},
    };
    for (const auto& c : cases) {
        hostDshowTestReset();
        c.arm();
        EXPECT_EQ(player.open(owner(), "op.avi"), 0) << c.name;
        // A failed open may leave a graph or interfaces behind, and close has to release them. The
        // controls are reset first so that the armed failure does not reach close.
        hostDshowTestReset();
        EXPECT_EQ(player.close(), 1);
        EXPECT_TRUE(isClosed()) << c.name;
        EXPECT_EQ(hostDshowLiveGraphs(), 0) << c.name;
    }
}

TEST_F(MoviePlayerTest, OpenRefusesWhatIsNoLooseMovie)
{
    folder->write("broken.avi", std::string(1000, '\x42'));
    // A real movie inside a file named as an archive: the archive is never played.
    writeMovie("mov.pac", 5, 10);
    std::string longName = std::string(300, 'a') + ".avi";
    folder->write(longName, folder->read("op.avi"));
    // renderCalls tells where a path is turned down: missing and broken files get as far as the
    // render call, while archive names in either case and the name of 304 characters are refused
    // before it.
    const struct {
        const char* path;
        int renderCalls;
    } cases[] = {
        {"missing.avi", 1}, {"broken.avi", 1}, {"mov.pac", 0}, {"MOV.PAC", 0}, {longName.c_str(), 0}};
    for (const auto& c : cases) {
        hostDshowTestReset();
        EXPECT_EQ(player.open(owner(), c.path), 0) << c.path;
        EXPECT_EQ(hostDshowRenderFileCalls(), c.renderCalls) << c.path;
        player.close();
    }
}

TEST_F(MoviePlayerTest, APathMustFitTwoHundredAndSixtyCharactersWithItsEnd)
{
    // The name has 254 characters. With dddd/ the path has 259 and its ending zero makes 260,
    // which fits; one more d is too long and must fail before rendering. opened therefore doubles
    // as the expected number of render calls.
    const std::string name = std::string(250, 'a') + ".avi";
    const struct {
        std::string path;
        int opened;
    } cases[] = {{"dddd/" + name, 1}, {"ddddd/" + name, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(c.path.size(), c.opened ? 259u : 260u);
        folder->write(c.path, "");  // makes the folder
        writeMovie(c.path, 2, 10);
        hostDshowTestReset();
        EXPECT_EQ(player.open(owner(), c.path.c_str()), c.opened) << c.path.size();
        EXPECT_EQ(hostDshowRenderFileCalls(), c.opened) << c.path.size();
        player.close();
    }
}

TEST_F(MoviePlayerTest, OpenConvertsTheShiftJisPath)
{
    // "ムービー.avi" on disk in UTF-8; the game names it in Shift-JIS.
    const char utf8Name[] = "\xE3\x83\xA0\xE3\x83\xBC\xE3\x83\x93\xE3\x83\xBC.avi";
    writeMovie(utf8Name, 2, 10);
    ASSERT_EQ(player.open(owner(), "ムービー.avi"), 1);
    EXPECT_STREQ(hostDshowLastRenderPath(), utf8Name);
}

TEST_F(MoviePlayerTest, PlayShowsAndRunsFromTheStart)
{
    ASSERT_EQ(player.open(owner(), "op.avi"), 1);
    ASSERT_EQ(player.play(1, 0), 1);
    EXPECT_EQ(player.playing, 1u);
    EXPECT_EQ(player.skippable, 1u);
    EXPECT_EQ(player.repeat, 0u);
    HostVideoWindowInfo info = {};
    ASSERT_EQ(hostDshowVideoWindow(&info), 1);
    EXPECT_EQ(info.running, 1);
    EXPECT_EQ(info.autoShow, 1);
    HostWindowState state = {};
    ASSERT_EQ(hostHeadlessWindowState(info.child, &state), 1);
    EXPECT_EQ(state.visible, 1);
    // Starting means seeking too: play sets the position once before the movie is shown.
    EXPECT_EQ(hostDshowSetPositionsCalls(), 1);
    // The first picture is on show after the first poll.
    EXPECT_EQ(player.poll(0), 0);
    int width = 0, height = 0;
    const uint32_t* frame = hostHeadlessLastFrame(info.child, &width, &height);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(width, ownerWidth);
    EXPECT_NEAR((int)(frame[0] & 0xFF), 32, 3);
}

TEST_F(MoviePlayerTest, AFailingRunLeavesThePlayerNotPlaying)
{
    ASSERT_EQ(player.open(owner(), "op.avi"), 1);
    // Both flags are asked for below, so a play that kept them after the failure would show.
    hostDshowFailRun(1);
    EXPECT_EQ(player.play(1, 1), 0);
    EXPECT_EQ(player.playing, 0u);
    EXPECT_EQ(player.skippable, 0u);
    EXPECT_EQ(player.repeat, 0u);
}

TEST_F(MoviePlayerTest, InputEndsOnlyASkippableMovie)
{
    // The input is held from the first poll on. The player is reused between cases, since it
    // closes itself at the end and open starts it afresh.
    const struct {
        uint32_t skippable;
        int input;
        int overAfterMs;
    } cases[] = {{1, 1, 0}, {1, 0, 500}, {0, 1, 500}, {0, 0, 500}};
    for (const auto& c : cases) {
        ASSERT_EQ(player.open(owner(), "op.avi"), 1);
        ASSERT_EQ(player.play(c.skippable, 0), 1);
        EXPECT_EQ(msUntilOver(c.input), c.overAfterMs) << c.skippable << c.input;
        EXPECT_TRUE(isClosed());
        EXPECT_EQ(player.playing, 0u);
        EXPECT_EQ(hostDshowLiveGraphs(), 0);
    }
}

TEST_F(MoviePlayerTest, RepeatPlaysTwiceAndTheSecondRunIsSkippable)
{
    // Input is ignored in the first run; its end at 500 ms starts the second,
    // which the next input ends.
    const struct {
        int input;
        int overAfterMs;
    } cases[] = {{0, 1000}, {1, 520}};
    // With input held, the poll at 500 ms starts the second run and still returns 0; the poll at
    // 520 ms is the first that can end it. Without input the second run lasts its full 500 ms, to
    // 1000.
    for (const auto& c : cases) {
        ASSERT_EQ(player.open(owner(), "op.avi"), 1);
        ASSERT_EQ(player.play(0, 1), 1);
        EXPECT_EQ(msUntilOver(c.input), c.overAfterMs) << c.input;
        EXPECT_TRUE(isClosed());
    }
}

TEST_F(MoviePlayerTest, TheRepeatRunStartsFromTheBeginning)
{
    ASSERT_EQ(player.open(owner(), "op.avi"), 1);
    ASSERT_EQ(player.play(0, 1), 1);
    hostHeadlessAdvanceMs(500);
    // This poll meets the end event and runs the graph again. It uses up repeat, so no third run
    // follows, and it sets skippable although play was given 0.
    EXPECT_EQ(player.poll(0), 0);
    EXPECT_EQ(player.playing, 1u);
    EXPECT_EQ(player.skippable, 1u);
    EXPECT_EQ(player.repeat, 0u);
    EXPECT_EQ(hostDshowRunCalls(), 2);
    HostVideoWindowInfo info = {};
    ASSERT_EQ(hostDshowVideoWindow(&info), 1);
    // Another poll brings up the new run's picture; the value near 32 is the one
    // PlayShowsAndRunsFromTheStart finds in the first picture.
    player.poll(0);
    int width = 0, height = 0;
    const uint32_t* frame = hostHeadlessLastFrame(info.child, &width, &height);
    ASSERT_NE(frame, nullptr);
    EXPECT_NEAR((int)(frame[0] & 0xFF), 32, 3);
}

TEST_F(MoviePlayerTest, ARepeatThatCannotStartEndsTheMovie)
{
    ASSERT_EQ(player.open(owner(), "op.avi"), 1);
    ASSERT_EQ(player.play(0, 1), 1);
    // Armed after play, so the restart alone fails. poll then has to return 1, or its caller would
    // wait for a movie that no longer runs.
    hostDshowFailRun(1);
    hostHeadlessAdvanceMs(500);
    EXPECT_EQ(player.poll(0), 1);
    EXPECT_TRUE(isClosed());
    EXPECT_EQ(player.playing, 0u);
}

TEST_F(MoviePlayerTest, OtherEventsLeaveTheMoviePlaying)
{
    ASSERT_EQ(player.open(owner(), "op.avi"), 1);
    ASSERT_EQ(player.play(0, 0), 1);
    // Event 0x0E must not end the movie, while EC_END_OF_SEGMENT ends it at the next poll although
    // the clock has not moved.
    hostDshowPostEvent(0x0E, 0, 0);
    EXPECT_EQ(player.poll(0), 0);
    EXPECT_EQ(player.playing, 1u);
    hostDshowPostEvent(EC_END_OF_SEGMENT, 0, 0);
    EXPECT_EQ(player.poll(0), 1);
    EXPECT_TRUE(isClosed());
}

TEST_F(MoviePlayerTest, TheVideoWindowIsRepaintedEveryHalfSecond)
{
    // Five pictures at one a second last 5 s, so the end cannot come within the 1002 ms tested.
    writeMovie("long.avi", 5, 1);
    ASSERT_EQ(player.open(owner(), "long.avi"), 1);
    ASSERT_EQ(player.play(0, 0), 1);
    // Milliseconds since the first poll, and the repaints counted after it.
    const struct {
        int atMs;
        int repaints;
    } steps[] = {{0, 1}, {250, 1}, {500, 1}, {501, 2}, {1000, 2}, {1002, 3}};
    // A repaint is due when more than 500 ms have passed since the last one: 500 is not enough,
    // 501 is. Counted from 501, the poll at 1000 is 499 ms later and the one at 1002 is 501.
    int elapsed = 0;
    for (const auto& step : steps) {
        hostHeadlessAdvanceMs(step.atMs - elapsed);
        elapsed = step.atMs;
        EXPECT_EQ(player.poll(0), 0);
        EXPECT_EQ(hostDshowRepaints(), step.repaints) << step.atMs;
    }
    EXPECT_EQ(player.lastRepaint, timeGetTime());
}

TEST_F(MoviePlayerTest, StopClearsTheFlagsOnlyWhenTheGraphStopped)
{
    ASSERT_EQ(player.open(owner(), "op.avi"), 1);
    ASSERT_EQ(player.play(1, 1), 1);
    // A failed stop leaves playing set, as the movie has not stopped. A successful one clears the
    // three flags but keeps the graph; releasing it is left to close.
    hostDshowFailStop(1);
    EXPECT_EQ(player.stop(), 0);
    EXPECT_EQ(player.playing, 1u);
    hostDshowFailStop(0);
    EXPECT_EQ(player.stop(), 1);
    EXPECT_EQ(player.playing, 0u);
    EXPECT_EQ(player.skippable, 0u);
    EXPECT_EQ(player.repeat, 0u);
    EXPECT_FALSE(isClosed());
}

TEST_F(MoviePlayerTest, CloseEndsTheMovieEvenWhenStopFails)
{
    ASSERT_EQ(player.open(owner(), "op.avi"), 1);
    ASSERT_EQ(player.play(1, 1), 1);
    // A recognisable value, to show that close leaves lastRepaint alone while it clears the flags
    // and pointers.
    player.lastRepaint = 1234;
    hostDshowFailStop(1);
    EXPECT_EQ(player.close(), 1);
    // The game would never paint again with playing left set.
    EXPECT_EQ(player.playing, 0u);
    EXPECT_EQ(player.skippable, 0u);
    EXPECT_EQ(player.repeat, 0u);
    EXPECT_TRUE(isClosed());
    EXPECT_EQ(player.window, owner());
    EXPECT_EQ(player.lastRepaint, 1234u);
    EXPECT_EQ(hostDshowLiveGraphs(), 0);
    EXPECT_EQ(GetWindow(owner(), GW_CHILD), nullptr);
}

TEST_F(MoviePlayerTest, DestroyingThePlayerClosesIt)
{
    {
        // The block ends the life of local without a close call, so its destructor has to release
        // the running graph.
        MoviePlayer local;
        ASSERT_EQ(local.open(owner(), "op.avi"), 1);
        ASSERT_EQ(local.play(0, 0), 1);
    }
    EXPECT_EQ(hostDshowLiveGraphs(), 0);
}

} // namespace
