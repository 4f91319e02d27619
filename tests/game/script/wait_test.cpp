#include <gtest/gtest.h>

#include "game/script/wait_controller.h"
#include "host/backend/headless.h"
#include "host/dsound/dsound_test_controls.h"
#include "tests/support/script_fixture.h"
#include "tests/support/sound_files.h"

namespace {

TEST(WaitControllerTest, ElapsedCountsAcrossTheClockWrap)
{
    WaitController wait;
    EXPECT_EQ(wait.kind, 0u);
    wait.set(1, 0xFFFFFF00u, 0x200);
    EXPECT_EQ(wait.elapsed(0xFFFFFFFFu), 0);
    EXPECT_EQ(wait.elapsed(0x000000FFu), 0);
    EXPECT_EQ(wait.elapsed(0x00000100u), 1);
    EXPECT_EQ(wait.reached(0x1FF), 0);
    EXPECT_EQ(wait.reached(0x200), 1);
    wait.clear();
    EXPECT_EQ(wait.kind + wait.start + wait.duration, 0u);
}

class WaitTest : public ScriptFixture {};

// Each script wait from its start at frame time 10000, polled at the given
// times with or without a click: the poll at which it ends (or -1 if none).
TEST_F(WaitTest, ScriptWaitsEndByTimeOrClickAsTheirKindSays)
{
    struct Poll {
        uint32_t at;
        int click;
    };
    struct Case {
        uint32_t kind;
        uint32_t duration;
        std::vector<Poll> polls;
        int endsAt;
    };
    const Case cases[] = {
        {1, 2000, {{10500, 0}, {10500, 1}}, 1},
        {1, 2000, {{11999, 0}, {12000, 0}}, 1},
        {2, 2000, {{10500, 1}, {11999, 1}, {12001, 0}}, 2},
        {5, 1000, {{50000, 1}}, 0},   // no music plays: its position never comes
        {6, 0, {{10000, 0}}, 0},      // no channel holds a sound: idle at once
        {9, 0, {{10000, 0}}, 0},
        {10, 0, {{90000, 0}, {90000, 1}}, 1},
        {12, 0, {{90000, 0}, {90001, 1}}, 1},
        {11, 0, {{90000, 1}, {990000, 1}}, -1},
    };
    startWith({pageRecord()});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        game->frameTime = 10000;
        game->script.runRequest = 0;
        game->startWait(c.kind, c.duration);
        EXPECT_EQ(game->screenMode, ScreenWait);
        EXPECT_EQ(game->activeLayer, 10);
        int endedAt = -1;
        for (size_t i = 0; i < c.polls.size() && endedAt < 0; ++i) {
            if (game->pollWait(c.polls[i].at, c.polls[i].click) == 0)
                endedAt = (int)i;
        }
        EXPECT_EQ(endedAt, c.endsAt);
        EXPECT_EQ(game->script.runRequest, endedAt >= 0 ? 1u : 0u);
        EXPECT_EQ(game->wait.kind, endedAt >= 0 ? 0u : c.kind);
        game->wait.clear();
    }
}

