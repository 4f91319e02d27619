// Byte layout of the two kinds of save file: raw blocks one after another,
// no header. A file is only meaningful to a build with the same record layouts.
#pragma once

#include <cstdint>

namespace SystemSaveFile {
constexpr uint32_t Size = 1036314;
constexpr uint32_t VariablesOffset = 0;           // VariableStore system part
constexpr uint32_t ChannelsOffset = 1028512;      // six channel records, 262 bytes each
constexpr uint32_t ChannelsSize = 1572;
constexpr uint32_t VoicesOffset = 1030084;        // the character voice table
constexpr uint32_t VoicesSize = 3280;
constexpr uint32_t BookkeepingOffset = 1033364;
constexpr uint32_t CurrentNamesOffset = 1033394;  // 10 x 16 bytes
constexpr uint32_t DefaultNamesOffset = 1033554;  // 10 x 16 bytes
constexpr uint32_t NameFlagsOffset = 1033714;     // 10 x u32
constexpr uint32_t NamesSize = 360;               // both name tables and the flags
constexpr uint32_t TextSlotsOffset = 1033754;     // 10 x 256 bytes
} // namespace SystemSaveFile

namespace SlotSaveFile {
constexpr uint32_t Size = 33178;
constexpr uint32_t VariablesOffset = 0;       // VariableStore per-game part
constexpr uint32_t ScriptOffset = 756;        // frame, depth, call stack
constexpr uint32_t ImageSlotsOffset = 3700;   // image-slot table of plane 0
constexpr uint32_t PosesOffset = 22150;       // 15 sprite poses of 128 bytes
constexpr uint32_t ChannelsOffset = 24070;    // six 212-byte channel pieces
constexpr uint32_t ChannelsSize = 1272;
constexpr uint32_t CalendarOffset = 25342;
constexpr uint32_t CalendarSize = 3920;
constexpr uint32_t NaviOffset = 29262;
constexpr uint32_t NaviSize = 3916;
} // namespace SlotSaveFile
