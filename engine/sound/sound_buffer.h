// One DirectSound secondary buffer, filled whole from a WAVE file, an Ogg
// Vorbis file or an Ogg Vorbis archive entry; also the music stream's ring.
#pragma once

#include <cstdint>

#include "host/dsound/dsound.h"
#include "host/vorbis/vorbis_file.h"
#include "host/win32/types.h"

// Default flags of a channel buffer: static, frequency, pan and volume
// controls, heard without focus, placed when played.
constexpr DWORD soundBufferDefaultFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN
                                          | DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS | DSBCAPS_LOCDEFER;

class SoundBuffer {
public:
    SoundBuffer();
    virtual ~SoundBuffer();

    // sizeMode 0: size in bytes; 1: size in seconds. flags 0: the defaults.
    int create(IDirectSound8* directSound, int sizeMode, DWORD size, WORD formatTag,
               DWORD samplesPerSecond, WORD channels, WORD bitsPerSample, DWORD flags);
    int loadWav(IDirectSound8* directSound, const char* path, DWORD offset);
    int loadOggFile(IDirectSound8* directSound, const char* path);
    int loadOggMemory(IDirectSound8* directSound, const char* path, DWORD size, DWORD offset);
    void release();

    int lock(DWORD offset, DWORD bytes);
    int lockFromStart(DWORD bytes, LPVOID* region1, DWORD* bytes1, LPVOID* region2, DWORD* bytes2);
    int unlock();
    int unlockRegions(LPVOID region1, DWORD bytes1, LPVOID region2, DWORD bytes2);

    int play(int loop);
    int stop();
    int rewind();
    int setVolume(LONG hundredthsOfDb);
    int setPan(LONG value);
    int setFrequency(DWORD hz);
    int setBaseVolume(LONG value);
    int setBasePan(LONG value);
    int setBaseFrequency(DWORD value);
    int isAtStart();
    // 1 while the buffer plays; a stopped, failed or missing buffer does not.
    int isPlaying();

    IDirectSoundBuffer8* buffer;
    LONG volume;
    LONG pan;
    DWORD frequency;
    LONG baseVolume;
    LONG basePan;
    DWORD baseFrequency;
    DWORD bufferBytes;
    WORD channels;
    DWORD samplesPerSecond;
    WORD bitsPerSample;
    WORD bytesPerSample;
    DWORD locked;
    LPVOID lockPtr1;
    DWORD lockBytes1;
    LPVOID lockPtr2;
    DWORD lockBytes2;

private:
    HRESULT lockRaw(DWORD offset, DWORD bytes, LPVOID* region1, DWORD* bytes1, LPVOID* region2,
                    DWORD* bytes2);
    // After a load: the buffer's own volume, pan and frequency become the base
    // values and the values last applied.
    void readBackControls();
    // Decodes a whole opened Ogg stream into a new buffer, then clears it.
    int loadOggDecoder(IDirectSound8* directSound, vorbis::OggVorbis_File* decoder, int link);
};
