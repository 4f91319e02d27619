/*
 * Counts frames as whole periods since a fixed starting point. init chooses the clock, start sets
 * the rate and the starting point, and framesElapsed reports how far the frame number has moved
 * since its last non-zero answer. Because the starting point stays put, a late call gets the
 * missed frames in one count and adds no drift.
 */
#include "engine/platform/frame_timer.h"

#include "host/win32/timing.h"

FrameTimer::FrameTimer()
    : usePerformanceCounter(0), frequency(1000), startTicks(0), framesPerSecond(60),
      lastFrame(0), periodHeld(0)
{
    init();
}

FrameTimer::~FrameTimer()
{
    shutdown();
}

int FrameTimer::init()
{
    LARGE_INTEGER counterFrequency;
    if (QueryPerformanceFrequency(&counterFrequency) && counterFrequency.QuadPart > 0) {
        frequency = (uint64_t)counterFrequency.QuadPart;
        usePerformanceCounter = 1;
    } else {
        frequency = 1000;
        usePerformanceCounter = 0;
        // timeBeginPeriod and timeEndPeriod calls must pair up, so a repeated init must not raise
        // the period again.
        if (!periodHeld) {
            timeBeginPeriod(1);
            periodHeld = 1;
        }
    }
    framesPerSecond = 60;
    lastFrame = 0;
    return 1;
}

int FrameTimer::start(int rate)
{
    // A rate faster than the clock's ticks would make a frame zero ticks long.
    if (rate <= 0 || (uint64_t)rate > frequency)
        return 0;
    framesPerSecond = rate;
    lastFrame = 0;
    if (usePerformanceCounter) {
        LARGE_INTEGER now;
        if (!QueryPerformanceCounter(&now))
            return 0;
        startTicks = (uint64_t)now.QuadPart;
    } else {
        startTicks = timeGetTime();
    }
    return 1;
}

DWORD FrameTimer::framesElapsed()
{
    int64_t elapsed;
    if (usePerformanceCounter) {
        LARGE_INTEGER now;
        if (!QueryPerformanceCounter(&now))
            return 0;
        elapsed = now.QuadPart - (int64_t)startTicks;
    } else {
        // The millisecond clock wraps after 49.7 days; the 32-bit difference
        // goes on counting across the wrap.
        elapsed = (DWORD)(timeGetTime() - (DWORD)startTicks);
    }
    // Whole ticks only: 60 frames a second on the millisecond clock give 1000 / 60 = 16. After 50
    // ms the frame number is 3, and with lastFrame at 1 the answer is 2.
    int64_t ticksPerFrame = (int64_t)frequency / framesPerSecond;
    if (ticksPerFrame <= 0)
        return 0;
    DWORD frame = (DWORD)(elapsed / ticksPerFrame);
    if (frame == lastFrame)
        return 0;
    DWORD count = frame - lastFrame;
    lastFrame = frame;
    return count;
}

int FrameTimer::shutdown()
{
    if (periodHeld) {
        timeEndPeriod(1);
        periodHeld = 0;
    }
    return 1;
}
