// The one pause that is active: a script wait (time, sound, music position,
// click, or for ever) or the auto-advance pause of a complete page.
#pragma once

#include <cstdint>

enum WaitKind : uint32_t {
    WaitNone = 0,
    WaitTimeOrClick = 1,
    WaitTime = 2,
    WaitAutoVoice = 3,  // auto-advance: the page's voice still plays
    WaitAutoDelay = 4,  // auto-advance: the delay after the voice
    WaitMusicPosition = 5,
    WaitVoice = 6,
    WaitEffect2 = 7,
    WaitEffect3 = 8,
    WaitEffect4 = 9,
    WaitClick = 10,
    WaitForever = 11,
    WaitClickOnly = 12,
};

class WaitController {
public:
    WaitController();
    virtual ~WaitController() {}

    void clear();
    void set(uint32_t newKind, uint32_t newStart, uint32_t newDuration);
    void setKind(uint32_t value);
    void setStart(uint32_t value);
    void setDuration(uint32_t value);
    // Unsigned 32-bit arithmetic, so a wait across the clock's wrap still ends.
    int elapsed(uint32_t now) const { return now - start >= duration; }
    int reached(uint32_t value) const { return value >= duration; }

    uint32_t kind;
    uint32_t start;     // frame time at which the wait began, or 0
    uint32_t duration;  // milliseconds, or the music position of kind 5
};
