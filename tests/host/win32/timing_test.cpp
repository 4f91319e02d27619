/*
 * Drives the host's simulated clock and checks that the Win32 time calls agree with it. Tests set
 * or advance the time through the headless controls, then read it back through the millisecond,
 * tick and counter calls, so the results are exact and need no tolerance. HostFixture resets the
 * host around each test, which keeps a clock setting or a failure switch from reaching the next
 * one.
 */
#include <gtest/gtest.h>

#include "host/backend/headless.h"
#include "host/win32/win32.h"
#include "tests/support/host_fixture.h"

namespace {

class TimingTest : public HostFixture {};

TEST_F(TimingTest, OneClockBehindTheMillisecondsTheTicksAndTheCounter)
{
    hostHeadlessSetTimeMs(5000);
    LARGE_INTEGER frequency = {};
    LARGE_INTEGER before = {};
    LARGE_INTEGER after = {};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    hostHeadlessAdvanceUs(33334);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    // Multiplying before dividing keeps the microseconds in integer arithmetic; dividing first
    // would round a part of a second down to 0.
    EXPECT_EQ((after.QuadPart - before.QuadPart) * 1000000 / frequency.QuadPart, 33334);
    // 5000 ms plus 33.334 ms reads as 5033: the fraction is dropped, not rounded.
    EXPECT_EQ(timeGetTime(), 5033u);
    EXPECT_EQ(GetTickCount(), 5033u);
}

TEST_F(TimingTest, MillisecondClockWrapsAtThirtyTwoBits)
{
    hostHeadlessSetTimeMs(0xFFFFFFF0ull);
    DWORD start = timeGetTime();
    EXPECT_EQ(start, 0xFFFFFFF0u);
    // The start lies 16 ms below the 32-bit limit, so 32 ms more gives 0x100000010, whose low 32
    // bits are 0x10.
    hostHeadlessAdvanceMs(0x20);
    DWORD end = timeGetTime();
    EXPECT_EQ(end, 0x10u);
    EXPECT_EQ(end - start, 0x20u) << "unsigned differences survive the wrap";
    LARGE_INTEGER counter = {};
    QueryPerformanceCounter(&counter);
    EXPECT_EQ(counter.QuadPart, (LONGLONG)0x100000010ll * 1000) << "the counter does not wrap";
}

TEST_F(TimingTest, SleepAdvancesTheClockAndIsLogged)
{
    DWORD start = timeGetTime();
    Sleep(5);
    Sleep(10);
    Sleep(0);
    EXPECT_EQ(timeGetTime() - start, 15u);
    ASSERT_EQ(hostHeadlessSleepCount(), 3);
    EXPECT_EQ(hostHeadlessSleepAt(0), 5u);
    EXPECT_EQ(hostHeadlessSleepAt(1), 10u);
    EXPECT_EQ(hostHeadlessSleepAt(2), 0u);
    hostHeadlessClearSleepLog();
    EXPECT_EQ(hostHeadlessSleepCount(), 0);
}

TEST_F(TimingTest, PerformanceCounterCanBeMadeToFail)
{
    LARGE_INTEGER value = {};
    hostHeadlessFailPerformanceFrequency(1);
    EXPECT_FALSE(QueryPerformanceFrequency(&value));
    EXPECT_EQ(value.QuadPart, 0);
    EXPECT_TRUE(QueryPerformanceCounter(&value));
    hostHeadlessFailPerformanceCounter(1);
    EXPECT_FALSE(QueryPerformanceCounter(&value));
    // A failed read leaves zero, whatever the successful read above stored in the same variable.
    EXPECT_EQ(value.QuadPart, 0);
}

TEST_F(TimingTest, TimerPeriodCallsAreCountedInPairs)
{
    EXPECT_EQ(timeBeginPeriod(1), (UINT)TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(1), (UINT)TIMERR_NOERROR);
    EXPECT_EQ(hostHeadlessTimerPeriodDepth(), 2);
    EXPECT_EQ(timeEndPeriod(1), (UINT)TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), (UINT)TIMERR_NOERROR);
    // Two begins allow two ends; the third is refused and must not take the depth below 0.
    EXPECT_EQ(timeEndPeriod(1), (UINT)TIMERR_NOCANDO) << "no period left to end";
    EXPECT_EQ(hostHeadlessTimerPeriodDepth(), 0);
    EXPECT_EQ(timeBeginPeriod(0), (UINT)TIMERR_NOCANDO);
}

TEST_F(TimingTest, LocalTimeIsSettable)
{
    // SYSTEMTIME puts the day of the week before the day, so 3 is the weekday and 31 the date.
    SYSTEMTIME wanted = {2025, 12, 3, 31, 23, 59, 58, 999};
    hostHeadlessSetLocalTime(wanted);
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2025);
    EXPECT_EQ(now.wDayOfWeek, 3);
    EXPECT_EQ(now.wMilliseconds, 999);
}

} // namespace
