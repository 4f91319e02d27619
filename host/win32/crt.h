// The behaviours of the Windows C runtime that the game relies on, where the
// Linux C library differs.
#pragma once

#include "host/win32/types.h"

// rand/srand of the Windows C runtime: x = x * 214013 + 2531011, result (x >> 16) & 0x7FFF.
#define CRT_RAND_MAX 0x7FFF
int crtRand();
void crtSrand(unsigned int seed);
