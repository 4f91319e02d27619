// Host-internal: the picture decoders of the texture-file loader. Each reads
// a whole file held in memory, checks every size and offset against it, and
// on success gives malloc'd A8R8G8B8 pixels, rows packed, top row first.
// The caller frees `pixels`, also after a failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/d3d9/d3dx9.h"

struct DecodedImage {
    uint32_t* pixels = nullptr;
    UINT width = 0;
    UINT height = 0;
    UINT mipLevels = 1;
    D3DFORMAT fileFormat = D3DFMT_UNKNOWN; // the format the file stores
    D3DXIMAGE_FILEFORMAT kind = D3DXIFF_BMP;
};

// The largest side the device takes; larger pictures are refused before
// anything is allocated.
UINT imageMaxSide();

// Allocates width x height pixels after checking the size; null when refused.
uint32_t* imageAllocate(DecodedImage& image, UINT width, UINT height);

HRESULT decodeBmp(const uint8_t* data, size_t size, DecodedImage& image);
HRESULT decodeTga(const uint8_t* data, size_t size, DecodedImage& image);
HRESULT decodeDds(const uint8_t* data, size_t size, DecodedImage& image);
HRESULT decodePng(const uint8_t* data, size_t size, DecodedImage& image);
HRESULT decodeJpeg(const uint8_t* data, size_t size, DecodedImage& image);

inline uint32_t readLe16(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }
inline uint32_t readLe32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// A channel of a packed pixel by its bit mask, widened to 8 bits; `absent`
// when the mask is 0.
uint32_t maskedChannel(uint32_t pixel, uint32_t mask, uint32_t absent);
