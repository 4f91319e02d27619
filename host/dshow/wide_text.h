// Conversion of multibyte text into UTF-16, for the wide paths of the movie
// graph. This host's ANSI code page is 932, the game's Shift-JIS.
#pragma once

#include "host/win32/types.h"

#define CP_ACP 0
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008

// inBytes -1: the text up to and with its terminator. outChars 0: the number
// of UTF-16 units needed. Otherwise the number written, or 0 when out is too
// small (out is then the empty string), the code page is not CP_ACP, 932 or
// CP_UTF8, or the text holds bytes invalid in it.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR in, int inBytes, WCHAR* out,
                        int outChars);

// Host-internal: UTF-16 (terminated) to code page 932, 1 when it all fit.
int hostWideToCp932(const WCHAR* in, char* out, size_t outSize);
