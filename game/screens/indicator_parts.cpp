/*
 * Starts and steps an indicator's alpha fade, and checks its picture name and texture slot. The
 * start builds one linear keyframe; stepping waits for the sprite to go idle, then clears the
 * caller's flags.
 */
#include "game/screens/indicator_parts.h"

#include "engine/platform/debug_print.h"

void startIndicatorFade(Sprite& sprite, int16_t x, int16_t y, float from, float to, uint32_t now)
{
    sprite.reset(0);
    sprite.setPosition((float)x, (float)y, 0.0f);
    sprite.setAlphaWithMode(from, AnimOff);
    sprite.seedKeyframe();
    sprite.setKeyframeAlpha(AnimLinear, to);
    sprite.setKeyframeDuration(IndicatorFadeMs);
    sprite.addKeyframe();
    sprite.setTime(now);
}

int stepIndicatorFade(Sprite& sprite, uint32_t now, uint32_t* animating, uint32_t* hiding)
{
    if (!*animating || sprite.animate(now, 0) != Sprite::AnimateIdle)
        return 0;
    *animating = 0;
    // Read before the flag is cleared, since the result depends on it.
    const int wasHiding = *hiding != 0;
    *hiding = 0;
    return wasHiding;
}

int indicatorNameFits(const char* name)
{
    if (std::strlen(name) < (size_t)IndicatorNameSize)
        return 1;
    debugPrintf("indicator picture name too long: %s\n", name);
    return 0;
}

void copyIndicatorName(char (&out)[IndicatorNameSize], const char* name)
{
    // The copy carries no terminator, so this fill supplies it; the name must have passed
    // indicatorNameFits.
    std::memset(out, 0, sizeof(out));
    std::memcpy(out, name, std::strlen(name));
}

int mendIndicatorName(char (&name)[IndicatorNameSize])
{
    if (std::memchr(name, 0, sizeof(name)) != nullptr)
        return 1;
    // A field of 32 bytes without a zero loses its last, leaving 31.
    name[sizeof(name) - 1] = '\0';
    return 0;
}

int mendIndicatorSlot(uint32_t* slot, uint32_t own)
{
    if (*slot == 0 || *slot == own)
        return 1;
    *slot = 0;
    return 0;
}
