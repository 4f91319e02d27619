// The arithmetic of one animated value: how far an angle turns in a segment,
// and where a value stands at a share t of its segment.
#pragma once

#include <cstdint>

// Change of angle for a segment from `start` to `end` in rotation mode `mode`:
// linear (16) the plain difference, turn forward (32) through 360 when the end
// lies below the start, turn backward (48) through 0 when it lies above. Any
// other mode leaves `*delta` as it was.
int angleDelta(uint16_t mode, float* delta, float start, float end);

// start + t * delta while t < 1 (result 0); `end` itself once t >= 1 (result 1,
// finished).
int lerpClamped(double t, float* out, float start, float delta, float end);

// The same on rectangle values: t * delta is cut toward zero and taken as a
// signed 16-bit number before it is added to start.
int lerpClampedShort(double t, int32_t* out, int32_t start, int32_t delta, int32_t end);
