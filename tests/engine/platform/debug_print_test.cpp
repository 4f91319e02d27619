/*
 * Checks that debugPrintf formats like printf into the debugger output, and that a trace of 5000
 * characters arrives cut to 2047.
 */
#include "engine/platform/debug_print.h"
#include "host/backend/headless.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DebugPrintf, FormatsIntoTheDebuggerOutputAndCutsLongTraces)
{
    hostHeadlessReset();
    hostHeadlessCaptureDebug(1);
    debugPrintf("slot %03d: %s\n", 7, "ok");
    EXPECT_EQ(std::string(hostHeadlessDebugText()), "slot 007: ok\n");
    // Reset again so that the second trace is compared alone.
    hostHeadlessReset();
    hostHeadlessCaptureDebug(1);
    std::string longText(5000, 'x');
    debugPrintf("%s", longText.c_str());
    EXPECT_EQ(std::string(hostHeadlessDebugText()), std::string(2047, 'x'));
    hostHeadlessCaptureDebug(0);
}

}  // namespace
