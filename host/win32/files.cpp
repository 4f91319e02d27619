/*
 * Answers attribute queries with stat and access, and the current folder with getcwd converted to
 * code page 932.
 */
#include "host/win32/files.h"

#include "host/win32/codepage.h"
#include "host/win32/path_resolver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

// The read-only attribute is the file's own: no write permission for its
// owner, whoever asks (root included), or none for this user.
int hostIsReadOnly(const char* resolvedPath)
{
    struct stat info;
    // A path that stat cannot reach counts as not read-only.
    if (stat(resolvedPath, &info) != 0)
        return 0;
    return (info.st_mode & S_IWUSR) == 0 || access(resolvedPath, W_OK) != 0;
}

DWORD GetFileAttributesA(LPCSTR path)
{
    char resolved[4096];
    struct stat info;
    if (!hostResolvePath(path, resolved, sizeof resolved, 0) || stat(resolved, &info) != 0)
        return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (hostIsReadOnly(resolved))
        attributes |= FILE_ATTRIBUTE_READONLY;
    // NORMAL stands only alone: a writable file gives 0x80, a read-only folder 0x11.
    return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    char own[4096];
    char converted[4096];
    if (getcwd(own, sizeof own) == nullptr || !hostUtf8ToCp932(own, converted, sizeof converted))
        return 0;
    const DWORD length = (DWORD)std::strlen(converted);
    // The terminator needs room too: a 10-byte path with size 10 returns 11 and writes nothing,
    // with size 11 it returns 10.
    if (buffer == nullptr || length >= size)
        return length + 1;
    std::memcpy(buffer, converted, length + 1);
    return length;
}
