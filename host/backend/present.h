// The window side of Present: the software device hands a finished frame to the
// backend, which shows it in the window (scaled and letterboxed in full screen).
#pragma once

#include <cstdint>

#include "host/win32/types.h"

// pixels: width x height A8R8G8B8 values (bytes B, G, R, A), pitchBytes per row;
// the alpha byte is ignored, as a window shows its frame opaque.
// changed: the only pixels that differ from the frame presented before (an
// empty rectangle: none); null: the whole frame.
// Returns 1 when the frame reached the window (headless: when it was stored).
int hostPresentFrame(HWND window, const uint32_t* pixels, int width, int height, int pitchBytes,
    const RECT* changed = nullptr);
