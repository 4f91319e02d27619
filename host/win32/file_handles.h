// Files opened as Windows handles, for their sizes and times (paths as
// crt_files.h). Linux keeps no creation time: the last-write time stands in
// for it when read and it is ignored when set. Handles close with CloseHandle.
#pragma once

#include "host/win32/types.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define OPEN_EXISTING 3
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

// 100-nanosecond intervals since 1601-01-01 UTC.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// Only OPEN_EXISTING: the file must exist. Sharing, security, flags and the
// template are not examined. INVALID_HANDLE_VALUE when the file cannot be
// opened with the access asked for (a folder, a missing or read-only file).
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, void* security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
// Low 32 bits of the size, the high ones into high when given;
// INVALID_FILE_SIZE for a handle that is no open file.
DWORD GetFileSize(HANDLE file, LPDWORD high);
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
// Null times stay as they are; the handle must have been opened for writing.
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                 const FILETIME* lastWrite);
// FILE_ATTRIBUTE_READONLY takes the write permission away, any other value
// (FILE_ATTRIBUTE_NORMAL) gives the owner write permission.
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);

// Linux only: the permission bits of source onto destination, so that a
// copied program can still be run (Windows files carry no such bits).
BOOL hostCopyFileMode(LPCSTR destination, LPCSTR source);

// Host-internal, for CloseHandle: 1 when the handle was an open file (now closed).
int hostCloseFileHandle(HANDLE handle);
