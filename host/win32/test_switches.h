// Failure switches that headless tests turn on (internal to host/; set through
// host/backend/headless.h). All off at program load.
#pragma once

#include "host/win32/window_table.h"

struct HostTestSwitches {
    int failRegisterClass;
    int failCreateWindow;
    int failPerformanceFrequency;
    int failPerformanceCounter;
    // Headless runs take no real single-instance locks unless a test asks:
    // tests of many processes at once would see each other's windows.
    int realInstanceLocks;
    int otherInstance;  // another process holds a window of this class and title
    char otherClass[hostNameSize];
    char otherTitle[hostNameSize];
};

HostTestSwitches& hostTestSwitches();
// 1 when the simulated other instance has a window of this class and title
// (a null argument matches anything, as in FindWindowA).
int hostTestOtherInstance(const char* className, const char* title);
