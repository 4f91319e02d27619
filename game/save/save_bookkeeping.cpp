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

int SaveBookkeeping::read(const uint8_t* input)
{
    SaveBookkeeping stored;
    stored.lastPage = readU32(input);
    stored.lastSavedSlot = readU32(input + 6);
    stored.manualSlotCount = readU32(input + 10);
    stored.autoRotation = readU32(input + 14);
    stored.autoSlotCount = readU32(input + 18);
    stored.skipNextAuto = readU32(input + 22);
    stored.resumePresent = readU32(input + 26);
    if (!stored.valid())
        return 0;
    lastPage = stored.lastPage;
    lastSavedSlot = stored.lastSavedSlot;
    manualSlotCount = stored.manualSlotCount;
    autoRotation = stored.autoRotation;
    autoSlotCount = stored.autoSlotCount;
    skipNextAuto = stored.skipNextAuto;
    resumePresent = stored.resumePresent;
    return 1;
}

int SaveBookkeeping::valid() const
{
    const uint64_t pageSize = autoSlotCount == 0 ? 1 : autoSlotCount;
    return (uint64_t)manualSlotCount + autoSlotCount < ResumeSlot && lastSavedSlot <= manualSlotCount
        && (autoRotation < autoSlotCount || autoRotation == 0) && skipNextAuto <= 1 && resumePresent <= 1
        && (uint64_t)lastPage * pageSize <= manualSlotCount;
}

uint32_t SaveBookkeeping::nextAutoSlot() const
{
    return manualSlotCount + autoRotation + 1;
}

void SaveBookkeeping::advanceAutoRotation()
{
    // With no automatic page every automatic save lands on the one slot after the player's.
    autoRotation = autoRotation + 1 >= autoSlotCount ? 0 : autoRotation + 1;
}
