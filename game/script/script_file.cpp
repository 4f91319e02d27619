#include "game/script/script_file.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/platform/byte_order.h"
#include "game/script/script_scramble.h"
#include "host/win32/crt_files.h"

namespace {

constexpr uint16_t labelGroup = 0x10;
constexpr uint16_t labelCode = 0;
constexpr uint16_t scriptNumberGroup = 0x50;
constexpr uint16_t scriptNumberCode = 20;
// The length field, group and code: the least a record takes in the file.
constexpr long recordMinBytes = 6;

void freeRecords(uint8_t** records, int32_t count)
{
    if (!records)
        return;
    for (int32_t i = 0; i < count; ++i)
        delete[] records[i];
    delete[] records;
}

// Reads the whole script of the entry at the offset into new blocks. Any
// fault (a count the entry cannot hold, a length below 4, a payload above the
// record's 4096 bytes, a record past the entry's end, a short read) frees what
// was made and gives 0. The count is bounded by the bytes the entry holds, so
// a lying count never makes a big allocation. An entry size of 0 runs to the
// end of the file.
int readRecords(FILE* file, long offset, uint32_t entrySize, uint8_t*** outRecords, int32_t* outCount,
                int* outNumber)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long fileSize = std::ftell(file);
    if (fileSize < 0 || offset > fileSize || std::fseek(file, offset, SEEK_SET) != 0)
        return 0;
    const long available = fileSize - offset;
    if (entrySize > (uint64_t)available)
        return 0;  // the entry would reach past the file
    long left = entrySize != 0 ? (long)entrySize : available;
    uint8_t head[4];
    if (left < 4 || std::fread(head, 1, 4, file) != 4)
        return 0;
    left -= 4;
    uint32_t count = readU32(head);
    long most = left / recordMinBytes;
    // No records at all would make every step reach the end of the script at once.
    if (count == 0 || count > (uint32_t)INT32_MAX || (long)count > most)
        return 0;

    uint8_t** blocks = new (std::nothrow) uint8_t*[count]();
    if (!blocks)
        return 0;
    int number = -1;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t lengthBytes[2];
        if (left < 2 || std::fread(lengthBytes, 1, 2, file) != 2) {
            freeRecords(blocks, (int32_t)count);
            return 0;
        }
        left -= 2;
        uint16_t length = readU16(lengthBytes);
        if (length < 4 || length - 4 > ScriptFile::payloadMax || length > left) {
            freeRecords(blocks, (int32_t)count);
            return 0;
        }
        left -= length;
        uint8_t* block = new (std::nothrow) uint8_t[(length & ~1u) + 4]();
        blocks[i] = block;
        if (!block || std::fread(block + 2, 1, length, file) != length) {
            freeRecords(blocks, (int32_t)count);
            return 0;
        }
        block[0] = lengthBytes[0];
        block[1] = lengthBytes[1];
        ScriptFile::unscramble(block + 6, length - 4);
        if (number < 0 && readU16(block + 2) == scriptNumberGroup && readU16(block + 4) == scriptNumberCode)
            number = readU16(block + 6);  // the padding makes two bytes readable even for a short payload
    }
    *outRecords = blocks;
    *outCount = (int32_t)count;
    *outNumber = number;
    return 1;
}

int nameTerminated(const ScriptFrame& frame)
{
    return std::memchr(frame.name, 0, sizeof(frame.name)) != nullptr;
}

}  // namespace

ScriptFile::ScriptFile() : records(nullptr), recordCount(0)
{
    reset();
    runRequest = 1;
    std::memset(positionPresets, 0, sizeof(positionPresets));
    positionPresets[1].x = -200;
    positionPresets[2].x = 200;
}

ScriptFile::~ScriptFile()
{
    unload(1);
}

void ScriptFile::reset()
{
    // Records still held are freed rather than dropped, so a reset never leaks them.
    freeRecords(records, recordCount);
    records = nullptr;
    recordCount = 0;
    std::memset(&frame, 0, sizeof(frame));
    std::memset(callStack, 0, sizeof(callStack));
    depth = 0;
    pageAlreadyRead = 0;
    std::memset(choiceGrids, 0, sizeof(choiceGrids));
}

int ScriptFile::load(const char* path, long offset, const char* name, uint32_t entrySize)
{
    if (!path || !path[0] || !name || !name[0] || offset < 0)
        return 0;
    size_t nameLength = std::strlen(name);
    if (nameLength >= sizeof(frame.name))
        return 0;
    FILE* file = crtFopen(path, "rb");
    if (!file)
        return 0;
    uint8_t** loaded = nullptr;
    int32_t count = 0;
    int number = -1;
    int ok = readRecords(file, offset, entrySize, &loaded, &count, &number);
    std::fclose(file);
    if (!ok)
        return 0;  // the script held so far stays, with its frame

    unload(0);
    records = loaded;
    recordCount = count;
    // Without a script-number record the previous script's number stays.
    if (number >= 0)
        frame.scriptNumber = number;
    std::memset(frame.name, 0, sizeof(frame.name));
    std::memcpy(frame.name, name, nameLength);
    frame.index = 0;
    return 1;
}

