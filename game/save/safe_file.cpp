/*
 * Replaces or loads a whole file in one call: the writer fills a sibling temporary and swaps it in
 * by rename, the reader checks the length as it reads.
 */
#include "game/save/safe_file.h"

#include <cstdio>

#include "game/save/save_slots.h"
#include "host/win32/crt_files.h"

int writeFileSafely(const char* path, const uint8_t* data, uint32_t size)
{
    char temporary[SavePathSize + 8];
    const int length = std::snprintf(temporary, sizeof temporary, "%s.tmp", path);
    // snprintf returns the length the full name needs, so a cut name is refused before a file is
    // created under it.
    if (length <= 0 || (size_t)length >= sizeof temporary)
        return 0;
    FILE* file = crtFopen(temporary, "wb");
    if (file == nullptr)
        return 0;
    const bool written = std::fwrite(data, 1, size, file) == size && std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    // A failed close counts too, since buffered data may only reach the disk then.
    if (!written || !closed || crtRename(temporary, path) != 0) {
        crtRemove(temporary);
        return 0;
    }
    return 1;
}

int readExactFile(const char* path, uint8_t* data, uint32_t size)
{
    FILE* file = crtFopen(path, "rb");
    if (file == nullptr)
        return 0;
    // One byte more than expected is asked for, so a longer file shows itself.
    const size_t got = std::fread(data, 1, size, file);
    uint8_t extra;
    const bool exact = got == size && std::fread(&extra, 1, 1, file) == 0;
    std::fclose(file);
    return exact;
}
