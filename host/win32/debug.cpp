/*
 * Turns each text into UTF-8 and, under one lock, either writes it to standard error or appends it
 * to a fixed buffer that stays terminated after every call.
 */
#include "host/win32/debug.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "host/win32/debug_capture.h"
#include "host/win32/display_text.h"

namespace {

std::mutex captureLock;
int capturing;
char captured[hostDebugCaptureCapacity];
size_t capturedLength;

} // namespace

void OutputDebugStringA(LPCSTR text)
{
    char utf8[8192];
    hostDisplayText(text, utf8, sizeof(utf8));
    std::lock_guard<std::mutex> guard(captureLock);
    if (!capturing) {
        std::fputs(utf8, stderr);
        return;
    }
    size_t length = std::strlen(utf8);
    // One byte is kept back for the terminator; what exceeds the room is dropped. With 65530 bytes
    // held, 5 more fit.
    size_t room = hostDebugCaptureCapacity - 1 - capturedLength;
    if (length > room)
        length = room;
    std::memcpy(captured + capturedLength, utf8, length);
    capturedLength += length;
    captured[capturedLength] = '\0';
}

void hostDebugCapture(int on)
{
    std::lock_guard<std::mutex> guard(captureLock);
    capturing = on;
    capturedLength = 0;
    captured[0] = '\0';
}

const char* hostDebugCaptured()
{
    return captured;
}
