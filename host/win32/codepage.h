// Conversion between the game's Shift-JIS (code page 932) and the UTF-8 of
// the system, for file names, window titles and message boxes.
#pragma once

#include <cstddef>

// Both return 1 and a terminated out when the whole text converted and fit;
// 0 on bytes that are not valid in the source encoding or when out is too
// small (out is then the empty string when outSize > 0).
int hostCp932ToUtf8(const char* in, char* out, size_t outSize);
int hostUtf8ToCp932(const char* in, char* out, size_t outSize);
