// Host-internal: conversions between the 32-bit pixels every surface holds
// and the formats surfaces are made in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/d3d9/d3d9.h"

inline uint16_t argbTo565(uint32_t p)
{
    return (uint16_t)(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
}

// Low bits repeat the high ones, so 0 and full scale map exactly.
inline uint32_t rgb565ToArgb(uint32_t p)
{
    uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// A pixel as a surface of this format keeps it: formats without alpha read
// 255, 16-bit ones lose their low bits.
inline uint32_t pixelAsStored(D3DFORMAT format, uint32_t p)
{
    if (format == D3DFMT_A8R8G8B8)
        return p;
    if (format == D3DFMT_R5G6B5)
        return rgb565ToArgb(argbTo565(p));
    return p | 0xFF000000u;
}

// A run of pixels copied as a surface of this format keeps them; the format
// is decided once for the run, so each loop is a plain one.
inline void copyPixelsAsStored(D3DFORMAT format, const uint32_t* in, uint32_t* out, size_t count)
{
    if (format == D3DFMT_A8R8G8B8) {
        memcpy(out, in, count * sizeof(uint32_t));
        return;
    }
    if (format == D3DFMT_R5G6B5) {
        for (size_t i = 0; i < count; ++i)
            out[i] = pixelAsStored(D3DFMT_R5G6B5, in[i]);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        out[i] = pixelAsStored(D3DFMT_X8R8G8B8, in[i]);
}
