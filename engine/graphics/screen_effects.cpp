/*
 * Turns a flash and a shake into keyframes on two sprites, which update then advances by the
 * caller's clock. An active flag is set by the setup and cleared when its sprite runs out of
 * animation; starting an effect again replaces the one running.
 */
#include "engine/graphics/screen_effects.h"

#include <cmath>

#include "engine/platform/number_utils.h"
#include "host/win32/crt.h"

namespace {

void addAlphaKeyframe(Sprite& sprite, float alpha, uint32_t duration)
{
    sprite.seedKeyframe();
    sprite.setKeyframeAlpha(AnimLinear, alpha);
    sprite.setKeyframeDuration(duration);
    sprite.addKeyframe();
}

// 1 when the effect ran out in this call (and is now inactive).
int animateEffect(Sprite& sprite, uint32_t* active, uint32_t now, int finish)
{
    // An inactive effect is not animated, so its end is counted once.
    if (!*active || sprite.animate(now, finish) != Sprite::AnimateIdle)
        return 0;
    *active = 0;
    return 1;
}

}  // namespace

int ScreenEffects::reset()
{
    flashSprite.reset(1);
    shakeSprite.reset(1);
    flashActive = 0;
    flashKind = 0;
    flashSlot = 0;
    shakeActive = 0;
    return 1;
}

int ScreenEffects::setupFlash(uint16_t kind, uint32_t width, uint32_t height, uint32_t now, uint32_t firstTime,
                              uint32_t holdTime, uint32_t fadeTime)
{
    flashSprite.reset(1);
    flashSprite.setSourceRect(0, 0, (int32_t)width, (int32_t)height);
    flashSprite.setAlphaWithMode(1.0f, AnimOff);
    flashSprite.setTime(now);
    addAlphaKeyframe(flashSprite, 0.8f, firstTime);
    // Holding is a keyframe with the same alpha as the one before.
    addAlphaKeyframe(flashSprite, 0.8f, holdTime);
    addAlphaKeyframe(flashSprite, 0.0f, fadeTime);
    flashActive = 1;
    flashKind = kind;
    return 1;
}

int ScreenEffects::setupShake(int direction, int strength, uint32_t width, uint32_t height, uint32_t now)
{
    // The random pick lies in 1..16, so it cannot become ShakeStill.
    if (direction == 0)
        direction = crtRand() % 16 + 1;
    float ax = 0.0f;
    float ay = 0.0f;
    if (direction != ShakeStill) {
        // Direction 1 gives 0 degrees and (0, -32), which is up; direction 5 gives 90 degrees and
        // about (32, 0). ShakeStill leaves both at zero, yet the effect still runs its time.
        const double angle = degToRad((float)(direction - 1) * 22.5f);
        ax = (float)(std::sin(angle) * ShakeAmplitude);
        ay = (float)(-std::cos(angle) * ShakeAmplitude);
    }
    shakeSprite.reset(1);
    shakeSprite.setSourceRect(0, 0, (int32_t)width, (int32_t)height);
    shakeSprite.setTime(now);
    shakeSprite.seedKeyframe();
    shakeSprite.setKeyframeDuration((uint32_t)strength * 100u);
    // Strength 3 lasts 300 ms and spans 540 degrees, three half-waves, so the screen ends at its
    // rest position.
    const float phase = (float)strength * 180.0f;
    shakeSprite.setKeyframePositionWave(AnimWaveSine, ax, phase, AnimWaveSine, ay, phase, AnimOff, 0.0f, 0.0f);
    shakeSprite.addKeyframe();
    shakeActive = 1;
    return 1;
}

int ScreenEffects::update(uint32_t now, int finish)
{
    // Both calls run whatever the first returns, giving 0 to 2.
    return animateEffect(flashSprite, &flashActive, now, finish) +
           animateEffect(shakeSprite, &shakeActive, now, finish);
}
