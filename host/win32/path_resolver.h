// Host-internal: turns a Windows path (code page 932, backslashes or slashes,
// "x:" roots from the drive table, any letter case) into a path of this file
// system, matching every component without regard to ASCII case.
#pragma once

#include <cstddef>

// 1 and the resolved path when every component exists; with lastMayBeNew a
// missing last component is kept as written (for files and folders about to
// be created). 0 when a folder on the way is missing, the drive is unknown,
// the text is not valid code page 932 or the result does not fit.
int hostResolvePath(const char* windowsPath, char* out, size_t outSize, int lastMayBeNew);

// Drops the cached listing of the folder holding the resolved path, after
// something was created, renamed or removed in it.
void hostForgetParentListing(const char* resolvedPath);
