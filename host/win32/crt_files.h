// The C runtime's file calls as the game uses them, over Windows paths
// (see path_resolver.h): names match without regard to case, "x:" roots come
// from the drive table. Opening a folder fails; text-mode reads ("r", "rt")
// turn CR LF into LF and stop at a Ctrl-Z byte, as the Windows runtime does.
#pragma once

#include <cstdio>

FILE* crtFopen(const char* path, const char* mode);
// _mkdir: creates one folder level; 0, or -1 when it exists or cannot be made.
int crtMkdir(const char* path);
// remove (files only, never a folder) and rename: 0, or -1.
int crtRemove(const char* path);
int crtRename(const char* from, const char* to);
// _access: mode 0 existence, 2 write, 4 read, 6 both; 0 when allowed, else -1.
int crtAccess(const char* path, int mode);
