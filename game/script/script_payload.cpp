/*
 * Turns the raw payload bytes of a ScriptRecord into integers and text. The integer readers share
 * littleEndian, which checks each byte against the fixed buffer. payloadText works from the
 * record's own length, so it first goes through payloadLength. Neither path keeps state or reports
 * an error: a bad offset gives 0 or an empty text.
 */
#include "game/script/script_payload.h"

#include <cstring>

#include "engine/platform/sjis.h"

namespace {

// The payload bytes the record carries: its length field less group and code,
// never more than the buffer holds.
size_t payloadLength(const ScriptRecord& record)
{
    // Without this test a length below 4 would wrap to a huge unsigned value in the subtraction; a
    // length of 10 leaves 6 payload bytes.
    if (record.length < 4)
        return 0;
    const size_t length = record.length - 4u;
    return length < sizeof(record.payload) ? length : sizeof(record.payload);
}

uint32_t littleEndian(const ScriptRecord& record, size_t offset, int bytes)
{
    // Starts at the highest byte, so bytes 34 12 give 0x1234. A four-byte read at offset 4094
    // takes two stored bytes and fills the upper two with zero.
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        const size_t at = offset + (size_t)i;
        value = (value << 8) | (at < sizeof(record.payload) ? record.payload[at] : 0u);
    }
    return value;
}

}  // namespace

uint8_t payloadU8(const ScriptRecord& record, size_t offset)
{
    return (uint8_t)littleEndian(record, offset, 1);
}

uint16_t payloadU16(const ScriptRecord& record, size_t offset)
{
    return (uint16_t)littleEndian(record, offset, 2);
}

int16_t payloadS16(const ScriptRecord& record, size_t offset)
{
    // The cast restores the sign: bytes FF FF read as 65535 and come back as -1.
    return (int16_t)littleEndian(record, offset, 2);
}

uint32_t payloadU32(const ScriptRecord& record, size_t offset)
{
    return littleEndian(record, offset, 4);
}

size_t payloadText(const ScriptRecord& record, size_t offset, char* output, size_t outputSize)
{
    if (!output || outputSize == 0)
        return 0;
    output[0] = 0;
    const size_t length = payloadLength(record);
    if (offset >= length)
        return 0;
    // The text as the payload holds it, terminated, then cut at a character boundary.
    char text[sizeof(record.payload) + 1];
    // The offset is below length here, so this cannot wrap, and at most 4096 bytes leave room for
    // the terminator in text.
    const size_t available = length - offset;
    std::memcpy(text, record.payload + offset, available);
    text[available] = 0;
    size_t used = 0;
    for (;;) {
        const int charLength = sjisCharLength(text + used);
        if (charLength == 0 || used + (size_t)charLength > outputSize - 1)
            break;
        used += (size_t)charLength;
    }
    std::memcpy(output, text, used);
    output[used] = 0;
    return used;
}
