// DDS files: the first level of a plain 2-D texture, uncompressed with bit
// masks (16, 24 or 32 bits a pixel) or block-compressed DXT1, DXT3, DXT5.
#include "host/d3d9/image_decode.h"
#include "host/d3d9/pixel_formats.h"

namespace {

// Checks the fixed 128-byte header, then takes one of two paths. Block-compressed data is unpacked
// a 4 x 4 block at a time into a small texel array, colour first and alpha over it, and copied out
// clipped to the picture. Uncompressed data is converted pixel by pixel through the header's
// channel masks. Both paths check that the first level is wholly present before they allocate; the
// mip count is passed on, but further levels are not read.
constexpr uint32_t ddpfAlphaPixels = 0x1;
constexpr uint32_t ddpfFourCc = 0x4;
constexpr uint32_t ddpfRgb = 0x40;
constexpr uint32_t caps2CubeOrVolume = 0x200 | 0x200000;

// Weighted average of the three colour bytes, rounded to nearest: 0 and 255 with weights 2 and 1
// of 3 give 256 / 3 = 85. The top byte stays 0, so callers add the alpha.
uint32_t mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, uint32_t total)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((a >> shift) & 255) * wa + ((b >> shift) & 255) * wb + total / 2) / total) << shift;
    return out;
}

// The colour half of a block: 16 colours, alpha 255 or (DXT1) 0 for the
// transparent entry.
void colourBlock(const uint8_t* b, bool dxt1, uint32_t* out)
{
    uint32_t c0 = readLe16(b), c1 = readLe16(b + 2);
    uint32_t p[4] = {rgb565ToArgb(c0), rgb565ToArgb(c1), 0, 0};
    // In DXT1 the order of the two endpoints selects the mode: c0 above c1 gives four opaque
    // colours, otherwise (equal ones included) three and a transparent black. DXT3 and DXT5 use
    // four whatever the order.
    if (!dxt1 || c0 > c1) {
        p[2] = mix(p[0], p[1], 2, 1, 3) | 0xFF000000u;
        p[3] = mix(p[0], p[1], 1, 2, 3) | 0xFF000000u;
    } else {
        p[2] = mix(p[0], p[1], 1, 1, 2) | 0xFF000000u;
        p[3] = 0;
    }
    // Two bits a texel, the first texel lowest: a low byte of 0xE4 gives the first four texels
    // entries 0, 1, 2, 3.
    uint32_t bits = readLe32(b + 4);
    for (int i = 0; i < 16; ++i)
        out[i] = p[(bits >> (2 * i)) & 3];
}

void setAlpha(uint32_t* out, int i, uint32_t a) { out[i] = (out[i] & 0x00FFFFFF) | a << 24; }

void explicitAlpha(const uint8_t* b, uint32_t* out)
{
    for (int i = 0; i < 16; ++i) {
        // The even texel takes the low half of each byte. Multiplying by 17 spreads 0..15 over
        // 0..255 exactly.
        uint32_t a = (b[i / 2] >> (4 * (i & 1))) & 15;
        setAlpha(out, i, a * 17);
    }
}

void interpolatedAlpha(const uint8_t* b, uint32_t* out)
{
    uint32_t a[8] = {b[0], b[1]};
    for (int i = 2; i < 8; ++i) {
        // With a[0] greater, six steps lie between the ends: 200 and 60 give a[2] = 1263 / 7 =
        // 180. Otherwise there are four steps, and entries 6 and 7 are fixed at 0 and 255.
        if (a[0] > a[1])
            a[i] = (a[0] * (8 - i) + a[1] * (i - 1) + 3) / 7;
        else if (i < 6)
            a[i] = (a[0] * (6 - i) + a[1] * (i - 1) + 2) / 5;
        else
            a[i] = i == 6 ? 0 : 255;
    }
    // The 3-bit indices cross byte borders (texel 2 uses bits 6 to 8), so all 48 bits are gathered
    // first.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= (uint64_t)b[2 + i] << (8 * i);
    for (int i = 0; i < 16; ++i)
        setAlpha(out, i, a[(bits >> (3 * i)) & 7]);
}

} // namespace

