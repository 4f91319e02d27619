// Test controls of the mixer (dsound_test_controls.h).
#include "host/dsound/dsound_test_controls.h"
#include "host/dsound/sound_objects.h"

namespace {

int readCounter(int HostDsoundSwitches::*field)
{
    std::lock_guard<std::mutex> guard(hostMixerLock());
    return hostDsoundSwitches().*field;
}

// Any nonzero value is stored as 1.
void setSwitch(int HostDsoundSwitches::*field, int on)
{
    std::lock_guard<std::mutex> guard(hostMixerLock());
    hostDsoundSwitches().*field = on ? 1 : 0;
}

}  // namespace

void hostDsoundTestReset()
{
    std::lock_guard<std::mutex> guard(hostMixerLock());
    // This zeroes the counters and both failure switches and drops a stop hook that has not run
    // yet. Buffers, including their lost marks, are not affected.
    hostDsoundSwitches() = HostDsoundSwitches{};
}

void hostDsoundFailCreate(int fail)
{
    setSwitch(&HostDsoundSwitches::failCreate, fail);
}

void hostDsoundFailCreateBuffer(int fail)
{
    setSwitch(&HostDsoundSwitches::failCreateBuffer, fail);
}

void hostDsoundLoseBuffers()
{
    // No guard is taken here: hostMixerLoseAll locks the mutex itself, and locking it twice on one
    // thread would hang.
    hostMixerLoseAll();
}

int hostDsoundSetVolumeCalls()
{
    return readCounter(&HostDsoundSwitches::setVolumeCalls);
}

int hostDsoundSetPanCalls()
{
    return readCounter(&HostDsoundSwitches::setPanCalls);
}

int hostDsoundSetFrequencyCalls()
{
    return readCounter(&HostDsoundSwitches::setFrequencyCalls);
}

int hostDsoundRestoreCalls()
{
    return readCounter(&HostDsoundSwitches::restoreCalls);
}

void hostDsoundOnNextStop(void (*hook)(void*), void* context)
{
    std::lock_guard<std::mutex> guard(hostMixerLock());
    // A hook still waiting is replaced, and null disarms it. Both fields change under one lock, so
    // Stop never pairs a hook with another's context.
    hostDsoundSwitches().stopHook = hook;
    hostDsoundSwitches().stopHookContext = context;
}

int hostDsoundLiveBuffers()
{
    return hostMixerBufferCount();
}

void hostHeadlessMixAudio(int16_t* out, int frames)
{
    hostMixerMix(out, frames);
}
