/*
 * Writes the tests' switches and glyphs straight into the one GdiState, where glyph lookups find
 * them at their next call. The live counts are the sizes of its record lists, which a reset leaves
 * as they are.
 */
#include "host/gdi/gdi_test_controls.h"

#include "host/gdi/freetype_glyphs.h"
#include "host/gdi/gdi_state.h"

void gdiTestReset()
{
    GdiState& state = gdiState();
    state.failCreateFont = 0;
    state.failGetDc = 0;
    state.fakeGlyphs = 0;
    state.fakeTable.clear();
    state.lastRequest = GdiTestFontRequest{};
}

void gdiTestUseFakeGlyphs(int on)
{
    gdiState().fakeGlyphs = on;
}

// Setting a code again replaces its glyph.
void gdiTestSetGlyph(UINT code, const HostGlyph& glyph)
{
    gdiState().fakeTable[code] = glyph;
}

void gdiTestFailCreateFont(int fail)
{
    gdiState().failCreateFont = fail;
}

void gdiTestFailGetDc(int fail)
{
    gdiState().failGetDc = fail;
}

int gdiTestLiveFonts()
{
    return (int)gdiState().fonts.size();
}

int gdiTestLiveDcs()
{
    return (int)gdiState().dcs.size();
}

const GdiTestFontRequest& gdiTestLastFontRequest()
{
    return gdiState().lastRequest;
}

const char* gdiTestFontFile()
{
    return hostFreeTypeFontFile();
}
