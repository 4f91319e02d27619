/*
 * Splits the folder off a path, fetches special folders and tests whether a file or folder exists.
 * Text for a caller's buffer passes through copyWhole, which clears the buffer and then copies all
 * or nothing, so a path is not cut short.
 */
#include "engine/platform/path_utils.h"

#include "engine/platform/sjis.h"
#include "host/win32/crt_files.h"
#include "host/win32/files.h"
#include "host/win32/special_folders.h"

#include <cstring>

namespace {

int copyWhole(const char* text, size_t length, char* output, size_t outputSize)
{
    if (output == nullptr || outputSize == 0)
        return 0;
    std::memset(output, 0, outputSize);
    // length excludes the terminator, which the clearing above has already supplied.
    if (length >= outputSize)
        return 0;
    std::memcpy(output, text, length);
    return 1;
}

}  // namespace

int splitPath(const char* path, char* folder, size_t folderSize)
{
    if (path == nullptr) {
        copyWhole("", 0, folder, folderSize);
        return 0;
    }
    int slash = sjisFindLast(path, '/');
    int backslash = sjisFindLast(path, '\\');
    // A missing character gives -1, so the larger index is the last separator of either kind.
    int last = slash > backslash ? slash : backslash;
    size_t length = last >= 0 ? (size_t)last + 1 : std::strlen(path);
    return copyWhole(path, length, folder, folderSize);
}

int specialFolderPath(int csidl, char* output, size_t outputSize)
{
    char found[1024] = {};
    if (!SHGetSpecialFolderPathA(nullptr, found, csidl, FALSE)) {
        copyWhole("", 0, output, outputSize);
        return 0;
    }
    return copyWhole(found, std::strlen(found), output, outputSize);
}

// Tests by opening for reading: a file that exists but cannot be opened counts as missing.
int fileExists(const char* path)
{
    FILE* file = crtFopen(path, "rb");
    if (file == nullptr)
        return 0;
    std::fclose(file);
    return 1;
}

int dirExists(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
