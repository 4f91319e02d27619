// The small interface between host's Windows layer and its two backends.
// Windows state (classes, geometry, styles, the queue) lives in host/win32; a
// backend only mirrors it into real windows, feeds input and shows boxes.
#pragma once

#include <cstdint>

#include "host/win32/types.h"

struct HostDisplayMode {
    int width;
    int height;
    int bitsPerPixel;
    int refreshRate;
};

struct HostBackendOps {
    // A top-level window or child was created; 0 refuses it (creation fails).
    int (*windowCreated)(int slot);
    void (*windowDestroyed)(int slot);
    // Title, style, geometry, visibility or full screen of the slot changed.
    void (*windowChanged)(int slot);
    // Turns pending device events into messages (through hostDeliverInput).
    void (*pumpEvents)();
    // Size of the area in which the backend reports mouse positions for a
    // top-level slot: the client size, or the whole screen in full screen.
    void (*viewSize)(int slot, int* width, int* height);
    // changed: the pixels that differ from the slot's last frame (may be empty).
    int (*present)(int slot, const uint32_t* pixels, int width, int height, int pitchBytes, RECT changed);
    // Texts already in UTF-8. Returns the IDxxx answer.
    int (*showMessageBox)(HWND owner, const char* textUtf8, const char* captionUtf8, UINT type);
    // index -1: the desktop mode; 0..count-1: the display's modes. 1 when filled.
    int (*displayMode)(int index, HostDisplayMode* mode);
    int (*displayModeCount)();
};

const HostBackendOps& hostBackendOps();

extern const HostBackendOps hostSdlOps;
extern const HostBackendOps hostHeadlessOps;
