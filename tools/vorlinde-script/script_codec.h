// The compiled script file as bytes: records in, file image out (payloads
// rotated as the engine expects them), and back, with the loader's checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ScriptToolRecord {
    uint16_t group;
    uint16_t code;
    std::vector<uint8_t> payload;  // plain, as the command reads it
};

// The most payload bytes a record may carry in the engine.
constexpr size_t scriptPayloadMax = 4096;

// Writes the file image into out. Payloads are written as given, also above
// scriptPayloadMax (the compiler checks that, and tests build faulty files this
// way); 0 only for a payload the 16-bit length field cannot describe.
int encodeScript(const std::vector<ScriptToolRecord>& records, std::vector<uint8_t>& out);

// Reads a file image. 0 with a message for a count the bytes cannot hold, a
// length below 4, a payload above scriptPayloadMax or a cut record; otherwise 1,
// with used = the bytes the records took (an archive entry may be followed by more).
int decodeScript(const std::vector<uint8_t>& bytes, std::vector<ScriptToolRecord>& records,
                 size_t& used, std::string& error);
