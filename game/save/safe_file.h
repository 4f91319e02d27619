// Whole-file writes that never lose the previous file, and whole-file reads
// that take a file only when it has exactly the expected size.
#pragma once

#include <cstdint>

// Writes into "<path>.tmp", flushes and closes it, then renames it over the
// path. 0 when any step failed; the old file is then untouched.
int writeFileSafely(const char* path, const uint8_t* data, uint32_t size);
// 1 when the file opens and holds exactly `size` bytes, all read into `data`.
int readExactFile(const char* path, uint8_t* data, uint32_t size);
