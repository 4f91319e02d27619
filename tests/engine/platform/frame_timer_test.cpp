/*
 * Checks how a frame timer turns elapsed time into whole frames, both on the performance counter
 * and on the millisecond clock it falls back to. The headless host supplies the two clocks, and a
 * test moves them by hand. A test that wants the millisecond clock makes the frequency query fail
 * before it constructs the timer; start then sets the rate, and framesElapsed gives the frames due
 * since the previous call. The fixture resets the host before and after each test, because the
 * clock and the forced failures outlive a timer.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/platform/frame_timer.h"
#include "host/backend/headless.h"

namespace {

class FrameTimerTest : public testing::Test {
protected:
    void SetUp() override { hostHeadlessReset(); }
    void TearDown() override { hostHeadlessReset(); }

    static void advanceMs(uint64_t ms) { hostHeadlessAdvanceMs(ms); }

    // Steps the clock 1 ms at a time for the given time, asking every step as
    // the message loop does; returns the frames counted.
    static uint64_t framesOver(FrameTimer& timer, int milliseconds)
    {
        uint64_t frames = 0;
        for (int i = 0; i < milliseconds; i++) {
            advanceMs(1);
            frames += timer.framesElapsed();
        }
        return frames;
    }
};

TEST_F(FrameTimerTest, CountsThirtyFramesASecondOnTheCounter)
{
    FrameTimer timer;
    EXPECT_EQ(timer.usePerformanceCounter, 1u);
    EXPECT_EQ(timer.framesPerSecond, 60);
    ASSERT_EQ(timer.start(30), 1);
    EXPECT_EQ(timer.framesElapsed(), 0u);
    EXPECT_EQ(framesOver(timer, 1000), 30u);
    EXPECT_EQ(framesOver(timer, 9000), 270u);
    EXPECT_EQ(hostHeadlessTimerPeriodDepth(), 0);
}

TEST_F(FrameTimerTest, CountsEveryThirtyThreeMillisecondsWithoutTheCounter)
{
    // The clock is chosen during construction, so the failure has to be in force before the timer
    // exists.
    hostHeadlessFailPerformanceFrequency(1);
    FrameTimer timer;
    EXPECT_EQ(timer.usePerformanceCounter, 0u);
    EXPECT_EQ(timer.frequency, 1000u);
    EXPECT_EQ(hostHeadlessTimerPeriodDepth(), 1);
    ASSERT_EQ(timer.start(30), 1);
    // 1000 / 30 truncates to a period of 33 ms, so 32 ms gives nothing and the next one completes
    // the first frame.
    advanceMs(32);
    EXPECT_EQ(timer.framesElapsed(), 0u);
    advanceMs(1);
    EXPECT_EQ(timer.framesElapsed(), 1u);
    // 1000 / 33 truncates, so this clock runs a little fast: 303 frames in 10 s.
    EXPECT_EQ(framesOver(timer, 10000 - 33), 302u);
}

TEST_F(FrameTimerTest, ASecondCallInOnePeriodAndAPauseOfFivePeriods)
{
    struct Case {
        const char* what;
        int failFrequency;
        // The shortest whole step that completes one period at 30 frames a second: 33333.3 us
        // rounds up to 33334 on the counter, while the millisecond clock needs 33 ms.
        uint64_t periodMicros;
    };
    const Case cases[] = {
        {"counter", 0, 33334},
        {"millisecond clock", 1, 33000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp ran once for the whole test, so the second case would otherwise inherit the first
        // one's clock and failure setting.
        hostHeadlessReset();
        hostHeadlessFailPerformanceFrequency(c.failFrequency);
        FrameTimer timer;
        ASSERT_EQ(timer.start(30), 1);
        hostHeadlessAdvanceUs(c.periodMicros);
        EXPECT_EQ(timer.framesElapsed(), 1u);
        EXPECT_EQ(timer.framesElapsed(), 0u);
        hostHeadlessAdvanceUs(5 * c.periodMicros);
        EXPECT_EQ(timer.framesElapsed(), 5u);
        EXPECT_EQ(timer.framesElapsed(), 0u);
    }
}

TEST_F(FrameTimerTest, MillisecondClockCountsAcrossItsWrap)
{
    hostHeadlessFailPerformanceFrequency(1);
    // The 32-bit clock reaches 0 after 21 ms, inside the first advance. The 66 ms still count as
    // 66 / 33 = 2 frames.
    hostHeadlessSetTimeMs(0xFFFFFFFFull - 20);
    FrameTimer timer;
    ASSERT_EQ(timer.start(30), 1);
    advanceMs(66);
    EXPECT_EQ(timer.framesElapsed(), 2u);
    advanceMs(33);
    EXPECT_EQ(timer.framesElapsed(), 1u);
}

TEST_F(FrameTimerTest, AFailingCounterReportsNoFrame)
{
    FrameTimer timer;
    ASSERT_EQ(timer.start(30), 1);
    advanceMs(100);
    hostHeadlessFailPerformanceCounter(1);
    EXPECT_EQ(timer.framesElapsed(), 0u);
    // Once it reads again the frames are counted from the start as before.
    hostHeadlessFailPerformanceCounter(0);
    EXPECT_EQ(timer.framesElapsed(), 3u);
    hostHeadlessFailPerformanceCounter(1);
    EXPECT_EQ(timer.start(30), 0);
}

TEST_F(FrameTimerTest, RatesThatCannotBeCountedAreRefused)
{
    hostHeadlessFailPerformanceFrequency(1);
    FrameTimer timer;
    EXPECT_EQ(timer.start(0), 0);
    EXPECT_EQ(timer.start(-30), 0);
    // 1000 / 1001 truncates to a period of 0 ms, which cannot be counted. 1000 is the highest rate
    // this clock takes, with a period of 1 ms.
    EXPECT_EQ(timer.start(1001), 0);
    EXPECT_EQ(timer.start(1000), 1);
    advanceMs(1);
    EXPECT_EQ(timer.framesElapsed(), 1u);
}

TEST_F(FrameTimerTest, TheMillisecondClockHoldsTheTimerPeriodOnce)
{
    hostHeadlessFailPerformanceFrequency(1);
    {
        FrameTimer timer;
        EXPECT_EQ(hostHeadlessTimerPeriodDepth(), 1);
        // Construction already raised the period; a second raise here would leave the depth at 1
        // after the single shutdown below.
        timer.init();
        EXPECT_EQ(hostHeadlessTimerPeriodDepth(), 1);
        EXPECT_EQ(timer.shutdown(), 1);
        EXPECT_EQ(hostHeadlessTimerPeriodDepth(), 0);
    }
    // The destructor after shutdown releases nothing more.
    EXPECT_EQ(hostHeadlessTimerPeriodDepth(), 0);
    {
        // Without a shutdown call the destructor alone has to give the period back.
        FrameTimer timer;
    }
    EXPECT_EQ(hostHeadlessTimerPeriodDepth(), 0);
}

} // namespace
