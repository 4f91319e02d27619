// The program's own file.
#pragma once

#include "host/win32/types.h"

// Full path of the running program in code page 932 (the module is ignored:
// there is only the program). Its length, or 0 when it cannot be read or
// does not fit with its terminator.
DWORD GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size);

// Tests: a UTF-8 path to report instead of the real one; null restores it.
void hostSetModuleFileName(const char* path);
