#include "host/win32/files.h"

#include "host/win32/path_resolver.h"

#include <sys/stat.h>
#include <unistd.h>

DWORD GetFileAttributesA(LPCSTR path)
{
    char resolved[4096];
    struct stat info;
    if (!hostResolvePath(path, resolved, sizeof resolved, 0) || stat(resolved, &info) != 0)
        return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (access(resolved, W_OK) != 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}
