/*
 * Looks up a named entry by scanning the archive's index from the start, and reports where its
 * data lies without reading that data. findInPac checks the arguments and owns the open file.
 * searchIndex does the parsing and can return at any point, because its caller closes the file.
 * The outputs are written only on success.
 */
#include "engine/files/pac_archive.h"

#include "engine/platform/byte_order.h"
#include "engine/platform/sjis.h"
#include "host/win32/crt_files.h"

#include <cstdio>
#include <cstring>

namespace {

int searchIndex(FILE* file, const char* name, uint32_t* offset, uint32_t* size)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    long fileLength = std::ftell(file);
    unsigned char header[7];
    if (fileLength < (long)sizeof header || std::fseek(file, 0, SEEK_SET) != 0
        || std::fread(header, 1, sizeof header, file) != sizeof header)
        return 0;
    uint32_t count = (uint32_t)header[0] | ((uint32_t)header[1] << 8);
    uint32_t width = header[2];
    uint64_t base = readU32(header + 3);
    // The index takes 7 header bytes plus width + 8 per entry: 3 entries with 16-byte names need 7
    // + 3 * 24 = 79 bytes.
    if (7 + (uint64_t)count * (width + 8) > (uint64_t)fileLength)
        return 0;  // the index is cut short
    // Large enough for the widest name a u8 can declare.
    unsigned char entry[255 + 8];
    for (uint32_t i = 0; i < count; ++i) {
        if (std::fread(entry, 1, width + 8, file) != width + 8)
            return 0;
        size_t nameLength = 0;
        // A name that fills its whole field has no NUL, so width bounds the scan.
        while (nameLength < width && entry[nameLength] != 0)
            ++nameLength;
        if (!sjisEqualsNoCase(name, (const char*)entry, nameLength))
            continue;
        uint64_t start = base + readU32(entry + width);
        uint32_t length = readU32(entry + width + 4);
        if (start + length > (uint64_t)fileLength)
            return 0;  // the first match names data outside the file
        *offset = (uint32_t)start;
        *size = length;
        return 1;
    }
    return 0;
}

}  // namespace

int findInPac(const char* archivePath, const char* name, uint32_t* offset, uint32_t* size)
{
    if (archivePath == nullptr || archivePath[0] == '\0' || name == nullptr || name[0] == '\0'
        || offset == nullptr || size == nullptr)
        return 0;
    FILE* file = crtFopen(archivePath, "rb");
    if (file == nullptr)
        return 0;
    int found = searchIndex(file, name, offset, size);
    std::fclose(file);
    return found;
}