// With music playing the wait holds, clicks or not, until the music reaches
// its position; music that stops can never reach it, so the wait ends then.
TEST_F(WaitTest, AMusicPositionWaitHoldsWhileTheMusicPlays)
{
    hostDsoundTestReset();
    folder.write("mus/bgm01.wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 4000)));
    Payload mark;
    operands(mark, 0, 1, 1, 0, 1);
    startWith({Payload().u16(0).u16(100).text("bgm01").record(0x30, 0), Payload().u32(1500).record(0x50, 42),
               mark.record(0x50, 1), pageRecord()});
    ASSERT_EQ(1, game->sound.init(reinterpret_cast<HWND>(this)));
    game->initMusicChannel(0);
    run();
    ASSERT_EQ(game->wait.kind, 5u);
    ASSERT_EQ(1, game->sound.isBgmPlaying());
    game->script.runRequest = 0;
    EXPECT_EQ(game->pollWait(game->frameTime + 60000, 1), 1);
    game->sound.music.playClock = 1500;
    EXPECT_EQ(game->pollWait(game->frameTime, 0), 0);
    run();
    EXPECT_EQ(game->vars.kind1[1], 1);  // the record after the wait ran

    game->startWait(5, 900000);
    EXPECT_EQ(game->pollWait(game->frameTime, 0), 1);
    game->stopMusic();
    EXPECT_EQ(game->pollWait(game->frameTime, 0), 0);
    EXPECT_EQ(game->script.runRequest, 1u);
    game->sound.shutdown();
    hostDsoundTestReset();
}

TEST_F(WaitTest, AKindNoCommandStartsSwitchesTheScreenButNeverEnds)
{
    startWith({pageRecord()});
    game->screenMode = ScreenMessage;
    game->startWait(13, 100);
    EXPECT_EQ(game->screenMode, ScreenWait);
    EXPECT_EQ(game->wait.kind, 0u);
    EXPECT_EQ(game->pollWait(999999, 1), 0);
    EXPECT_EQ(game->script.runRequest, 1u);  // untouched: still the construction's request
}

TEST_F(WaitTest, AutoAdvanceWaitsTheDelayOfTheSpeedAfterTheVoice)
{
    struct Case {
        uint8_t speed;
        uint32_t delay;
    };
    const Case cases[] = {{0, 3000}, {2, 1500}, {4, 500}, {9, 500}};
    startWith({pageRecord()});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << (int)c.speed);
        game->messageWindow.autoSpeed = c.speed;
        game->screenMode = ScreenMessage;
        game->script.runRequest = 0;
        game->frameTime = 1000;
        EXPECT_EQ(game->pollAutoAdvance(1000, 0), 0);  // the voice part, then the delay from now
        EXPECT_EQ(game->wait.kind, 4u);
        EXPECT_EQ(game->pollAutoAdvance(1000 + c.delay - 1, 0), 0);
        EXPECT_EQ(game->pollAutoAdvance(1000 + c.delay, 0), 1);
        EXPECT_EQ(game->wait.kind, 0u);
        EXPECT_EQ(game->screenMode, ScreenMessage);
        EXPECT_EQ(game->script.runRequest, 0u);  // the caller moves the page on
    }
    game->pollAutoAdvance(1000, 0);
    EXPECT_EQ(game->pollAutoAdvance(1001, 1), 1);  // a click ends the delay early
}

TEST_F(WaitTest, CancelEndsOnlyTheAutoAdvancePause)
{
    startWith({pageRecord()});
    game->buttonCount = 1;
    game->buttons[0].id = 0x200102;
    for (uint32_t kind : {1u, 2u, 5u, 11u, 12u}) {
        game->startWait(kind, 100);
        game->setButtonStateById(0x200102, 1);
        EXPECT_EQ(game->cancelWait(1), 1);
        EXPECT_EQ(game->wait.kind, kind);
        EXPECT_EQ(game->buttons[0].selected, 1u);
    }
    for (int notify : {0, 1}) {
        game->startWait(4, 100);
        game->setButtonStateById(0x200102, 1);
        game->messageWindow.autoMode = 1;
        game->cancelWait(notify);
        EXPECT_EQ(game->wait.kind, 0u);
        EXPECT_EQ(game->buttons[0].selected, notify ? 0u : 1u);
        EXPECT_EQ(game->messageWindow.autoMode, notify ? 0u : 1u);
    }
}

// The whole road through the frame: the wait command stops the run, the
// frame polls the wait, and its end runs the next record in the next frame.
struct FrameCase {
    uint16_t code;
    bool click;
    uint32_t after;
    bool ended;
};

class WaitFrameTest : public ScriptFixture, public testing::WithParamInterface<FrameCase> {
protected:
    void drain()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }

    // A working frame after ms milliseconds, optionally with a click.
    void frameAfter(uint32_t ms, bool click = false)
    {
        hostHeadlessAdvanceMs(ms);
        if (click) {
            hostHeadlessMouseButton(game->window.window, VK_LBUTTON, 1, 10, 10);
            drain();
        }
        game->frame();
        if (click) {
            hostHeadlessMouseButton(game->window.window, VK_LBUTTON, 0, 10, 10);
            drain();
        }
    }
};

TEST_P(WaitFrameTest, TimedWaitEndsAtAClickUnlessClicksAreIgnored)
{
    const FrameCase& c = GetParam();
    Payload mark;
    operands(mark, 0, 1, 1, 0, 1);
    startGameWith({numberRecord(1), Payload().u32(1500).record(0x50, c.code), mark.record(0x50, 1), pageRecord()});
    frameAfter(40);  // runs the script up to the wait
    ASSERT_EQ(game->screenMode, ScreenWait);
    ASSERT_EQ(game->vars.kind1[1], 0);
    frameAfter(c.after, c.click);
    frameAfter(34);
    EXPECT_EQ(game->vars.kind1[1], c.ended ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitFrameTest,
                         testing::Values(FrameCase{40, true, 100, true}, FrameCase{40, false, 1000, false},
                                         FrameCase{40, false, 1600, true}, FrameCase{41, true, 100, false},
                                         FrameCase{41, false, 1600, true}));

}  // namespace
