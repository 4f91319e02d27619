/*
 * Opens the default DirectSound device for a window and holds it with its primary buffer until
 * release. init must succeed before the device can make other sound buffers; when it fails, both
 * pointers are null again.
 */
#include "engine/sound/sound_device.h"

SoundDevice::SoundDevice() : directSound(nullptr), primary(nullptr)
{
}

SoundDevice::~SoundDevice()
{
    release();
}

int SoundDevice::init(HWND window)
{
    if (FAILED(DirectSoundCreate8(nullptr, &directSound, nullptr))) {
        directSound = nullptr;
        return 0;
    }
    if (FAILED(directSound->SetCooperativeLevel(window, DSSCL_NORMAL))) {
        release();
        return 0;
    }
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
    if (FAILED(directSound->CreateSoundBuffer(&desc, &primary, nullptr))) {
        primary = nullptr;
        release();
        return 0;
    }
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 176400;
    // The result is not checked, so a device that refuses this format still counts as opened.
    primary->SetFormat(&format);
    return 1;
}

void SoundDevice::release()
{
    // The buffer goes before the device that made it.
    if (primary != nullptr) {
        primary->Release();
        primary = nullptr;
    }
    if (directSound != nullptr) {
        directSound->Release();
        directSound = nullptr;
    }
}
