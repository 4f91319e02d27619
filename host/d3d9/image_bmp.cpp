// BMP and DIB files: 1, 4, 8, 16, 24 and 32 bits a pixel, uncompressed or
// with bit fields; a DIB may also come without the 14-byte file header.
#include "host/d3d9/image_decode.h"

namespace {

// Decodes a bitmap in two stages. The first walks the headers, working out where the masks,
// palette and pixel rows lie and checking each against the file size, and only then allocates the
// output. The second converts row by row: palette lookup up to 8 bits, plain bytes at 24, channel
// masks at 16 and 32. A bare DIB takes the same path with its info header at offset 0 instead of
// 14.
constexpr uint32_t biRgb = 0;
constexpr uint32_t biBitfields = 3;

} // namespace

HRESULT decodeBmp(const uint8_t* data, size_t size, DecodedImage& image)
{
    size_t info = 0;
    size_t pixelOffset = 0;
    bool fileHeader = size >= 2 && data[0] == 'B' && data[1] == 'M';
    if (fileHeader) {
        if (size < 14 + 40)
            return D3DXERR_INVALIDDATA;
        pixelOffset = readLe32(data + 10);
        info = 14;
    } else if (size < 40) {
        return D3DXERR_INVALIDDATA;
    }
    uint32_t headerSize = readLe32(data + info);
    // The upper bound on the header size also keeps the sum from wrapping. Once this holds, every
    // fixed field read below lies inside the data.
    if (headerSize < 40 || headerSize > 1024 || info + headerSize > size)
        return D3DXERR_INVALIDDATA;
    int32_t width = (int32_t)readLe32(data + info + 4);
    int32_t height = (int32_t)readLe32(data + info + 8);
    uint32_t bits = readLe16(data + info + 14);
    uint32_t compression = readLe32(data + info + 16);
    uint32_t coloursUsed = readLe32(data + info + 32);
    bool topDown = height < 0;
    // INT32_MIN is refused because negating it for a top-down picture would overflow.
    if (width <= 0 || height == 0 || height == INT32_MIN)
        return D3DXERR_INVALIDDATA;
    uint32_t rows = (uint32_t)(topDown ? -height : height);

    uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    if (bits == 16)
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    size_t palette = info + headerSize;
    if (compression == biBitfields) {
        if (bits != 16 && bits != 32)
            return D3DXERR_INVALIDDATA;
        // The masks follow a 40-byte header; longer headers hold them inside.
        size_t at = info + 40;
        if (at + 12 > size)
            return D3DXERR_INVALIDDATA;
        for (int i = 0; i < 3; ++i)
            masks[i] = readLe32(data + at + 4 * i);
        // A header of 56 bytes or more was already checked to lie inside the data, so this read
        // needs no bounds test of its own.
        masks[3] = headerSize >= 56 ? readLe32(data + at + 12) : 0;
        if (headerSize == 40)
            palette += 12;
    } else if (compression != biRgb) {
        return D3DXERR_INVALIDDATA;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return D3DXERR_INVALIDDATA;

    uint32_t paletteCount = 0;
    if (bits <= 8) {
        // A count of 0 means a full palette, so there is at least one entry and index 0 can always
        // be looked up.
        paletteCount = coloursUsed ? coloursUsed : 1u << bits;
        if (paletteCount > (1u << bits) || palette + (size_t)paletteCount * 4 > size)
            return D3DXERR_INVALIDDATA;
    }
    if (!fileHeader)
        pixelOffset = palette + (size_t)paletteCount * 4;
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, giving a stride of
    // 16 bytes.
    size_t stride = (((size_t)width * bits + 31) / 32) * 4;
    // Dividing the remaining bytes avoids a product of stride and rows that could overflow; stride
    // is at least 4 here.
    if (pixelOffset > size || (size - pixelOffset) / stride < rows)
        return D3DXERR_INVALIDDATA;
    if (!imageAllocate(image, (UINT)width, rows))
        return E_OUTOFMEMORY;

    image.kind = fileHeader ? D3DXIFF_BMP : D3DXIFF_DIB;
    image.fileFormat = bits == 32 ? (masks[3] ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8)
        : bits == 24             ? D3DFMT_R8G8B8
        : bits == 16             ? (masks[1] == 0x07E0 ? D3DFMT_R5G6B5 : D3DFMT_X1R5G5B5)
                                 : D3DFMT_X8R8G8B8;
    for (uint32_t y = 0; y < rows; ++y) {
        const uint8_t* row = data + pixelOffset + stride * (topDown ? y : rows - 1 - y);
        uint32_t* out = image.pixels + (size_t)y * (UINT)width;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t p;
            if (bits <= 8) {
                uint32_t bitPos = (uint32_t)x * bits;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 2 takes the upper
                // half of byte 1 and x = 3 the lower half.
                uint32_t index = (row[bitPos / 8] >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
                if (index >= paletteCount)
                    index = 0;
                p = 0xFF000000u | (readLe32(data + palette + 4 * index) & 0x00FFFFFF);
            } else if (bits == 24) {
                const uint8_t* q = row + 3 * x;
                p = 0xFF000000u | (uint32_t)q[2] << 16 | (uint32_t)q[1] << 8 | q[0];
            } else {
                uint32_t v = bits == 16 ? readLe16(row + 2 * x) : readLe32(row + 4 * x);
                // Without an alpha mask the pixel becomes opaque, whatever its spare bits hold.
                p = maskedChannel(v, masks[3], 255) << 24 | maskedChannel(v, masks[0], 0) << 16
                    | maskedChannel(v, masks[1], 0) << 8 | maskedChannel(v, masks[2], 0);
            }
            out[x] = p;
        }
    }
    return D3D_OK;
}
