/*
 * Turns records into the compiled file image and back. The image is a 32-bit record count, low
 * half first, then for each record a 16-bit length, the group, the code and the scrambled payload.
 * The length counts group, code and payload but not itself, so encoding adds 4 to the payload size
 * and decoding takes it off.
 */
#include "tools/vorlinde-script/script_codec.h"

#include "game/script/script_scramble.h"

namespace {

void putU16(std::vector<uint8_t>& out, unsigned value)
{
    out.push_back((uint8_t)value);
    out.push_back((uint8_t)(value >> 8));
}

unsigned getU16(const uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

}  // namespace

int encodeScript(const std::vector<ScriptToolRecord>& records, std::vector<uint8_t>& out)
{
    out.clear();
    uint32_t count = (uint32_t)records.size();
    putU16(out, count & 0xFFFF);
    putU16(out, count >> 16);
    for (const ScriptToolRecord& record : records) {
        // The largest payload the field can describe is 65535 - 4 = 65531 bytes. On 0, out is left
        // holding a partial image.
        if (record.payload.size() > 0xFFFF - 4)
            return 0;
        putU16(out, (unsigned)record.payload.size() + 4);
        putU16(out, record.group);
        putU16(out, record.code);
        for (uint8_t b : record.payload)
            out.push_back(scrambleScriptByte(b));
    }
    return 1;
}

int decodeScript(const std::vector<uint8_t>& bytes, std::vector<ScriptToolRecord>& records,
                 size_t& used, std::string& error)
{
    records.clear();
    size_t size = bytes.size();
    if (size < 4) {
        error = "file too short for the record count";
        return 0;
    }
    const uint8_t* data = bytes.data();
    // Checked before the loop: a 16-byte file has room for (16 - 4) / 6 = 2 records, so a count of
    // 3 is refused here.
    uint32_t count = (uint32_t)getU16(data) | ((uint32_t)getU16(data + 2) << 16);
    // Six bytes at least per record: length, group and code.
    if (count == 0 || count > (size - 4) / 6) {
        error = "record count " + std::to_string(count) + " does not fit the file";
        return 0;
    }
    size_t at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        std::string where = "record " + std::to_string(i) + ": ";
        if (size - at < 2) {
            error = where + "cut before its length";
            return 0;
        }
        unsigned length = getU16(data + at);
        if (length < 4 || length - 4 > scriptPayloadMax) {
            error = where + "length " + std::to_string(length) + " outside 4.." +
                    std::to_string(scriptPayloadMax + 4);
            return 0;
        }
        // at stays within size, so these subtractions cannot wrap below zero.
        if (size - at - 2 < length) {
            error = where + "cut short";
            return 0;
        }
        const uint8_t* p = data + at + 2;
        ScriptToolRecord record{(uint16_t)getU16(p), (uint16_t)getU16(p + 2), {}};
        for (unsigned k = 4; k < length; ++k)
            record.payload.push_back(unscrambleScriptByte(p[k]));
        records.push_back(std::move(record));
        // A 3-byte payload has length 7 and moves at by 9.
        at += 2 + length;
    }
    used = at;
    return 1;
}
