// The calendar indicator: a picture beside the message window (the day of
// the story, say) that the script names and fades in and out. Saved raw in
// every game slot, so a loaded game shows it as it was.
#pragma once

#include <cstdint>

#include "engine/graphics/sprite.h"

class CalendarIndicator {
public:
    static constexpr uint32_t ImageSize = 3920;  // the saved block
    static constexpr int TextureSlot = 2066;
    static constexpr int NameSize = 32;

    CalendarIndicator();
    virtual ~CalendarIndicator() {}

    // 0 for an empty name, "-", a name longer than 31 bytes or the name
    // already held; else copies it and gives 1.
    int setImageName(const char* name);
    int clearImageName();
    // Fade-in; 0 when showing is blocked.
    int show(uint32_t now);
    // Fade-out; 0 when not visible or hiding is blocked.
    int hide(uint32_t now);
    // Once a frame: the running fade; 1 while one runs.
    int step(uint32_t now);
    int reset();

    void writeImage(uint8_t* out) const;
    // Takes a saved block; 0 when anything in it had to be mended.
    int readImage(const uint8_t* in);

    Sprite sprite;
    char imageName[NameSize];
    uint32_t visible;      // from fade-in until a fade-out has ended
    uint32_t textureSlot;  // TextureSlot once a picture is loaded, else 0
    int16_t x;
    int16_t y;
    uint16_t width;
    uint16_t height;
    uint32_t animating;
    uint32_t hiding;
    uint16_t showBlocked;  // nonzero: never faded in
    uint16_t hideBlocked;  // nonzero: never faded out
};