void ScriptFile::unload(int resetAfter)
{
    if (recordCount < 1 || !records)
        return;
    freeRecords(records, recordCount);
    records = nullptr;
    recordCount = 0;
    if (resetAfter)
        reset();
}

void ScriptFile::unscramble(uint8_t* bytes, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[i] = unscrambleScriptByte(bytes[i]);
}

int ScriptFile::recordAt(int index, ScriptRecord* out) const
{
    if (!out || index < 0 || index >= recordCount || !records)
        return 0;
    const uint8_t* block = records[index];
    uint16_t length = readU16(block);
    std::memset(out, 0, sizeof(*out));
    out->length = length;
    out->group = readU16(block + 2);
    out->code = readU16(block + 4);
    std::memcpy(out->payload, block + 6, length - 4u);
    return 1;
}

int ScriptFile::readRecord(ScriptRecord* out, int advance)
{
    int result = recordAt(frame.index, out);
    // The index stops at the top of its range rather than wrapping.
    if (advance && frame.index < INT32_MAX)
        ++frame.index;
    return result;
}

int ScriptFile::isLabel(int index, const char* name, size_t nameLength) const
{
    const uint8_t* block = records[index];
    if (readU16(block + 2) != labelGroup || readU16(block + 4) != labelCode)
        return 0;
    // The name runs to the first zero byte or to the end of the payload.
    const uint8_t* text = block + 6;
    size_t payloadLength = readU16(block) - 4u;
    const void* end = std::memchr(text, 0, payloadLength);
    size_t textLength = end ? (size_t)((const uint8_t*)end - text) : payloadLength;
    return textLength == nameLength && std::memcmp(text, name, nameLength) == 0;
}

int ScriptFile::findLabel(const char* name) const
{
    if (!name || !records || recordCount < 1)
        return -1;
    size_t nameLength = std::strlen(name);
    // Four cursors, one record a step each: from both ends and outwards from the
    // current position, so that a label near the position is found early.
    int64_t position[4] = {0, (int64_t)frame.index - 1, (int64_t)frame.index + 1, (int64_t)recordCount - 1};
    const int64_t move[4] = {1, -1, 1, -1};
    int active[4] = {1, 1, 1, 1};
    for (int32_t step = 0; step < recordCount; ++step) {
        for (int c = 0; c < 4; ++c) {
            if (!active[c])
                continue;
            if (position[c] < 0 || position[c] >= recordCount) {
                active[c] = 0;
                continue;
            }
            if (isLabel((int)position[c], name, nameLength))
                return (int)position[c];
            position[c] += move[c];
        }
    }
    return -1;
}

int ScriptFile::jumpToLabel(const char* name)
{
    if (!name || !name[0])
        return 0;
    int index = findLabel(name);
    if (index < 0)
        return 0;
    frame.index = index;
    return 1;
}

int ScriptFile::pushFrame()
{
    if (depth >= callStackSize)
        return 0;
    callStack[depth] = frame;
    ++depth;
    return 1;
}

int ScriptFile::peekFrame(ScriptFrame* out) const
{
    if (depth == 0 || !out)
        return 0;
    *out = callStack[depth - 1];
    return 1;
}

int ScriptFile::popFrame()
{
    if (depth == 0)
        return 0;
    --depth;
    frame = callStack[depth];
    return 1;
}

// The frames are stored as they lie in memory: the layout above is the saved
// one on this little-endian machine.
void ScriptFile::writeSaved(uint8_t* out) const
{
    std::memcpy(out, &frame, sizeof(frame));
    out += sizeof(frame);
    out[0] = (uint8_t)depth;
    out[1] = (uint8_t)(depth >> 8);
    out[2] = (uint8_t)(depth >> 16);
    out[3] = (uint8_t)(depth >> 24);
    std::memcpy(out + 4, callStack, sizeof(callStack));
}

int ScriptFile::savedValid(const uint8_t* in)
{
    ScriptFrame entry;
    for (uint32_t k = 0; k <= callStackSize; ++k) {
        // The current frame, then the twenty stack entries after the depth.
        std::memcpy(&entry, in + (k == 0 ? 0 : 4 + k * sizeof(ScriptFrame)), sizeof(entry));
        if (!nameTerminated(entry))
            return 0;
    }
    return readU32(in + sizeof(ScriptFrame)) <= callStackSize;
}

int ScriptFile::readSaved(const uint8_t* in)
{
    if (!savedValid(in))
        return 0;
    std::memcpy(&frame, in, sizeof(frame));
    depth = readU32(in + sizeof(frame));
    std::memcpy(callStack, in + sizeof(frame) + 4, sizeof(callStack));
    return 1;
}
