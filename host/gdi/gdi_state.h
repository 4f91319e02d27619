// State of the glyph layer (internal to host/gdi). It lives for the whole
// process and is never destroyed, so objects released during static
// destruction still find it.
#pragma once

#include <map>
#include <vector>

#include "host/gdi/gdi.h"
#include "host/gdi/gdi_test_controls.h"
#include "host/gdi/host_glyph.h"

struct HostFont {
    int height;  // as given to CreateFontA
};

struct HostDcRecord {
    HWND window;
    HGDIOBJ font;  // the selected font: one of ours or the system font
    COLORREF textColour;
};

struct GdiState {
    std::vector<HostFont*> fonts;
    std::vector<HostDcRecord*> dcs;
    HostFont systemFont{0};  // the default size
    int failCreateFont = 0;
    int failGetDc = 0;
    int fakeGlyphs = 0;
    std::map<UINT, HostGlyph> fakeTable;
    GdiTestFontRequest lastRequest{};
};

GdiState& gdiState();
// The live records behind handles, or null for a handle that is not one.
HostFont* gdiFindFont(HGDIOBJ object);
HostDcRecord* gdiFindDc(HDC dc);
