#include "game/screens/indicator_parts.h"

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
    const int wasHiding = *hiding != 0;
    *hiding = 0;
    return wasHiding;
}

void copyIndicatorName(char (&out)[IndicatorNameSize], const char* name)
{
    std::memset(out, 0, sizeof(out));
    for (size_t i = 0; i + 1 < sizeof(out) && name[i] != '\0'; ++i)
        out[i] = name[i];
}

int mendIndicatorName(char (&name)[IndicatorNameSize])
{
    if (std::memchr(name, 0, sizeof(name)) != nullptr)
        return 1;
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
