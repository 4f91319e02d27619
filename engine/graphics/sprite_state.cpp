/*
 * Turns a pose, new or used, into a neutral one with every channel off; construction alone leaves
 * scales, alpha and factors at 0.
 */
#include "engine/graphics/sprite_state.h"

void SpriteState::init(int clearRect)
{
    x = y = z = 0.0f;
    angleX = angleY = angleZ = 0.0f;
    scaleX = scaleY = scaleZ = 1.0f;
    alpha = 1.0f;
    for (int i = 0; i < 4; ++i)
        factors[i] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        wavePhase[i] = 0.0f;
        positionMode[i] = AnimOff;
        rotationMode[i] = AnimOff;
        scaleMode[i] = AnimOff;
    }
    alphaMode = AnimOff;
    for (int i = 0; i < 4; ++i) {
        rectMode[i] = AnimOff;
        // Otherwise the picture section survives the reset.
        if (clearRect)
            sourceRect[i] = 0;
    }
    reservedWord = 0;
    duration = 0;
}
