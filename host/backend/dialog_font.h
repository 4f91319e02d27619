// The dialogs' text (CP932), drawn into A8R8G8B8 pixels with the glyphs of
// host/gdi's proportional gothic, as the templates' "ＭＳ Ｐゴシック" (internal
// to host/).
#pragma once

#include <cstdint>

#include "host/win32/dialogs.h"

struct HostPixelBuffer {
    uint32_t* pixels;
    int width;
    int height;  // rows of width pixels
};

// The dialog font's base units in pixels: average character width and cell
// height, which dialog units are 1/4 and 1/8 of.
void hostDialogBaseUnits(int* width, int* height);
// Line height of the dialog font in pixels.
int hostDialogFontHeight();
int hostDialogTextWidth(const char* cp932);
// One line from x, with its top at y, clipped to [clipLeft, clipRight).
void hostDialogDrawText(HostPixelBuffer& target, int x, int y, const char* cp932, uint32_t colour,
                        int clipLeft, int clipRight);
// Pixels between a control's left edge and its text (the mark of a radio
// button or check box, the frame of a group or an edit box).
int hostDialogTextIndent(DialogControlKind kind);
