#include "engine/graphics/grp_image.h"

#include "engine/platform/byte_order.h"

namespace {

// Writes one plane into byte `channel` of w x n pixels. `first` is the first
// pixel of the rectangle, `rowStep` the signed byte distance to the next row.
// Runs that pass the end of the rectangle are cut there; a run whose bytes are
// missing from the plane makes the plane (and the picture) bad.
int decodePlane(const uint8_t* code, uint32_t codeSize, uint8_t* first, ptrdiff_t rowStep,
                uint32_t w, uint32_t n)
{
    const uint64_t total = (uint64_t)w * n;
    uint64_t written = 0;
    uint32_t column = 0;
    uint8_t* row = first;
    uint32_t at = 0;
    while (written < total && at < codeSize) {
        const uint8_t control = code[at++];
        const uint32_t count = control & 0x7F;
        const bool repeat = (control & 0x80) != 0;
        if (repeat ? at + 1 > codeSize : count > codeSize - at)
            return 0;
        const uint8_t* literal = code + at;
        const uint8_t value = repeat ? code[at] : 0;
        at += repeat ? 1 : count;
        for (uint32_t i = 0; i < count && written < total; ++i) {
            row[(size_t)column * 4] = repeat ? value : literal[i];
            ++written;
            if (++column == w) {
                column = 0;
                if (written < total)
                    row += rowStep;
            }
        }
    }
    return 1;
}

} // namespace

int GrpImage::readHeader(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < HeaderSize)
        return 0;
    orientation = data[1];
    width = readU16(data + 2);
    height = readU16(data + 4);
    bitsPerPixel = readU16(data + 6);
    left = readU16(data + 8);
    right = readU16(data + 10);
    top = readU16(data + 12);
    bottom = readU16(data + 14);
    alphaSize = readU32(data + 16);
    redSize = readU32(data + 20);
    greenSize = readU32(data + 24);
    blueSize = readU32(data + 28);
    if (left > right || right > width || top > bottom || bottom > height)
        return 0;
    const uint64_t planes = (uint64_t)alphaSize + redSize + greenSize + blueSize;
    return planes <= size - HeaderSize ? 1 : 0;
}

uint32_t GrpImage::fillColour() const
{
    return bitsPerPixel == 32 ? 0x00000000u : 0xFFFFFFFFu;
}

int GrpImage::decode(const uint8_t* data, size_t size, uint8_t* bits, uint32_t pitch, uint32_t rows) const
{
    if (bits == nullptr || (uint64_t)width * 4 > pitch || height > rows)
        return 0;
    const uint64_t planes = (uint64_t)alphaSize + redSize + greenSize + blueSize;
    if (data == nullptr || size < HeaderSize || planes > size - HeaderSize)
        return 0;
    const uint32_t w = right - left;
    const uint32_t n = bottom - top;
    if (w == 0 || n == 0)
        return 1;

    uint8_t* first;
    ptrdiff_t rowStep;
    if (orientation == 1) {
        first = bits + (size_t)(height - top - 1) * pitch + (size_t)left * 4;
        rowStep = -(ptrdiff_t)pitch;
    } else {
        first = bits + (size_t)top * pitch + (size_t)left * 4;
        rowStep = (ptrdiff_t)pitch;
    }

    // File order is alpha, red, green, blue; alpha goes to byte 3, then blue,
    // green and red to bytes 0, 1 and 2.
    const uint8_t* alpha = data + HeaderSize;
    const uint8_t* red = alpha + alphaSize;
    const uint8_t* green = red + redSize;
    const uint8_t* blue = green + greenSize;
    if (alphaSize != 0 && !decodePlane(alpha, alphaSize, first + 3, rowStep, w, n))
        return 0;
    if (!decodePlane(blue, blueSize, first + 0, rowStep, w, n))
        return 0;
    if (!decodePlane(green, greenSize, first + 1, rowStep, w, n))
        return 0;
    return decodePlane(red, redSize, first + 2, rowStep, w, n);
}
