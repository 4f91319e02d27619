/*
 * Reads lines from a byte range of a file through a small buffer. open checks the range and sets
 * how many bytes may still be taken, nextByte refills the buffer within that limit, and readLine
 * joins the bytes into lines and turns CR LF into a single newline.
 */
#include "engine/files/entry_line_reader.h"

#include "host/win32/crt_files.h"

EntryLineReader::EntryLineReader() : file(nullptr), remaining(0), pending(-1), chunkAt(0), chunkEnd(0) {}

EntryLineReader::~EntryLineReader()
{
    close();
}

int EntryLineReader::open(const char* path, uint32_t offset, uint32_t size)
{
    close();
    file = crtFopen(path, "rb");
    if (file == nullptr)
        return 0;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    // The sum is done in 64 bits so that a large offset and size cannot wrap to a small end
    // position.
    if (length < 0 || (uint64_t)offset + size > (uint64_t)length
        || std::fseek(file, (long)offset, SEEK_SET) != 0) {
        close();
        return 0;
    }
    remaining = size != 0 ? size : (uint64_t)length - offset;
    return 1;
}

void EntryLineReader::close()
{
    if (file != nullptr)
        std::fclose(file);
    file = nullptr;
    remaining = 0;
    pending = -1;
    chunkAt = chunkEnd = 0;
}

int EntryLineReader::nextByte()
{
    if (pending >= 0) {
        int byte = pending;
        pending = -1;
        return byte;
    }
    if (chunkAt == chunkEnd) {
        if (file == nullptr || remaining == 0)
            return -1;
        const size_t wanted = remaining < chunkSize ? (size_t)remaining : chunkSize;
        const size_t got = std::fread(chunk, 1, wanted, file);
        if (got == 0) {
            // A failed or early-ending read closes the range for good, so later calls report the
            // end too.
            remaining = 0;
            return -1;
        }
        remaining -= got;
        chunkAt = 0;
        chunkEnd = (uint32_t)got;
    }
    return chunk[chunkAt++];
}

int EntryLineReader::readLine(char* line, uint32_t lineSize)
{
    if (line == nullptr || lineSize < 2)
        return 0;
    uint32_t length = 0;
    // A longer line is continued by the next call: with a lineSize of 4, "abcdef" comes out as
    // "abc" and then "def".
    while (length + 1 < lineSize) {
        int byte = nextByte();
        if (byte < 0)
            break;
        // A CR at the very end of the data is dropped as well; any other lone CR is kept, and the
        // byte after it waits in pending.
        if (byte == '\r') {
            int next = nextByte();
            if (next != '\n' && next >= 0)
                pending = next;
            if (next == '\n' || next < 0) {
                if (next == '\n')
                    line[length++] = '\n';
                break;
            }
        }
        line[length++] = (char)byte;
        if (byte == '\n')
            break;
    }
    line[length] = '\0';
    return length > 0;
}
