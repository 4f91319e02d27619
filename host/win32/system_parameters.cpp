/*
 * Answers the work-area query with the desktop mode's size, placed at the origin; a failed mode
 * lookup leaves the caller's RECT untouched.
 */
#include "host/win32/system_parameters.h"

#include "host/win32/user.h"

BOOL SystemParametersInfoA(UINT action, UINT, void* param, UINT)
{
    DEVMODEA desktop = {};
    desktop.dmSize = sizeof desktop;
    if (action != SPI_GETWORKAREA || param == nullptr
        || !EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &desktop))
        return FALSE;
    *(RECT*)param = RECT{0, 0, (LONG)desktop.dmPelsWidth, (LONG)desktop.dmPelsHeight};
    return TRUE;
}
