// The headless side of the host clock (internal to host/; tests reach it through
// host/backend/headless.h). With the SDL backend the clock is CLOCK_MONOTONIC.
#pragma once

#include <cstdint>

#include "host/win32/types.h"

// The millisecond clock of a fresh headless run (far from 0, which callers may
// treat as "never").
const uint64_t hostFakeClockStartMicros = 100000ull * 1000ull;

void hostFakeClockSetMicros(uint64_t micros);
void hostFakeClockAdvanceMicros(uint64_t micros);
uint64_t hostFakeClockMicros();

const int hostSleepLogCapacity = 4096;
// Sleep calls made, in order (all counted, the first 4096 kept).
int hostSleepLogCount();
DWORD hostSleepLogAt(int index);
void hostSleepLogClear();

void hostSetFakeLocalTime(const SYSTEMTIME& time);
int hostTimerPeriodDepth();
// Clock, sleep log, local time and timer period back to a fresh run.
void hostFakeTimeReset();
