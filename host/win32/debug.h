// Debugger output: goes to standard error.
#pragma once

#include "host/win32/types.h"

void OutputDebugStringA(LPCSTR text);
