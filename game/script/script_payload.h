// Reading a decoded record's payload: little-endian integers at fixed offsets
// and texts that run from an offset to the first zero byte or the payload's end.
// Offsets beyond the payload read as zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/script/script_file.h"

uint8_t payloadU8(const ScriptRecord& record, size_t offset);
uint16_t payloadU16(const ScriptRecord& record, size_t offset);
int16_t payloadS16(const ScriptRecord& record, size_t offset);
uint32_t payloadU32(const ScriptRecord& record, size_t offset);

// The text at offset into output (outputSize bytes with the terminator). A text
// too long is cut before the first character that does not fit, never inside
// one. Returns its length in bytes.
size_t payloadText(const ScriptRecord& record, size_t offset, char* output, size_t outputSize);
