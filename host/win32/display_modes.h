// The emulated display mode (internal to host/). No real mode is ever set: a
// "changed" mode puts the top-level windows into desktop full screen, where the
// backend scales the frame to the screen with bars.
#pragma once

#include "host/win32/types.h"

// 1 while a mode other than the desktop's is in force.
int hostDisplayChanged();
void hostDisplayReset();

// Calls made to ChangeDisplaySettingsA, for tests.
struct HostDisplayChange {
    DWORD flags;
    int hasMode;
    DWORD fields;
    int width, height, bitsPerPixel, refreshRate;
    LONG result;
};
const int hostDisplayLogCapacity = 32;
int hostDisplayLogCount();
const HostDisplayChange* hostDisplayLogAt(int index);
// Tests: make CDS_TEST calls (test) or the other calls (set) answer result
// without looking at the mode; a set call forced this way changes nothing.
void hostDisplayForceResult(int test, int forced, LONG result);
