// Formatted trace to the debugger output.
#pragma once

// Formats like printf into 2048 bytes (longer traces are cut) and sends the
// text to OutputDebugStringA.
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
