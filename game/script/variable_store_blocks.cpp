// The store's saved blocks: the per-game part of every slot save and the
// system part of the system save, byte for byte, little-endian.
#include <cstring>

#include "engine/platform/byte_order.h"
#include "game/script/variable_store.h"

namespace {

// Offsets within the per-game block, each the previous offset plus the previous size: 16 + 2 * 64
// = 144, then 144 + 256 = 400 and 400 + 256 = 656. Existing saves depend on them.
const uint32_t SaveTimeSize = 16;
const uint32_t SlotTextsOffset = 16;
const uint32_t Kind1Offset = 144;
const uint32_t Kind2Offset = 400;
const uint32_t Kind3Offset = 656;

// Offsets within the system block, counted from 0 again because it is a separate buffer: 256 + 256
// = 512, 512 + 2000 = 2512 and 2512 + 2000 = 4512.
const uint32_t Kind4Offset = 0;
const uint32_t Kind5Offset = 256;
const uint32_t Kind6Offset = 512;
const uint32_t Kind7Offset = 2512;
const uint32_t ReadBitsOffset = 4512;

}

// Ties the last offset and its array to the public size: 656 + 100 = 756. Growing an array moves
// the offsets after it and changes the save format.
static_assert(Kind3Offset + 100 == VariableStore::GamePartSize, "per-game part size");
// 4512 + 2000 * 512 = 1028512, the rows of read marks being by far the largest share.
static_assert(ReadBitsOffset + VariableStore::ScriptNumberCount * VariableStore::ReadRowSize ==
                  VariableStore::SystemPartSize,
              "system part size");

int VariableStore::writeGamePart(uint8_t* output, uint32_t size) const
{
    if (output == nullptr || size < GamePartSize)
        return 0;
    // The time goes out field by field as eight 16-bit values, so its bytes do not depend on the
    // machine's order. readGamePart lists the fields in the same sequence, and the two must stay
    // matched.
    const uint16_t time[8] = {saveTime.wYear, saveTime.wMonth, saveTime.wDayOfWeek,
                              saveTime.wDay, saveTime.wHour, saveTime.wMinute,
                              saveTime.wSecond, saveTime.wMilliseconds};
    for (uint32_t i = 0; i < SaveTimeSize / 2; ++i)
        writeU16(output + i * 2, time[i]);
    std::memcpy(output + SlotTextsOffset, slotTexts, sizeof(slotTexts));
    std::memcpy(output + Kind1Offset, kind1, sizeof(kind1));
    std::memcpy(output + Kind2Offset, kind2, sizeof(kind2));
    std::memcpy(output + Kind3Offset, kind3, sizeof(kind3));
    return 1;
}

int VariableStore::readGamePart(const uint8_t* input, uint32_t size)
{
    // The size is checked before the first assignment, so a short buffer leaves the running game's
    // values whole. A longer one is accepted and its tail ignored.
    if (input == nullptr || size < GamePartSize)
        return 0;
    WORD* time[8] = {&saveTime.wYear, &saveTime.wMonth, &saveTime.wDayOfWeek, &saveTime.wDay,
                     &saveTime.wHour, &saveTime.wMinute, &saveTime.wSecond,
                     &saveTime.wMilliseconds};
    for (uint32_t i = 0; i < SaveTimeSize / 2; ++i)
        *time[i] = readU16(input + i * 2);
    std::memcpy(slotTexts, input + SlotTextsOffset, sizeof(slotTexts));
    // A damaged file may leave a text unterminated; the screens print them.
    slotTexts[0][SlotTextSize - 1] = '\0';
    slotTexts[1][SlotTextSize - 1] = '\0';
    std::memcpy(kind1, input + Kind1Offset, sizeof(kind1));
    std::memcpy(kind2, input + Kind2Offset, sizeof(kind2));
    std::memcpy(kind3, input + Kind3Offset, sizeof(kind3));
    return 1;
}

int VariableStore::writeSystemPart(uint8_t* output, uint32_t size) const
{
    if (output == nullptr || size < SystemPartSize)
        return 0;
    std::memcpy(output + Kind4Offset, kind4, sizeof(kind4));
    std::memcpy(output + Kind5Offset, kind5, sizeof(kind5));
    std::memcpy(output + Kind6Offset, kind6, sizeof(kind6));
    std::memcpy(output + Kind7Offset, kind7, sizeof(kind7));
    std::memcpy(output + ReadBitsOffset, readBits, sizeof(readBits));
    return 1;
}

int VariableStore::readSystemPart(const uint8_t* input, uint32_t size)
{
    if (input == nullptr || size < SystemPartSize)
        return 0;
    // The loaded block replaces the flags and read marks in memory; nothing is merged, so marks
    // set since the last write are lost. Kinds 6 and 7 are stored by place in the name lists, so
    // reordering a list would attach old flags to other names.
    std::memcpy(kind4, input + Kind4Offset, sizeof(kind4));
    std::memcpy(kind5, input + Kind5Offset, sizeof(kind5));
    std::memcpy(kind6, input + Kind6Offset, sizeof(kind6));
    std::memcpy(kind7, input + Kind7Offset, sizeof(kind7));
    std::memcpy(readBits, input + ReadBitsOffset, sizeof(readBits));
    return 1;
}
