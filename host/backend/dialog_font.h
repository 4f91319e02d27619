// The dialogs' text (CP932), drawn into A8R8G8B8 pixels with the glyphs of
// host/gdi, the game's own Japanese gothic (internal to host/backend).
#pragma once

#include <cstdint>

struct HostPixelBuffer {
    uint32_t* pixels;
    int width;
    int height;  // rows of width pixels
};

// Line height of the dialog font in pixels.
int hostDialogFontHeight();
int hostDialogTextWidth(const char* cp932);
// One line from x, with its top at y, clipped to [clipLeft, clipRight).
void hostDialogDrawText(HostPixelBuffer& target, int x, int y, const char* cp932, uint32_t colour,
                        int clipLeft, int clipRight);
