/*
 * Holds the scenario's byte variables and the read-text marks in fixed arrays. kindBytes maps a
 * kind number to its array and size, and getValue and setValue do the range checks on top of it.
 * compare and calculate read both operands through getValue, where kind 0 means the index itself
 * is the value, and calculate stores through setValue, which clamps to a byte. Failures show only
 * in return values: -1 from getValue, 0 from the others.
 */
#include "game/script/variable_store.h"

#include <cstring>

#include "engine/platform/sjis.h"

VariableStore::VariableStore()
{
    clear();
}

VariableStore::~VariableStore()
{
    freeNameLists();
    clear();
}

void VariableStore::clear()
{
    // The name lists are not touched here; freeNameLists empties those.
    std::memset(&saveTime, 0, sizeof(saveTime));
    std::memset(slotTexts, 0, sizeof(slotTexts));
    std::memset(kind1, 0, sizeof(kind1));
    std::memset(kind2, 0, sizeof(kind2));
    std::memset(kind3, 0, sizeof(kind3));
    std::memset(kind4, 0, sizeof(kind4));
    std::memset(kind5, 0, sizeof(kind5));
    std::memset(kind6, 0, sizeof(kind6));
    std::memset(kind7, 0, sizeof(kind7));
    std::memset(readBits, 0, sizeof(readBits));
}

void VariableStore::resetGroup(int which)
{
    // Group 1 makes the choices of kind 3 available again. Group 2 zeroes the per-game variables,
    // kind 3 included, but leaves saveTime and slotTexts; other numbers do nothing.
    if (which == 1) {
        std::memset(kind3, 1, sizeof(kind3));
    } else if (which == 2) {
        std::memset(kind1, 0, sizeof(kind1));
        std::memset(kind2, 0, sizeof(kind2));
        std::memset(kind3, 0, sizeof(kind3));
    }
}

uint8_t* VariableStore::kindBytes(int kind, int32_t* count) const
{
    // The store's own arrays; callers that only read get them through const methods.
    VariableStore* store = const_cast<VariableStore*>(this);
    // An unknown kind, and kind 0 too, gives a null pointer with a count of 0, which getValue and
    // setValue both turn into a failure.
    switch (kind) {
    case 1: *count = sizeof(kind1); return store->kind1;
    case 2: *count = sizeof(kind2); return store->kind2;
    case 3: *count = sizeof(kind3); return store->kind3;
    case 4: *count = sizeof(kind4); return store->kind4;
    case 5: *count = sizeof(kind5); return store->kind5;
    case 6: *count = sizeof(kind6); return store->kind6;
    case 7: *count = sizeof(kind7); return store->kind7;
    default: *count = 0; return nullptr;
    }
}

int32_t VariableStore::getValue(int kind, int32_t index) const
{
    if (kind == 0)
        return index;
    int32_t count = 0;
    const uint8_t* bytes = kindBytes(kind, &count);
    // Stored bytes lie in 0 to 255, so -1 cannot be mistaken for the value of a variable.
    if (bytes == nullptr || index < 0 || index >= count)
        return -1;
    return bytes[index];
}

int VariableStore::setValue(int kind, int32_t index, int64_t value)
{
    int32_t count = 0;
    uint8_t* bytes = kindBytes(kind, &count);
    if (bytes == nullptr || index < 0 || index >= count)
        return 0;
    // Values saturate instead of wrapping: 300 is stored as 255 and -5 as 0, and both still count
    // as success.
    bytes[index] = (uint8_t)(value < 0 ? 0 : value > 255 ? 255 : value);
    return 1;
}

int VariableStore::compare(int op, int kindA, int32_t indexA, int kindB, int32_t indexB) const
{
    int32_t a = getValue(kindA, indexA);
    int32_t b = getValue(kindB, indexB);
    // A literal cannot stand on the left.
    if (a == -1 || b == -1 || kindA == 0)
        return 0;
    switch (op) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a > b;
    case 3: return a < b;
    case 4: return a >= b;
    case 5: return a <= b;
    default: return 0;
    }
}

int VariableStore::calculate(int op, int kindA, int32_t indexA, int kindB, int32_t indexB)
{
    int32_t a = getValue(kindA, indexA);
    int32_t b = getValue(kindB, indexB);
    if (a == -1 || b == -1 || kindA == 0)
        return 0;
    // Wide enough for a byte times any literal; setValue clamps the result.
    int64_t result = a;
    // With a = 200 and b = 100, op 1 yields 300, which ends up as 255. Dividing by zero, or taking
    // the remainder, yields 0. An unknown op writes a back unchanged and still returns 1.
    switch (op) {
    case 0: result = b; break;
    case 1: result = (int64_t)a + b; break;
    case 2: result = (int64_t)a - b; break;
    case 3: result = (int64_t)a * b; break;
    case 4: result = b == 0 ? 0 : (int64_t)a / b; break;
    case 5: result = b == 0 ? 0 : (int64_t)a % b; break;
    default: break;
    }
    setValue(kindA, indexA, result);
    return 1;
}

void VariableStore::setName(int which, const char* text)
{
    if (which < 0 || which > 1 || text == nullptr)
        return;
    // The field holds 63 bytes; a longer text is cut before the character
    // that does not fit, never inside one, so it stays valid Shift-JIS.
    char* field = slotTexts[which];
    // Zeroing the whole field removes the rest of a longer earlier text, which would otherwise go
    // into the save, and supplies the terminator that the copy below does not write.
    std::memset(field, 0, SlotTextSize);
    int length = 0;
    for (;;) {
        int charLength = sjisCharLength(text + length);
        if (charLength == 0 || length + charLength > SlotTextSize - 1)
            break;
        length += charLength;
    }
    std::memcpy(field, text, length);
}

int VariableStore::isRead(int32_t scriptNumber, int32_t recordIndex) const
{
    // A mark outside the rows counts as unread, so skipping never passes over it.
    if (scriptNumber < 0 || scriptNumber >= ScriptNumberCount || recordIndex < 0 ||
        recordIndex >= RecordCount)
        return 0;
    // Record 13 is bit 5 of byte 1. setReadBit must use the same split, since these bits are saved
    // raw.
    return (readBits[scriptNumber][recordIndex / 8] >> (recordIndex % 8)) & 1;
}

int VariableStore::setReadBit(int32_t scriptNumber, int32_t recordIndex)
{
    if (scriptNumber < 0 || scriptNumber >= ScriptNumberCount || recordIndex < 0 ||
        recordIndex >= RecordCount)
        return 0;
    readBits[scriptNumber][recordIndex / 8] |= (uint8_t)(1u << (recordIndex % 8));
    return 1;
}
