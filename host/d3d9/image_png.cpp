// PNG files through libpng's simplified reader.
#include <png.h>

#include <cstring>

#include "host/d3d9/image_decode.h"

namespace {

// Deflate turns at most 258 bytes into 2 bits, so compressed rows can be no
// more than 1032 times shorter than themselves; rows are at least one filter
// byte and one bit a pixel.
bool holdsEveryRow(const uint8_t* data, size_t size, png_uint_32 width, png_uint_32 height)
{
    uint64_t compressed = 0;
    for (size_t at = 8; at + 8 <= size;) {
        uint32_t length = (uint32_t)data[at] << 24 | (uint32_t)data[at + 1] << 16 | (uint32_t)data[at + 2] << 8
                          | data[at + 3];
        size_t present = size - at - 8 < length ? size - at - 8 : length;
        if (memcmp(data + at + 4, "IDAT", 4) == 0)
            compressed += present;
        at += 8 + present;
        if (size - at < 4)
            break;
        at += 4;
    }
    uint64_t raw = (uint64_t)height * (1 + ((uint64_t)width + 7) / 8);
    return compressed * 1032 >= raw;
}

} // namespace

HRESULT decodePng(const uint8_t* data, size_t size, DecodedImage& image)
{
    png_image png;
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size))
        return D3DXERR_INVALIDDATA;
    bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0 || png.colormap_entries > 0;
    png.format = PNG_FORMAT_BGRA;
    if (png.width == 0 || png.height == 0 || png.width > imageMaxSide() || png.height > imageMaxSide()
        || !holdsEveryRow(data, size, png.width, png.height)) {
        png_image_free(&png);
        return D3DXERR_INVALIDDATA;
    }
    if (!imageAllocate(image, png.width, png.height)) {
        png_image_free(&png);
        return E_OUTOFMEMORY;
    }
    image.kind = D3DXIFF_PNG;
    image.fileFormat = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    if (!png_image_finish_read(&png, nullptr, image.pixels, (png_int_32)(png.width * 4), nullptr)) {
        png_image_free(&png);
        return D3DXERR_INVALIDDATA;
    }
    return D3D_OK;
}
