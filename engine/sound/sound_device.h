// The DirectSound device of the game and its primary buffer.
#pragma once

#include "host/dsound/dsound.h"
#include "host/win32/types.h"

class SoundDevice {
public:
    SoundDevice();
    virtual ~SoundDevice();

    // Opens the default device for the window: 1, or 0 with nothing held.
    int init(HWND window);
    // Releases the primary buffer, then the device object.
    void release();

    IDirectSound8* directSound;
    IDirectSoundBuffer* primary;
};
