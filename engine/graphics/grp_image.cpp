#include "engine/graphics/grp_image.h"

#include <algorithm>

#include "engine/platform/byte_order.h"

namespace {

// Writes one plane into byte `channel` of w x n pixels. `first` is the first
// pixel of the rectangle, `rowStep` the signed byte distance to the next row.
// Runs that pass the end of the rectangle, or the end of the plane's bytes,
// are cut there; the pixels not reached keep what they hold.
void decodePlane(const uint8_t* code, uint32_t codeSize, uint8_t* first, ptrdiff_t rowStep, uint32_t w,
                 uint32_t n)
{
    const uint64_t total = (uint64_t)w * n;
    uint64_t written = 0;
    uint32_t column = 0;
    uint8_t* row = first;
    uint32_t at = 0;
    while (written < total && at < codeSize) {
        const uint8_t control = code[at++];
        const bool repeat = (control & 0x80) != 0;
        const uint32_t left = codeSize - at;
        if (repeat && left == 0)
            return;  // the value of the last run is missing
        const uint32_t count = repeat ? control & 0x7Fu : std::min<uint32_t>(control & 0x7Fu, left);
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
}

// The bytes of a plane that lie inside the entry: a plane the header makes
// longer than the entry keeps what is there.
uint32_t planeBytesInside(uint64_t start, uint32_t declared, size_t size)
{
    if (start >= size)
        return 0;
    return (uint32_t)std::min<uint64_t>(declared, size - start);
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
    return left <= right && right <= width && top <= bottom && bottom <= height ? 1 : 0;
}

uint32_t GrpImage::fillColour() const
{
    return bitsPerPixel == 32 ? 0x00000000u : 0xFFFFFFFFu;
}

int GrpImage::decode(const uint8_t* data, size_t size, uint8_t* bits, uint32_t pitch, uint32_t rows) const
{
    if (bits == nullptr || (uint64_t)width * 4 > pitch || height > rows)
        return 0;
    if (data == nullptr || size < HeaderSize)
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
    const uint64_t alpha = HeaderSize;
    const uint64_t red = alpha + alphaSize;
    const uint64_t green = red + redSize;
    const uint64_t blue = green + greenSize;
    const struct {
        uint64_t start;
        uint32_t declared;
        int channel;
    } planes[] = {{alpha, alphaSize, 3}, {blue, blueSize, 0}, {green, greenSize, 1}, {red, redSize, 2}};
    for (const auto& plane : planes) {
        const uint32_t inside = planeBytesInside(plane.start, plane.declared, size);
        if (inside != 0)
            decodePlane(data + plane.start, inside, first + plane.channel, rowStep, w, n);
    }
    return 1;
}
