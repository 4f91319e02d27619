/*
 * Gives the program its clocks, sleeping and local time from one of two sources, chosen at each
 * call by the backend. Normally they come from the system clocks; in headless runs the tick and
 * performance counters read fakeMicros, which moves only when a test or Sleep moves it. Headless
 * sleeps return without real waiting and are logged for tests to inspect. The fake local time is
 * separate and does not advance with the fake clock.
 */
#include "host/win32/timing.h"

#include <time.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

#include "host/backend/backend.h"
#include "host/win32/fake_clock.h"
#include "host/win32/test_switches.h"

namespace {

// All constant-initialised.
std::atomic<uint64_t> fakeMicros{hostFakeClockStartMicros};
// timeBeginPeriod calls not yet ended; the count is kept for tests and changes no real timer.
std::atomic<int> timerPeriodDepth{0};
std::mutex sleepLogLock;
DWORD sleepLog[hostSleepLogCapacity];
// Counts every sleep, also those past the capacity, whose durations are not stored.
int sleepLogCount;
constexpr SYSTEMTIME defaultLocalTime = {2024, 4, 1, 1, 12, 34, 56, 789};  // a Monday
SYSTEMTIME fakeLocalTime = defaultLocalTime;

bool headless()
{
    return hostBackend() == HostBackendKind::Headless;
}

// The source of both the millisecond clock and the performance counter, so the two agree. The
// monotonic clock does not jump when the system's date is changed. 2 s and 5000000 ns give
// 2005000.
uint64_t nowMicros()
{
    if (headless())
        return fakeMicros.load();
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000000ull + (uint64_t)now.tv_nsec / 1000ull;
}

} // namespace

void hostFakeClockSetMicros(uint64_t micros)
{
    fakeMicros.store(micros);
}

void hostFakeClockAdvanceMicros(uint64_t micros)
{
    fakeMicros.fetch_add(micros);
}

uint64_t hostFakeClockMicros()
{
    return fakeMicros.load();
}

int hostSleepLogCount()
{
    std::lock_guard<std::mutex> guard(sleepLogLock);
    return sleepLogCount;
}

DWORD hostSleepLogAt(int index)
{
    std::lock_guard<std::mutex> guard(sleepLogLock);
    // The count can exceed the array, so the index is checked against both.
    if (index < 0 || index >= sleepLogCount || index >= hostSleepLogCapacity)
        return 0;
    return sleepLog[index];
}

void hostSleepLogClear()
{
    std::lock_guard<std::mutex> guard(sleepLogLock);
    sleepLogCount = 0;
}

// Takes no lock, unlike the sleep log: set it while no other thread calls GetLocalTime.
void hostSetFakeLocalTime(const SYSTEMTIME& time)
{
    fakeLocalTime = time;
}

int hostTimerPeriodDepth()
{
    return timerPeriodDepth.load();
}

void hostFakeTimeReset()
{
    fakeMicros.store(hostFakeClockStartMicros);
    timerPeriodDepth.store(0);
    hostSleepLogClear();
    fakeLocalTime = defaultLocalTime;
}

DWORD timeGetTime()
{
    // The cast keeps the low 32 bits, so the value wraps to 0 after about 49.7 days; unsigned
    // subtraction of two readings stays right across one wrap.
    return (DWORD)(nowMicros() / 1000ull);
}

DWORD GetTickCount()
{
    return timeGetTime();
}

UINT timeBeginPeriod(UINT period)
{
    if (period == 0)
        return TIMERR_NOCANDO;
    ++timerPeriodDepth;
    return TIMERR_NOERROR;
}

UINT timeEndPeriod(UINT period)
{
    int depth = timerPeriodDepth.load();
    // A failed exchange reloads depth, so the loop retries with the current value and stops at 0:
    // surplus calls cannot make the count negative.
    while (depth > 0 && !timerPeriodDepth.compare_exchange_weak(depth, depth - 1)) {
    }
    return (period == 0 || depth == 0) ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

// The counter runs in microseconds.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (frequency == nullptr)
        return FALSE;
    if (headless() && hostTestSwitches().failPerformanceFrequency) {
        frequency->QuadPart = 0;
        return FALSE;
    }
    frequency->QuadPart = 1000000;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (count == nullptr)
        return FALSE;
    if (headless() && hostTestSwitches().failPerformanceCounter) {
        count->QuadPart = 0;
        return FALSE;
    }
    count->QuadPart = (LONGLONG)nowMicros();
    return TRUE;
}

void Sleep(DWORD milliseconds)
{
    if (headless()) {
        {
            std::lock_guard<std::mutex> guard(sleepLogLock);
            if (sleepLogCount < hostSleepLogCapacity)
                sleepLog[sleepLogCount] = milliseconds;
            // Counted even when the log is full, so hostSleepLogCount still gives the true number.
            ++sleepLogCount;
        }
        // Widened before multiplying, as 32 bits would overflow above 4294967 ms. The yield then
        // lets other threads run although no real time passes.
        fakeMicros.fetch_add((uint64_t)milliseconds * 1000ull);
        std::this_thread::yield();
        return;
    }
    // 1500 ms becomes 1 s and 500000000 ns. When a signal interrupts the sleep, nanosleep writes
    // the remaining time back into wait, and the loop sleeps only for that.
    timespec wait = {(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

void GetLocalTime(SYSTEMTIME* time)
{
    if (time == nullptr)
        return;
    if (headless()) {
        *time = fakeLocalTime;
        return;
    }
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local = {};
    localtime_r(&now.tv_sec, &local);
    // tm counts years from 1900 and months from 0, SYSTEMTIME from year 0 and month 1; both number
    // the weekdays from Sunday as 0.
    time->wYear = (WORD)(local.tm_year + 1900);
    time->wMonth = (WORD)(local.tm_mon + 1);
    time->wDayOfWeek = (WORD)local.tm_wday;
    time->wDay = (WORD)local.tm_mday;
    time->wHour = (WORD)local.tm_hour;
    time->wMinute = (WORD)local.tm_min;
    time->wSecond = (WORD)local.tm_sec;
    time->wMilliseconds = (WORD)(now.tv_nsec / 1000000L);
}
