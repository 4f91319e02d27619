/*
 * Converts game text to UTF-8 for display, falling back to plain ASCII.
 */
#include "host/win32/display_text.h"

#include "host/win32/codepage.h"

void hostDisplayText(const char* cp932, char* out, size_t outSize)
{
    if (out == nullptr || outSize == 0)
        return;
    if (cp932 == nullptr) {
        out[0] = '\0';
        return;
    }
    if (hostCp932ToUtf8(cp932, out, outSize))
        return;
    size_t length = 0;
    // The cast matters where char is signed: bytes from 0x80 would pass as ASCII.
    for (const char* p = cp932; *p && length + 1 < outSize; ++p)
        out[length++] = (unsigned char)*p < 0x80 ? *p : '?';
    out[length] = '\0';
}
