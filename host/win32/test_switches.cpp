/*
 * Holds the one process-wide set of test switches, handed out by reference, and matches a window
 * search against the simulated other instance, ignoring case for the class only.
 */
#include "host/win32/test_switches.h"

#include <strings.h>

#include <cstring>

namespace {

HostTestSwitches switches;  // zero-initialised: everything off

} // namespace

HostTestSwitches& hostTestSwitches()
{
    return switches;
}

int hostTestOtherInstance(const char* className, const char* title)
{
    if (!switches.otherInstance)
        return 0;
    if (className && strcasecmp(className, switches.otherClass) != 0)
        return 0;
    if (title && std::strcmp(title, switches.otherTitle) != 0)
        return 0;
    return 1;
}
