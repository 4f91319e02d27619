// Controls of the DirectSound mixer for tests: creation failures, lost
// buffers, call counters and the headless pull of mixed samples.
#pragma once

#include <cstdint>

// Switches off, counters zero. Live objects are kept.
void hostDsoundTestReset();
// DirectSoundCreate8 fails with DSERR_NODRIVER while on.
void hostDsoundFailCreate(int fail);
// CreateSoundBuffer of secondary buffers fails with DSERR_OUTOFMEMORY while on.
void hostDsoundFailCreateBuffer(int fail);
// Every live secondary buffer becomes lost: Lock answers DSERR_BUFFERLOST
// until Restore.
void hostDsoundLoseBuffers();
// Calls made to IDirectSoundBuffer::SetVolume, SetPan, SetFrequency, Restore.
int hostDsoundSetVolumeCalls();
int hostDsoundSetPanCalls();
int hostDsoundSetFrequencyCalls();
int hostDsoundRestoreCalls();
int hostDsoundLiveBuffers();  // secondary buffers not yet released
// Runs hook(context) once, inside the next IDirectSoundBuffer::Stop call and
// outside the mixer's lock: a test acts there as the audio thread would at
// that moment (for example it sets a notification event).
void hostDsoundOnNextStop(void (*hook)(void*), void* context);

// Mixes the next frames of 44100 Hz stereo (2 x frames samples), as the audio
// device would take them, advancing every playing buffer.
void hostHeadlessMixAudio(int16_t* out, int frames);
