/*
 * Copies a byte range of a file into one heap block and serves it through four functions shaped
 * like the stdio calls. load fills the block; read, seek and tell then share `position`, which
 * stays within 0..size, and close frees the block. The callbacks get the MemoryFile itself as an
 * untyped pointer, so it must outlive a decoder opened on it.
 */
#include "engine/sound/memory_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/win32/crt_files.h"

MemoryFile::MemoryFile() : block(nullptr), size(0), position(0)
{
}

MemoryFile::~MemoryFile()
{
    free();
}

DWORD MemoryFile::fileLength(const char* path)
{
    FILE* file = crtFopen(path, "rb");
    if (file == nullptr)
        return 0;
    long length = 0;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    std::fclose(file);
    // ftell reports failure as -1; that becomes 0, as for an empty file, and load refuses both.
    return length > 0 ? (DWORD)length : 0;
}

int MemoryFile::load(const char* path, DWORD bytes, DWORD offset)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    // From here on a failed load leaves the object empty; an empty path returned earlier and kept
    // the old block.
    free();
    // The entry must lie inside the file: a short read would hand the decoder
    // bytes that were never read.
    const DWORD length = fileLength(path);
    if (offset > length)
        return 0;
    if (bytes == 0)
        bytes = length - offset;
    // Comparing with the bytes left avoids the 32-bit overflow of offset + bytes. With length 1000
    // and offset 900, bytes 0 becomes 100; at offset 1000 nothing is left and the load fails.
    if (bytes == 0 || bytes > length - offset)
        return 0;
    block = static_cast<uint8_t*>(std::malloc(bytes));
    if (block == nullptr)
        return 0;
    FILE* file = crtFopen(path, "rb");
    const bool read = file != nullptr && std::fseek(file, (long)offset, SEEK_SET) == 0
                      && std::fread(block, 1, bytes, file) == bytes;
    if (file != nullptr)
        std::fclose(file);
    if (!read) {
        free();
        return 0;
    }
    size = bytes;
    position = 0;
    return 1;
}

void MemoryFile::free()
{
    std::free(block);
    block = nullptr;
    size = 0;
    position = 0;
}

size_t memoryFileRead(void* destination, size_t elementSize, size_t elementCount, void* source)
{
    MemoryFile* m = static_cast<MemoryFile*>(source);
    if (destination == nullptr || m == nullptr || elementSize == 0)
        return 0;
    // Whole elements are copied, as fread does: with 10 bytes left and elements of 4, two are
    // copied and the position moves by 8.
    const size_t elements = std::min<size_t>((m->size - m->position) / elementSize, elementCount);
    std::memcpy(destination, m->block + m->position, elements * elementSize);
    m->position += (DWORD)(elements * elementSize);
    return elements;
}

int memoryFileSeek(void* source, int64_t offset, int whence)
{
    MemoryFile* m = static_cast<MemoryFile*>(source);
    if (m == nullptr)
        return -1;
    const int64_t delta = (int32_t)(uint32_t)offset;  // the low 32 bits
    int64_t target;
    switch (whence) {
    case SEEK_SET: target = delta; break;
    case SEEK_CUR: target = (int64_t)m->position + delta; break;
    case SEEK_END: target = (int64_t)m->size + delta; break;
    default: return -1;
    }
    // A target outside the block moves the position to the nearer end and still reports failure.
    // Exactly `size` is a valid target, which lets a caller seek to the end and ask for the
    // length.
    if (target < 0) {
        m->position = 0;
        return -1;
    }
    if (target > (int64_t)m->size) {
        m->position = m->size;
        return -1;
    }
    m->position = (DWORD)target;
    return 0;
}

int memoryFileClose(void* source)
{
    MemoryFile* m = static_cast<MemoryFile*>(source);
    if (m == nullptr)
        return -1;
    // The block goes, the MemoryFile stays its owner's; the destructor's later free() finds a null
    // block.
    m->free();
    return 0;
}

long memoryFileTell(void* source)
{
    MemoryFile* m = static_cast<MemoryFile*>(source);
    return m != nullptr ? (long)m->position : 0;
}
