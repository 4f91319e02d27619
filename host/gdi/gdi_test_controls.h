// Controls of the glyph layer for tests: a fake glyph source in place of the
// font, failing font and device-context creation, and counts of live objects.
// The program never calls these; gdiTestReset() restores the defaults.
#pragma once

#include "host/gdi/gdi.h"
#include "host/gdi/host_glyph.h"

struct GdiTestFontRequest {
    int height;
    int width;
    int weight;
    DWORD charSet;
    DWORD quality;
    DWORD pitchAndFamily;
    char face[LF_FACESIZE];  // as given, cut to 31 bytes
};

// Real glyphs, no failures, no fake glyphs, request record cleared.
void gdiTestReset();
// On: every glyph comes from the table of gdiTestSetGlyph, whatever the font;
// a code that is not in it has no glyph.
void gdiTestUseFakeGlyphs(int on);
void gdiTestSetGlyph(UINT code, const HostGlyph& glyph);
void gdiTestFailCreateFont(int fail);
void gdiTestFailGetDc(int fail);
int gdiTestLiveFonts();
int gdiTestLiveDcs();
// The arguments of the last CreateFontA call.
const GdiTestFontRequest& gdiTestLastFontRequest();
// The font file that real glyphs come from; empty when no Japanese font was found.
const char* gdiTestFontFile();
