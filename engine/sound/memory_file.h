// An archive entry held in memory and served to the Ogg Vorbis decoder
// through its read, seek, close and tell callbacks. The MemoryFile itself is
// the decoder's data source.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/win32/types.h"

class MemoryFile {
public:
    MemoryFile();
    virtual ~MemoryFile();

    // size 0: the rest of the file from the offset. Fails when the file does
    // not hold the bytes asked for.
    int load(const char* path, DWORD size, DWORD offset);
    void free();
    // Length of a file in bytes; 0 when it cannot be opened.
    static DWORD fileLength(const char* path);

    uint8_t* block;
    DWORD size;
    DWORD position;
};

size_t memoryFileRead(void* destination, size_t elementSize, size_t elementCount, void* source);
int memoryFileSeek(void* source, int64_t offset, int whence);
int memoryFileClose(void* source);
long memoryFileTell(void* source);
