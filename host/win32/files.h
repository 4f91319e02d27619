// Windows file attributes over the host's file system (paths as crt_files.h).
#pragma once

#include "host/win32/types.h"

#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFF)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080

DWORD GetFileAttributesA(LPCSTR path);

// The current folder in code page 932, without a closing separator: its
// length; the size it needs (terminator included) when the buffer is too
// small; 0 when it cannot be read.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);

// Host-internal, for the attributes and _access: 1 when the file at the
// resolved host path counts as read-only.
int hostIsReadOnly(const char* resolvedPath);
