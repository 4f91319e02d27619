/*
 * Formats each trace on the stack; vsnprintf ends the text with a zero even when it is cut.
 */
#include "engine/platform/debug_print.h"

#include "host/win32/debug.h"

#include <cstdarg>
#include <cstdio>

void debugPrintf(const char* format, ...)
{
    char text[2048];
    va_list values;
    va_start(values, format);
    std::vsnprintf(text, sizeof text, format, values);
    va_end(values);
    OutputDebugStringA(text);
}
