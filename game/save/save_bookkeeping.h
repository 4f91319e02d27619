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
    // Takes the 30 bytes, mending what does not fit: slot counts that reach
    // the resume slot keep the current ones, a last saved slot beyond the
    // player's, a rotation outside the page and flags other than 0 or 1 become
    // 0. 1 when everything was taken as stored, 0 when something was mended.
    // The last page is taken as it is: each screen has its own page count.
    int read(const uint8_t* input);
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
