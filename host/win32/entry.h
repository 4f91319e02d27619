// The program's Windows entry point, defined by the game; host's main() calls it.
#pragma once

#include "host/win32/types.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
