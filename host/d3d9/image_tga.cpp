// TGA files: true-colour 24 and 32 bits a pixel, uncompressed (type 2) or
// run-length coded (type 10), either row order.
#include "host/d3d9/image_decode.h"

namespace {

// Decodes pixels in file order and lets the place lambda turn a running index into a position, so
// both encodings share one handling of the origin bits. Stored bytes run blue, green, red and
// optionally alpha; the fourth byte counts only when the descriptor declares alpha bits, otherwise
// the texel is opaque.
uint32_t texel(const uint8_t* p, uint32_t bytes, bool alpha)
{
    uint32_t a = (bytes == 4 && alpha) ? p[3] : 255;
    return a << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
}

} // namespace

HRESULT decodeTga(const uint8_t* data, size_t size, DecodedImage& image)
{
    if (size < 18)
        return D3DXERR_INVALIDDATA;
    uint32_t idLength = data[0], mapType = data[1], type = data[2];
    uint32_t mapLength = readLe16(data + 5), mapEntryBits = data[7];
    uint32_t width = readLe16(data + 12), height = readLe16(data + 14);
    uint32_t bits = data[16], descriptor = data[17];
    if ((type != 2 && type != 10) || mapType > 1 || (bits != 24 && bits != 32) || width == 0 || height == 0)
        return D3DXERR_INVALIDDATA;
    // A colour map may be present though unused, and has to be skipped; 15-bit entries take 2
    // bytes each.
    size_t at = 18 + idLength + (mapType ? (size_t)mapLength * ((mapEntryBits + 7) / 8) : 0);
    if (at > size)
        return D3DXERR_INVALIDDATA;
    uint32_t bytes = bits / 8;
    bool alpha = bits == 32 && (descriptor & 0x0F) != 0;
    bool topDown = (descriptor & 0x20) != 0;
    bool rightToLeft = (descriptor & 0x10) != 0;
    size_t count = (size_t)width * height;
    if (type == 2 && (size - at) / bytes < count)
        return D3DXERR_INVALIDDATA;
    // A run-length packet covers at most 128 pixels.
    if (type == 10 && (size - at) / (1 + bytes) < (count + 127) / 128)
        return D3DXERR_INVALIDDATA;
    if (!imageAllocate(image, width, height))
        return E_OUTOFMEMORY;
    image.kind = D3DXIFF_TGA;
    image.fileFormat = bits == 32 ? (alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8) : D3DFMT_R8G8B8;

    // Pixels in file order; placed by the origin bits.
    auto place = [&](size_t i, uint32_t p) {
        size_t fy = i / width, fx = i % width;
        // Rows run bottom-up unless flagged: of 3 rows, the file's first goes to y = 2.
        size_t y = topDown ? fy : height - 1 - fy;
        size_t x = rightToLeft ? width - 1 - fx : fx;
        image.pixels[y * width + x] = p;
    };
    if (type == 2) {
        for (size_t i = 0; i < count; ++i)
            place(i, texel(data + at + i * bytes, bytes, alpha));
        return D3D_OK;
    }
    size_t i = 0;
    // The size test above is only a lower bound for packets, so each one is checked again.
    // Breaking out leaves i below count, which becomes the error at the end.
    while (i < count) {
        if (at >= size)
            break;
        uint32_t header = data[at++];
        size_t run = (header & 0x7F) + 1;
        // Clips a packet that runs past the picture, keeping place inside the buffer.
        if (run > count - i)
            run = count - i;
        // A header of 0x83 repeats one texel 4 times; 0x03 is followed by 4 separate texels.
        if (header & 0x80) {
            if (size - at < bytes)
                break;
            uint32_t p = texel(data + at, bytes, alpha);
            at += bytes;
            for (size_t k = 0; k < run; ++k)
                place(i++, p);
        } else {
            if ((size - at) / bytes < run)
                break;
            for (size_t k = 0; k < run; ++k, at += bytes)
                place(i++, texel(data + at, bytes, alpha));
        }
    }
    return i < count ? D3DXERR_INVALIDDATA : D3D_OK;
}
