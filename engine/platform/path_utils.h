// Folder part of a path, special folders, and file and folder existence.
#pragma once

#include <cstddef>

// The folder of a path up to and including its last "/" or backslash (found
// outside double-byte characters); the whole path when it has neither.
// 0, with the output empty, when the result does not fit.
int splitPath(const char* path, char* folder, size_t folderSize);

// The special folder (a CSIDL value) into output, without creating it;
// 0, with the output empty, when there is none or it does not fit.
int specialFolderPath(int csidl, char* output, size_t outputSize);

int fileExists(const char* path);
int dirExists(const char* path);
