// Special folders, mapped to the XDG folders: the application-data folders
// (per user, local, common) to $XDG_DATA_HOME (default ~/.local/share), the
// documents folder to the XDG documents folder (default ~/Documents).
#pragma once

#include "host/win32/types.h"

#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_COMMON_APPDATA 0x0023

// path receives at most MAX_PATH bytes, in code page 932. The folder is made
// when missing, create or not: on Windows these folders always exist. FALSE
// for another folder, a path that does not fit or cannot be written in code
// page 932, or a folder that cannot be made.
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL create);
