// Windows file attributes over the host's file system (paths as crt_files.h).
#pragma once

#include "host/win32/types.h"

#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFF)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080

DWORD GetFileAttributesA(LPCSTR path);

// Host-internal, for the attributes and _access: 1 when the file at the
// resolved host path counts as read-only.
int hostIsReadOnly(const char* resolvedPath);
