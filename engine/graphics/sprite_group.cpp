/*
 * Keeps ten sprites in two arrays of five, with flags indexed 0 to 9 across both. All start
 * disabled, and a disabled sprite is neither handed out nor animated, though its state stays.
 * animate raises a change flag that lasts over later calls until takeFrameChanged clears it.
 */
#include "engine/graphics/sprite_group.h"

SpriteGroup::SpriteGroup() : enabled{}, frameChanged{} {}

Sprite* SpriteGroup::slot(int index)
{
    if (index < 0 || index >= SpriteCount)
        return nullptr;
    return index < HalfCount ? &lowSprites[index] : &highSprites[index - HalfCount];
}

Sprite* SpriteGroup::lowSprite(int index)
{
    if (index < 0 || index >= HalfCount || !enabled[index])
        return nullptr;
    return &lowSprites[index];
}

Sprite* SpriteGroup::highSprite(int index)
{
    if (index < 0 || index >= HalfCount || !enabled[HalfCount + index])
        return nullptr;
    return &highSprites[index];
}

Sprite* SpriteGroup::sprite(int index)
{
    // Index 7 becomes high sprite 2, whose flag is enabled[7]. Negative indices reach lowSprite
    // and those from 10 up reach highSprite, and both refuse them.
    return index < HalfCount ? lowSprite(index) : highSprite(index - HalfCount);
}

int SpriteGroup::setEnabled(int index, uint32_t value)
{
    if (index < 0 || index >= SpriteCount)
        return 0;
    enabled[index] = value;
    return 1;
}

void SpriteGroup::setAllEnabled(uint32_t value)
{
    for (uint32_t& flag : enabled)
        flag = value;
}

uint32_t SpriteGroup::takeFrameChanged(int index, int clear)
{
    if (index < 0 || index >= SpriteCount)
        return 0;
    const uint32_t flag = frameChanged[index];
    if (clear)
        frameChanged[index] = 0;
    return flag;
}

const char* SpriteGroup::celFrameName(int index)
{
    const Sprite* shown = sprite(index);
    return shown != nullptr ? shown->celFrameName() : nullptr;
}

int SpriteGroup::animate(uint32_t now, int finishAll)
{
    int result = 0;
    for (int i = 0; i < SpriteCount; ++i) {
        if (!enabled[i])
            continue;
        // AnimateBusy is dropped here, so a result of 0 does not mean that the channels are at
        // rest.
        if (slot(i)->animate(now, finishAll) == Sprite::AnimateCelChanged) {
            frameChanged[i] = 1;
            result = Sprite::AnimateCelChanged;
        }
    }
    return result;
}
