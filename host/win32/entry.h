// The program's Windows entry point, defined by the game; host's main() calls it.
#pragma once

#include "host/win32/types.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// The module instance handle that the entry point passes to WinMain (a fixed
// non-null value: there are no Windows resources behind it).
HINSTANCE hostModuleInstance();
