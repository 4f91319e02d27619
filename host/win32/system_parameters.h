// System parameters: only the work area, the desktop without panels.
#pragma once

#include "host/win32/types.h"

#define SPI_GETWORKAREA 0x0030

// SPI_GETWORKAREA writes a RECT to param: the desktop mode's rectangle.
// FALSE for any other action.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* param, UINT winIni);
