// Textures and render targets are made with power-of-two sides.
#pragma once

#include <cstdint>

// The smallest power of two not below value (at most 2^31).
inline uint32_t powerOfTwoAtLeast(uint32_t value)
{
    uint32_t size = 1;
    while (size < value && size < 0x80000000u)
        size <<= 1;
    return size;
}
