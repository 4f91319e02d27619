/*
 * Converts seven counters to and from a fixed packed record and works out which slot an automatic
 * save takes. Reading settles the two slot counts first, because the last saved slot and the
 * rotation are then checked against them. The rotation counts from 0 inside the automatic page,
 * while slot numbers start at 1.
 */
#include "game/save/save_bookkeeping.h"

#include "engine/platform/byte_order.h"
#include "game/save/save_slots.h"

SaveBookkeeping::SaveBookkeeping()
{
    clear();
}

void SaveBookkeeping::clear()
{
    lastPage = 0;
    lastSavedSlot = 0;
    manualSlotCount = 0;
    autoRotation = 0;
    autoSlotCount = 0;
    skipNextAuto = 0;
    resumePresent = 0;
}

void SaveBookkeeping::write(uint8_t* output) const
{
    writeU32(output, lastPage);
    output[4] = 0;  // two reserved bytes
    output[5] = 0;
    writeU32(output + 6, lastSavedSlot);
    writeU32(output + 10, manualSlotCount);
    writeU32(output + 14, autoRotation);
    writeU32(output + 18, autoSlotCount);
    writeU32(output + 22, skipNextAuto);
    writeU32(output + 26, resumePresent);
}

namespace {

// Sets a field that is out of range to its fallback; 0 when it did.
int mend(uint32_t* field, bool outOfRange, uint32_t fallback)
{
    if (!outOfRange)
        return 1;
    *field = fallback;
    return 0;
}

} // namespace

int SaveBookkeeping::read(const uint8_t* input)
{
    const uint32_t manualBefore = manualSlotCount;
    const uint32_t autoBefore = autoSlotCount;
    lastPage = readU32(input);
    lastSavedSlot = readU32(input + 6);
    manualSlotCount = readU32(input + 10);
    autoRotation = readU32(input + 14);
    autoSlotCount = readU32(input + 18);
    skipNextAuto = readU32(input + 22);
    resumePresent = readU32(input + 26);
    int kept = 1;
    // The sum is 64 bits wide because 0xFFFFFFFF + 2 would wrap to 1 in 32 bits and pass. Counts
    // of 900 and 97 are kept; 900 and 98 reach 998 and are not.
    if ((uint64_t)manualSlotCount + autoSlotCount >= ResumeSlot) {
        manualSlotCount = manualBefore;
        autoSlotCount = autoBefore;
        kept = 0;
    }
    kept &= mend(&lastSavedSlot, lastSavedSlot > manualSlotCount, 0);
    // A rotation of 0 is valid even when the automatic page has no slots.
    kept &= mend(&autoRotation, autoRotation != 0 && autoRotation >= autoSlotCount, 0);
    kept &= mend(&skipNextAuto, skipNextAuto > 1, 0);
    kept &= mend(&resumePresent, resumePresent > 1, 0);
    return kept;
}

uint32_t SaveBookkeeping::nextAutoSlot() const
{
    // With 90 player slots and a rotation of 2 this gives 93.
    return manualSlotCount + autoRotation + 1;
}

void SaveBookkeeping::advanceAutoRotation()
{
    // With no automatic page every automatic save lands on the one slot after the player's.
    autoRotation = autoRotation + 1 >= autoSlotCount ? 0 : autoRotation + 1;
}