HRESULT decodeDds(const uint8_t* data, size_t size, DecodedImage& image)
{
    if (size < 128 || readLe32(data) != MAKEFOURCC('D', 'D', 'S', ' ') || readLe32(data + 4) != 124
        || readLe32(data + 76) != 32)
        return D3DXERR_INVALIDDATA;
    uint32_t height = readLe32(data + 12), width = readLe32(data + 16);
    uint32_t mips = readLe32(data + 28);
    uint32_t flags = readLe32(data + 80), fourCc = readLe32(data + 84), bits = readLe32(data + 88);
    uint32_t masks[4] = {readLe32(data + 92), readLe32(data + 96), readLe32(data + 100), readLe32(data + 104)};
    // Testing the sides here makes an oversized picture invalid data; left to imageAllocate it
    // would come back as E_OUTOFMEMORY.
    if ((readLe32(data + 112) & caps2CubeOrVolume) != 0 || width == 0 || height == 0 || width > imageMaxSide()
        || height > imageMaxSide())
        return D3DXERR_INVALIDDATA;
    const uint8_t* pixels = data + 128;
    size_t available = size - 128;
    image.kind = D3DXIFF_DDS;
    image.mipLevels = mips ? mips : 1;

    if (flags & ddpfFourCc) {
        int blockBytes = fourCc == D3DFMT_DXT1 ? 8 : (fourCc == D3DFMT_DXT3 || fourCc == D3DFMT_DXT5) ? 16 : 0;
        if (!blockBytes)
            return D3DXERR_INVALIDDATA;
        // Partly used blocks are stored whole, so a width of 5 needs two blocks.
        size_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
        if (available / blockBytes / blocksX < blocksY)
            return D3DXERR_INVALIDDATA;
        if (!imageAllocate(image, width, height))
            return E_OUTOFMEMORY;
        image.fileFormat = (D3DFORMAT)fourCc;
        for (size_t by = 0; by < blocksY; ++by)
            for (size_t bx = 0; bx < blocksX; ++bx) {
                const uint8_t* block = pixels + (by * blocksX + bx) * blockBytes;
                uint32_t texels[16];
                if (fourCc == D3DFMT_DXT1) {
                    colourBlock(block, true, texels);
                } else {
                    // The colour half follows 8 bytes of alpha. It must be decoded first: it
                    // writes whole texels, and would overwrite alpha set before it.
                    colourBlock(block + 8, false, texels);
                    if (fourCc == D3DFMT_DXT3)
                        explicitAlpha(block, texels);
                    else
                        interpolatedAlpha(block, texels);
                }
                for (size_t i = 0; i < 16; ++i) {
                    size_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                    // Drops the padding texels of edge blocks, which would otherwise land in the
                    // next row or past the buffer.
                    if (x < width && y < height)
                        image.pixels[y * width + x] = texels[i];
                }
            }
        return D3D_OK;
    }

    if (!(flags & ddpfRgb) || (bits != 16 && bits != 24 && bits != 32))
        return D3DXERR_INVALIDDATA;
    // A cleared mask makes maskedChannel return 255, so stray mask bits cannot produce alpha.
    if (!(flags & ddpfAlphaPixels))
        masks[3] = 0;
    size_t bytes = bits / 8, stride = (size_t)width * bytes;
    if (available / stride < height)
        return D3DXERR_INVALIDDATA;
    if (!imageAllocate(image, width, height))
        return E_OUTOFMEMORY;
    image.fileFormat = bits == 32 ? (masks[3] ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8)
        : bits == 24             ? D3DFMT_R8G8B8
                                 : D3DFMT_R5G6B5;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            const uint8_t* p = pixels + y * stride + x * bytes;
            // Three-byte pixels are put together by hand, since a 4-byte read of the last one
            // could run past the data.
            uint32_t v = bytes == 2 ? readLe16(p) : bytes == 3 ? (readLe16(p) | (uint32_t)p[2] << 16) : readLe32(p);
            image.pixels[y * width + x] = maskedChannel(v, masks[3], 255) << 24 | maskedChannel(v, masks[0], 0) << 16
                | maskedChannel(v, masks[1], 0) << 8 | maskedChannel(v, masks[2], 0);
        }
    return D3D_OK;
}
