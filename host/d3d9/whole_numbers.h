// Host-internal: rounding to whole numbers without a libm call. The baseline
// instruction set has no rounding instruction, and a draw's setup rounds a
// few dozen coordinates: as calls they cost more than the rest of it.
#pragma once

#include <cmath>
#include <cstdint>

// std::nearbyint in the default rounding mode (ties to even), the sign of a
// zero kept: adding 2^52 leaves no fraction bits to round into.
inline double roundWhole(double v)
{
    const double magnitude = std::fabs(v);
    if (!(magnitude < 0x1p52))
        return std::nearbyint(v);
    return std::copysign(magnitude + 0x1p52 - 0x1p52, v);
}

// std::floor and std::ceil of a value inside the int64_t range, as integers.
inline int64_t floorWhole(double v)
{
    const int64_t i = (int64_t)v;
    return v < (double)i ? i - 1 : i;
}

inline int64_t ceilWhole(double v)
{
    const int64_t i = (int64_t)v;
    return v > (double)i ? i + 1 : i;
}
