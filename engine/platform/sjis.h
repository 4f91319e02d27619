// Shift-JIS (code page 932) character rules for byte strings.
#pragma once

#include <cstddef>

// Lead bytes of double-byte characters: 0x81-0x9F and 0xE0-0xFC.
int isSjisLeadByte(unsigned char byte);

// Byte length of the character at text: 0 for the end of the text, 2 for a
// double-byte character, 1 otherwise (also for a lead byte right before the
// terminator, which must not swallow it).
int sjisCharLength(const char* text);

// Case-insensitive equality of two whole texts, folding only single-byte
// letters: the trail byte of a double-byte character is compared as it is.
int sjisEqualsNoCase(const char* a, const char* b, size_t bLength);

// Index of the last occurrence of the byte outside double-byte characters, or -1.
int sjisFindLast(const char* text, char byte);
