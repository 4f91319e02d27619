// Text lines of a loose file or of one archive entry. Reading stops at the
// entry's end, so a search never runs on into the entries behind it.
#pragma once

#include <cstdint>
#include <cstdio>

class EntryLineReader {
public:
    EntryLineReader();
    virtual ~EntryLineReader();
    EntryLineReader(const EntryLineReader&) = delete;
    EntryLineReader& operator=(const EntryLineReader&) = delete;

    // size 0 reads from offset to the end of the file. 0 when the file cannot
    // be opened or the entry does not lie inside it.
    int open(const char* path, uint32_t offset, uint32_t size);
    void close();
    // The next line like fgets in text mode: at most lineSize - 1 bytes, the
    // newline included; a CR before the newline is dropped. 0 at the end.
    int readLine(char* line, uint32_t lineSize);

    // Bytes taken from the file at a time: one call per chunk, not per byte.
    static constexpr uint32_t chunkSize = 4096;

private:
    int nextByte();

    FILE* file;
    uint64_t remaining;  // bytes of the entry not yet taken from the file
    int pending;         // byte read ahead after a CR, or -1
    uint32_t chunkAt, chunkEnd;
    uint8_t chunk[chunkSize];
};
