// Ten sprites that are switched on and off and animated together, with a
// note of which ones moved to another cel frame.
#pragma once

#include <cstdint>

#include "engine/graphics/sprite.h"

class SpriteGroup {
public:
    static constexpr int SpriteCount = 10;
    static constexpr int HalfCount = 5;

    SpriteGroup();
    virtual ~SpriteGroup() {}

    // Sprites 0..4 and 5..9 (as 0..4) while enabled, else null.
    Sprite* lowSprite(int index);
    Sprite* highSprite(int index);
    // Sprite 0..9 while enabled, else null.
    Sprite* sprite(int index);
    int setEnabled(int index, uint32_t value);
    void setAllEnabled(uint32_t value);
    uint32_t takeFrameChanged(int index, int clear);
    // The current cel frame's name of an enabled sprite, else null.
    const char* celFrameName(int index);
    // Sprite::AnimateCelChanged when any enabled sprite moved to another cel frame, else 0.
    int animate(uint32_t now, int finishAll);

    Sprite lowSprites[HalfCount];
    Sprite highSprites[HalfCount];
    uint32_t enabled[SpriteCount];
    uint32_t frameChanged[SpriteCount];

private:
    // Sprite 0..9 whatever its flag; null outside the range.
    Sprite* slot(int index);
};
