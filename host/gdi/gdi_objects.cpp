// Fonts and device contexts: plain records that remember what was selected.
#include <algorithm>
#include <cstring>

#include "host/gdi/gdi.h"
#include "host/gdi/gdi_state.h"
#include "host/win32/window_table.h"

GdiState& gdiState()
{
    // The state is created on first use and never deleted, so it stays usable while other static
    // objects are destroyed at exit.
    static GdiState* state = new GdiState;
    return *state;
}

HostFont* gdiFindFont(HGDIOBJ object)
{
    // The handle is only compared with known addresses, not dereferenced, so a deleted or foreign
    // handle gives null. The system font is a member of the state and not in the list, hence its
    // separate test.
    GdiState& state = gdiState();
    HostFont* font = reinterpret_cast<HostFont*>(object);
    if (font == &state.systemFont)
        return font;
    return std::find(state.fonts.begin(), state.fonts.end(), font) != state.fonts.end() ? font : nullptr;
}

HostDcRecord* gdiFindDc(HDC dc)
{
    GdiState& state = gdiState();
    HostDcRecord* record = reinterpret_cast<HostDcRecord*>(dc);
    return std::find(state.dcs.begin(), state.dcs.end(), record) != state.dcs.end() ? record : nullptr;
}

HFONT CreateFontA(int height, int width, int, int, int weight, DWORD, DWORD, DWORD, DWORD charSet, DWORD, DWORD,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face)
{
    GdiState& state = gdiState();
    GdiTestFontRequest& request = state.lastRequest;
    // The request is recorded before the failure switch is tested, so a call that is made to fail
    // can still be inspected.
    request = GdiTestFontRequest{height, width, weight, charSet, quality, pitchAndFamily, {}};
    if (face != nullptr) {
        // At most 31 characters of the name are kept; strncpy adds no terminator when it fills
        // that space, so one is set below.
        std::strncpy(request.face, face, LF_FACESIZE - 1);
        request.face[LF_FACESIZE - 1] = '\0';
    }
    if (state.failCreateFont)
        return nullptr;
    HostFont* font = new HostFont{height};
    state.fonts.push_back(font);
    return reinterpret_cast<HFONT>(font);
}

BOOL DeleteObject(HGDIOBJ object)
{
    GdiState& state = gdiState();
    HostFont* font = gdiFindFont(object);
    // The system font lives inside the state and was not allocated by CreateFontA, so it must not
    // reach the delete.
    if (font == nullptr || font == &state.systemFont)
        return FALSE;
    state.fonts.erase(std::find(state.fonts.begin(), state.fonts.end(), font));
    // A device context that still holds it falls back to the system font.
    for (HostDcRecord* dc : state.dcs)
        if (dc->font == object)
            dc->font = reinterpret_cast<HGDIOBJ>(&state.systemFont);
    delete font;
    return TRUE;
}

HDC GetDC(HWND window)
{
    GdiState& state = gdiState();
    if (state.failGetDc || (window != nullptr && hostWindowFind(window) == nullptr))
        return nullptr;
    // Each call makes a new record, even for the same window, and it stays in the list until
    // ReleaseDC.
    HostDcRecord* record = new HostDcRecord{window, reinterpret_cast<HGDIOBJ>(&state.systemFont), RGB(0, 0, 0)};
    state.dcs.push_back(record);
    return reinterpret_cast<HDC>(record);
}

int ReleaseDC(HWND window, HDC dc)
{
    GdiState& state = gdiState();
    HostDcRecord* record = gdiFindDc(dc);
    // The window must be the one given to GetDC, null included; otherwise the record is kept and 0
    // returned.
    if (record == nullptr || record->window != window)
        return 0;
    state.dcs.erase(std::find(state.dcs.begin(), state.dcs.end(), record));
    delete record;
    return 1;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    HostDcRecord* record = gdiFindDc(dc);
    // The system font is accepted too, so a caller can put back the handle it got from its first
    // SelectObject.
    if (record == nullptr || gdiFindFont(object) == nullptr)
        return nullptr;
    HGDIOBJ previous = record->font;
    record->font = object;
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    HostDcRecord* record = gdiFindDc(dc);
    if (record == nullptr)
        return CLR_INVALID;
    const COLORREF previous = record->textColour;
    record->textColour = colour;
    return previous;
}
