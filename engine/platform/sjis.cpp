/*
 * Applies Shift-JIS rules to byte strings so that the second byte of a character is not taken for
 * an ASCII letter or sign. The search steps by sjisCharLength, while the comparison tests lead
 * bytes against the known length.
 */
#include "engine/platform/sjis.h"

#include <cstring>

int isSjisLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

int sjisCharLength(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    if (isSjisLeadByte((unsigned char)text[0]) && text[1] != '\0')
        return 2;
    return 1;
}

static unsigned char foldAscii(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') ? (unsigned char)(byte - 'a' + 'A') : byte;
}

int sjisEqualsNoCase(const char* a, const char* b, size_t bLength)
{
    size_t aLength = std::strlen(a);
    // From here i stays within both texts, and b needs no terminator.
    if (aLength != bLength)
        return 0;
    size_t i = 0;
    while (i < aLength) {
        if (isSjisLeadByte((unsigned char)a[i]) && i + 1 < aLength) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return 0;
            i += 2;
            continue;
        }
        if (foldAscii((unsigned char)a[i]) != foldAscii((unsigned char)b[i]))
            return 0;
        ++i;
    }
    return 1;
}

int sjisFindLast(const char* text, char byte)
{
    int found = -1;
    int i = 0;
    while (text[i] != '\0') {
        int length = sjisCharLength(text + i);
        // In the pair 0x83 0x5C the second byte equals a backslash; its length of 2 keeps it from
        // matching.
        if (length == 1 && text[i] == byte)
            found = i;
        i += length;
    }
    return found;
}
