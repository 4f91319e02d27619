/*
 * One function gives a segment's signed turn; the other two add a share of a given delta to start
 * and land on end itself at t >= 1, free of rounding.
 */
#include "engine/graphics/sprite_interpolation.h"

#include <cmath>

#include "engine/graphics/sprite_state.h"

int angleDelta(uint16_t mode, float* delta, float start, float end)
{
    switch (mode) {
    case AnimLinear:
        *delta = end - start;
        break;
    // From 350 to 10 this gives 360 - 350 + 10 = 20.
    case AnimTurnForward:
        *delta = start <= end ? end - start : 360.0f - start + end;
        break;
    // From 10 to 350 this gives 350 - 10 - 360 = -20.
    case AnimTurnBackward:
        *delta = start >= end ? end - start : end - start - 360.0f;
        break;
    default:
        break;
    }
    return 1;
}

int lerpClamped(double t, float* out, float start, float delta, float end)
{
    if (t < 1.0) {
        *out = (float)((double)start + t * (double)delta);
        return 0;
    }
    *out = end;
    return 1;
}

int lerpClampedShort(double t, int32_t* out, int32_t start, int32_t delta, int32_t end)
{
    if (t < 1.0) {
        // Only the low 16 bits of the cut product count; reducing it first
        // keeps the conversion defined whatever t a caller passes.
        double step = std::trunc(t * (double)delta);
        step = std::isfinite(step) ? std::fmod(step, 65536.0) : 0.0;
        // A step of 40000 wraps to -25536 here.
        int16_t shortStep = (int16_t)(int32_t)step;
        *out = (int32_t)((uint32_t)start + (uint32_t)(int32_t)shortStep);
        return 0;
    }
    *out = end;
    return 1;
}
