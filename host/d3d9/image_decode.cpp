// Helpers shared by the picture decoders.
#include "host/d3d9/image_decode.h"

#include <cstdlib>

#include "host/d3d9/host_state.h"

UINT imageMaxSide() { return d3dHostState().maxTextureSize; }

uint32_t* imageAllocate(DecodedImage& image, UINT width, UINT height)
{
    if (width == 0 || height == 0 || width > imageMaxSide() || height > imageMaxSide())
        return nullptr;
    image.pixels = (uint32_t*)malloc((size_t)width * height * 4);
    if (image.pixels) {
        image.width = width;
        image.height = height;
    }
    return image.pixels;
}

uint32_t maskedChannel(uint32_t pixel, uint32_t mask, uint32_t absent)
{
    if (mask == 0)
        return absent;
    int shift = __builtin_ctz(mask);
    uint32_t top = mask >> shift;
    uint32_t v = (pixel & mask) >> shift;
    // A contiguous mask of 8 bits or more keeps its top 8 bits; a narrower one,
    // or one with gaps, has its range 0..top scaled onto 0..255.
    bool contiguous = (top & (top + 1)) == 0;
    if (contiguous && top >= 255)
        return (v >> (__builtin_popcount(top) - 8)) & 255;
    return (uint32_t)(((uint64_t)v * 255 + top / 2) / top);
}
