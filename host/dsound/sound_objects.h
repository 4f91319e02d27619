// Host-internal: the concrete objects behind the DirectSound interfaces and
// the mixer that plays them. Play state of every secondary buffer is guarded
// by the mixer lock; sample bytes are written through Lock without it, as an
// application writes into a playing DirectSound buffer.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "host/dsound/dsound.h"

constexpr DWORD hostMixRate = 44100;

class HostDirectSound : public IDirectSound8 {
public:
    ULONG refs = 1;
    DWORD level = 0;
};

class HostSoundBuffer : public IDirectSoundBuffer8 {
public:
    ULONG refs = 1;
    HostDirectSound* device = nullptr;  // held: the device lives while its buffers do
    bool primary = false;
    DWORD flags = 0;
    WAVEFORMATEX format = {};
    uint8_t* data = nullptr;  // null for the primary buffer
    DWORD bytes = 0;
    DWORD frames = 0;

    // Guarded by the mixer lock.
    LONG volume = 0;
    LONG pan = 0;
    DWORD frequency = 0;
    bool playing = false;
    bool looping = false;
    bool lost = false;
    uint64_t position = 0;  // in frames, 32.32 fixed point
    std::vector<DSBPOSITIONNOTIFY> notifications;
    HostSoundBuffer* next = nullptr;  // the mixer's list of secondary buffers
};

class HostSoundNotify : public IDirectSoundNotify {
public:
    ULONG refs = 1;
    HostSoundBuffer* buffer = nullptr;  // held
};

std::mutex& hostMixerLock();
// The list of buffers that the mixer plays; both take the lock.
void hostMixerAdd(HostSoundBuffer* buffer);
void hostMixerRemove(HostSoundBuffer* buffer);
int hostMixerBufferCount();
// Marks every listed buffer lost (takes the lock).
void hostMixerLoseAll();
// Sets the DSBPN_OFFSETSTOP events of a buffer (lock held).
void hostMixerSignalStop(HostSoundBuffer* buffer);
// Mixes every playing buffer into frames of 16-bit stereo, advancing cursors
// and setting position events. Takes the lock. 1 when a buffer still plays.
int hostMixerMix(int16_t* out, int frames);
// Lock held: 1 when the last mix found nothing playing (the output may have
// paused since), and forgets it.
int hostMixerTakeIdle();
// Linear gain in 1/65536 for an attenuation in hundredths of a decibel:
// 0 gives exactly 65536, -10000 and below give 0.
int32_t hostGainQ16(LONG hundredthsDb);

// The audio output behind the device objects: the first open starts it, the
// last close stops it. Headless there is none: tests pull the mix. 1 or 0.
int hostAudioOutputOpen();
void hostAudioOutputClose();
// The output pauses while nothing plays; a buffer that starts resumes it.
void hostAudioOutputResume();

// Test switches and call counters (host/dsound/dsound_test_controls.h).
struct HostDsoundSwitches {
    int failCreate;
    int failCreateBuffer;
    int setVolumeCalls;
    int setPanCalls;
    int setFrequencyCalls;
    int restoreCalls;
    void (*stopHook)(void*);  // run once by the next Stop, outside the lock
    void* stopHookContext;
};
HostDsoundSwitches& hostDsoundSwitches();  // under the mixer lock
