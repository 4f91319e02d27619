// The .pac archive index: a u16 entry count, a u8 name width N, a u32 data
// base, then per entry N name bytes (NUL-padded), a u32 offset from the data
// base and a u32 size. Little-endian, no compression.
#pragma once

#include <cstdint>

// 1 with the absolute offset and the size of the first entry whose name
// equals name without regard to case. 0 when the archive cannot be read,
// its index is cut short, or the matching entry does not lie inside the file.
int findInPac(const char* archivePath, const char* name, uint32_t* offset, uint32_t* size);
