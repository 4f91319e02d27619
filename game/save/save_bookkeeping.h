// What the save and load screens remember between runs: the page they last
// showed, the slot saved last, the slot counts and the automatic-save rotation.
// Stored in the system file as 30 packed bytes.
#pragma once

#include <cstdint>

class SaveBookkeeping {
public:
    static constexpr uint32_t Size = 30;

    SaveBookkeeping();
    virtual ~SaveBookkeeping() {}

    void clear();
    void write(uint8_t* output) const;
    // Takes the 30 bytes only when they make sense together (see valid); 0
    // and nothing changed otherwise.
    int read(const uint8_t* input);
    // Counts that leave the automatic page below the resume slot, a last
    // saved slot among the player's, a rotation inside the page, flags 0 or 1
    // and a page the screens can show.
    int valid() const;
    // The slot the next automatic save goes to.
    uint32_t nextAutoSlot() const;
    void advanceAutoRotation();

    uint32_t lastPage;
    uint32_t lastSavedSlot;
    uint32_t manualSlotCount;
    uint32_t autoRotation;
    uint32_t autoSlotCount;
    uint32_t skipNextAuto;
    uint32_t resumePresent;
};
