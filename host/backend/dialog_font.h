// The dialogs' text, drawn with FreeType into A8R8G8B8 pixels (internal to
// host/backend). The font is a Japanese gothic chosen by fontconfig, so the
// game's dialogs show their Japanese texts.
#pragma once

#include <cstdint>

struct HostPixelBuffer {
    uint32_t* pixels;
    int width;
    int height;  // rows of width pixels
};

// Line height and ascent of the dialog font in pixels; 0 when no font exists.
int hostDialogFontHeight();
int hostDialogFontAscent();
int hostDialogTextWidth(const char* utf8);
// One line from x, with its top at y, clipped to [clipLeft, clipRight).
void hostDialogDrawText(HostPixelBuffer& target, int x, int y, const char* utf8, uint32_t colour,
                        int clipLeft, int clipRight);
