// Decides when a frame is due: whole frame periods counted on the performance
// counter, or on the millisecond clock where there is no counter.
#pragma once

#include <cstdint>

#include "host/win32/types.h"

class FrameTimer {
public:
    FrameTimer();
    ~FrameTimer();

    int init();
    // 1, or 0 when the clock cannot be read or the rate does not fit the clock.
    int start(int framesPerSecond);
    // Frame periods passed since the previous non-zero answer; 0 when none.
    DWORD framesElapsed();
    int shutdown();

    DWORD usePerformanceCounter;
    uint64_t frequency;
    uint64_t startTicks;
    int32_t framesPerSecond;
    DWORD lastFrame;
    // 1 while this timer holds the 1 ms timer period of the millisecond clock.
    DWORD periodHeld;
};
