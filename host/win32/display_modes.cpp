/*
 * Emulates display mode changes: a request is matched against the modes the backend offers, and an
 * accepted one is only recorded and passed on to the windows as their full-screen flag.
 * ChangeDisplaySettingsA runs the request through change and logs it with its result.
 * EnumDisplaySettingsA lists the backend's modes and gives the recorded mode as the current one
 * while a change is in force. Both share one static state, which also holds the forced results and
 * is cleared by hostDisplayReset.
 */
#include "host/win32/display_modes.h"

#include "host/backend/backend_ops.h"
#include "host/win32/user.h"
#include "host/win32/window_table.h"

namespace {

struct DisplayState {
    int changed;
    // Has meaning only while changed is set; otherwise the desktop mode is asked from the backend.
    HostDisplayMode current;
    HostDisplayChange log[hostDisplayLogCapacity];
    int logCount;
    int forced[2];  // [0] set calls, [1] CDS_TEST calls
    LONG forcedResult[2];
};
DisplayState display;  // zero-initialised

void fill(DEVMODEA* out, const HostDisplayMode& mode)
{
    out->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    out->dmBitsPerPel = (DWORD)mode.bitsPerPixel;
    out->dmPelsWidth = (DWORD)mode.width;
    out->dmPelsHeight = (DWORD)mode.height;
    out->dmDisplayFrequency = (DWORD)mode.refreshRate;
}

// A request names only the fields it sets; the others match any mode.
bool offered(const DEVMODEA& request, const HostDisplayMode& mode)
{
    if ((request.dmFields & DM_PELSWIDTH) && request.dmPelsWidth != (DWORD)mode.width)
        return false;
    if ((request.dmFields & DM_PELSHEIGHT) && request.dmPelsHeight != (DWORD)mode.height)
        return false;
    if ((request.dmFields & DM_BITSPERPEL) && request.dmBitsPerPel != (DWORD)mode.bitsPerPixel)
        return false;
    if ((request.dmFields & DM_DISPLAYFREQUENCY)
        && request.dmDisplayFrequency != (DWORD)mode.refreshRate)
        return false;
    return true;
}

int findMode(const DEVMODEA& request, HostDisplayMode* found)
{
    const HostBackendOps& ops = hostBackendOps();
    int count = ops.displayModeCount();
    // Index -1 is the desktop mode, tried first so that a loose request stays on it: one that sets
    // only 32 bits per pixel keeps a 32-bit desktop as it is. The first match wins, and found is
    // untouched when there is none.
    for (int index = -1; index < count; ++index) {
        HostDisplayMode mode = {};
        if (ops.displayMode(index, &mode) && offered(request, mode)) {
            *found = mode;
            return 1;
        }
    }
    return 0;
}

void applyToWindows()
{
    for (int slot = 0; slot < hostMaxWindows; ++slot) {
        HostWindowRecord* record = hostWindowAt(slot);
        // Windows already in the wanted state are skipped, so the backend hears only of real
        // changes. The flag is set before the call, so the backend can read the new state.
        if (record == nullptr || !hostWindowTakesDisplayMode(*record) || record->fullScreen == display.changed)
            continue;
        record->fullScreen = display.changed;
        hostBackendOps().windowChanged(slot);
    }
}

LONG change(const DEVMODEA* request, DWORD flags)
{
    int test = (flags & CDS_TEST) ? 1 : 0;
    // A forced result returns before anything is looked up or changed, so even a forced success
    // leaves the mode and the windows alone.
    if (display.forced[test])
        return display.forcedResult[test];
    HostDisplayMode desktop = {};
    if (!hostBackendOps().displayMode(-1, &desktop))
        return DISP_CHANGE_FAILED;
    // A null request keeps this value and so returns to the desktop mode.
    HostDisplayMode wanted = desktop;
    if (request != nullptr && !findMode(*request, &wanted))
        return DISP_CHANGE_BADMODE;
    if (test)
        return DISP_CHANGE_SUCCESSFUL;
    // Only the size decides: on a 1024 by 768 desktop, a 1024 by 768 mode with another colour
    // depth counts as going back, and the windows leave full screen.
    bool leaving = wanted.width == desktop.width && wanted.height == desktop.height;
    display.changed = leaving ? 0 : 1;
    display.current = wanted;
    applyToWindows();
    return DISP_CHANGE_SUCCESSFUL;
}

} // namespace

int hostDisplayChanged()
{
    return display.changed;
}

void hostDisplayReset()
{
    display = DisplayState{};
}

int hostDisplayLogCount()
{
    return display.logCount;
}

const HostDisplayChange* hostDisplayLogAt(int index)
{
    // The count goes on rising after the log is full, so the capacity needs a test of its own.
    if (index < 0 || index >= display.logCount || index >= hostDisplayLogCapacity)
        return nullptr;
    return &display.log[index];
}

void hostDisplayForceResult(int test, int forced, LONG result)
{
    display.forced[test ? 1 : 0] = forced;
    display.forcedResult[test ? 1 : 0] = result;
}

BOOL EnumDisplaySettingsA(LPCSTR, DWORD modeNumber, DEVMODEA* mode)
{
    if (mode == nullptr)
        return FALSE;
    const HostBackendOps& ops = hostBackendOps();
    HostDisplayMode found = {};
    if (modeNumber == ENUM_CURRENT_SETTINGS || modeNumber == ENUM_REGISTRY_SETTINGS) {
        // The current mode is the emulated one while a change is in force.
        if (modeNumber == ENUM_CURRENT_SETTINGS && display.changed)
            found = display.current;
        else if (!ops.displayMode(-1, &found))
            return FALSE;
    } else {
        // The display's modes, then the desktop mode once more at the end.
        DWORD count = (DWORD)ops.displayModeCount();
        // With three modes, 0 to 2 are the display's own, 3 is the desktop mode and 4 ends the
        // listing.
        if (modeNumber > count)
            return FALSE;
        if (!ops.displayMode(modeNumber == count ? -1 : (int)modeNumber, &found))
            return FALSE;
    }
    fill(mode, found);
    return TRUE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags)
{
    LONG result = change(mode, flags);
    // The log keeps the first calls and only counts later ones. Values are copied whether or not
    // the request set them; the fields entry tells which ones count.
    if (display.logCount < hostDisplayLogCapacity) {
        HostDisplayChange& entry = display.log[display.logCount];
        entry = HostDisplayChange{flags, mode != nullptr, 0, 0, 0, 0, 0, result};
        if (mode) {
            entry.fields = mode->dmFields;
            entry.width = (int)mode->dmPelsWidth;
            entry.height = (int)mode->dmPelsHeight;
            entry.bitsPerPixel = (int)mode->dmBitsPerPel;
            entry.refreshRate = (int)mode->dmDisplayFrequency;
        }
    }
    ++display.logCount;
    return result;
}
