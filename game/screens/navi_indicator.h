// The navi indicator: a picture with a level that the script sets and that
// fades in with it; the settings choose whether it is drawn and up to which
// level. Saved raw in every game slot.
#pragma once

#include <cstdint>

#include "engine/graphics/sprite.h"

class NaviIndicator {
public:
    static constexpr uint32_t ImageSize = 3916;  // the saved block
    static constexpr int TextureSlot = 2065;
    static constexpr int NameSize = 32;

    NaviIndicator();
    virtual ~NaviIndicator() {}

    // Level 0 clears the name and gives 1. Otherwise: no name, an empty one or
    // one longer than 31 bytes gives 0; "-" sets the level and gives 0 (the
    // picture stays); any other name is copied with the level and gives 1.
    int setImage(uint32_t level, const char* name);
    int clearImageName();
    // Fade-in; 0 when showing is blocked.
    int show(uint32_t now);
    // Fade-out; 0 when hiding is blocked.
    int hide(uint32_t now);
    // Once a frame: the running fade; 1 while one runs.
    int step(uint32_t now);
    int reset();

    void writeImage(uint8_t* out) const;
    // Takes a saved block; 0 when anything in it had to be mended.
    int readImage(const uint8_t* in);

    Sprite sprite;
    uint32_t level;  // of the current picture, 0 = none
    char imageName[NameSize];
    uint32_t textureSlot;  // TextureSlot once a picture is loaded
    int16_t x;
    int16_t y;
    uint16_t width;
    uint16_t height;
    uint32_t animating;
    uint32_t hiding;
    uint16_t showBlocked;
    uint16_t hideBlocked;
};
