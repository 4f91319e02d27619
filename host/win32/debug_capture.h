// Capture of the debugger output for tests (internal to host/; tests use
// host/backend/headless.h).
#pragma once

#include <cstddef>

const size_t hostDebugCaptureCapacity = 65536;

// On: output is kept (UTF-8, up to the capacity) instead of written to stderr.
// Either way the kept text starts empty.
void hostDebugCapture(int on);
const char* hostDebugCaptured();
