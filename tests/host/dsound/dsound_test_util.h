// Helpers of the mixer tests: secondary buffers made from sample bytes.
#pragma once

#include <cstring>
#include <string>

#include "host/dsound/dsound.h"

// Nothing is checked here, so tests can also build formats that must be refused, such as one with
// no channels.
inline WAVEFORMATEX pcmFormat(WORD channels, DWORD rate, WORD bits)
{
    WAVEFORMATEX f = {};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes a frame, and at 44100 Hz 176400 bytes a second.
    f.nBlockAlign = (WORD)(channels * bits / 8);
    f.nAvgBytesPerSec = f.nBlockAlign * rate;
    return f;
}

constexpr DWORD allControls = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY
                              | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GLOBALFOCUS;

// The format is taken by value, so callers may pass a temporary and its address stays valid during
// the call.
inline HRESULT createBuffer(IDirectSound8* device, WAVEFORMATEX format, DWORD bytes, DWORD flags,
                            IDirectSoundBuffer** buffer)
{
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = &format;
    return device->CreateSoundBuffer(&desc, buffer, nullptr);
}

// A buffer of the given format holding exactly these bytes; null on failure.
inline IDirectSoundBuffer* bufferWith(IDirectSound8* device, WAVEFORMATEX format, const std::string& bytes,
                                      DWORD flags = allControls)
{
    IDirectSoundBuffer* b = nullptr;
    // Empty bytes ask for a buffer of size 0, which creation refuses, so the result is null.
    if (FAILED(createBuffer(device, format, (DWORD)bytes.size(), flags, &b)))
        return nullptr;
    LPVOID p1 = nullptr;
    DWORD n1 = 0;
    // Locking from offset 0 over the exact size cannot wrap, so no second region is requested.
    if (FAILED(b->Lock(0, (DWORD)bytes.size(), &p1, &n1, nullptr, nullptr, 0))) {
        b->Release();
        return nullptr;
    }
    std::memcpy(p1, bytes.data(), n1);
    b->Unlock(p1, n1, nullptr, 0);
    return b;
}

// Writes the low byte first, as PCM expects: 300 becomes 2C 01 and -2 becomes FE FF. Bits above
// the sixteenth are dropped.
inline std::string s16(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) {
        s.push_back((char)(v & 0xff));
        s.push_back((char)((v >> 8) & 0xff));
    }
    return s;
}
