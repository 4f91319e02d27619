// The whole-screen effects the script starts: a flash of one colour that fades
// out by keyframes, and a shake whose moving position becomes the pose of the
// whole screen while it runs.
#pragma once

#include <cstdint>

#include "engine/graphics/sprite.h"

class ScreenEffects {
public:
    static constexpr uint32_t FlashSlot = 2238;
    static constexpr int ShakeStill = 99;  // the direction that keeps the screen still
    static constexpr float ShakeAmplitude = 32.0f;

    ScreenEffects() { reset(); }
    virtual ~ScreenEffects() {}

    int reset();
    // Alpha 1.0, down to 0.8 over the first time, held, then out over the fade time.
    int setupFlash(uint16_t kind, uint32_t width, uint32_t height, uint32_t now, uint32_t firstTime,
                   uint32_t holdTime, uint32_t fadeTime);
    // Direction 1..16 in steps of 22.5 degrees from up, 0 at random; strength
    // half-swings of 100 ms each.
    int setupShake(int direction, int strength, uint32_t width, uint32_t height, uint32_t now);
    // Animates the active effects to now (with `finish`, straight to their
    // end); the result is the number of effects that ended in this call.
    int update(uint32_t now, int finish);

    Sprite flashSprite;
    uint32_t flashActive;
    uint16_t flashKind;  // 0 drawn normally, else additively
    uint32_t flashSlot;
    Sprite shakeSprite;
    uint32_t shakeActive;
};
