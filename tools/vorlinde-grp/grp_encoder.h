// GRP picture encoder, shared by the vorlinde-grp tool and the tests that
// round-trip pictures through the engine's decoder. Header only, so a test can
// include it without linking the tool.
//
// A picture is width x height pixels 0xAARRGGBB, rows top to bottom. The
// stored rectangle is the whole picture or, when cropping, the bounding box of
// the pixels that differ from the decoder's fill (opaque white for 24 bits,
// transparent black for 32 bits). Planes are coded with greedy runs: repeats of
// two or more equal bytes, literals otherwise, counts 1..127 (never 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct GrpEncodeOptions {
    bool withAlpha = true; // 32 bits with an alpha plane; else 24 bits, opaque
    bool bottomUp = false; // rows stored bottom-up (orientation 1)
    bool crop = true;      // store only the bounding box of non-fill pixels
};

namespace grp_encoder {

inline void putU16(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    out[at] = (uint8_t)v;
    out[at + 1] = (uint8_t)(v >> 8);
}

inline void putU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = (uint8_t)(v >> (8 * i));
}

// Greedy run-length code of a byte sequence.
inline std::vector<uint8_t> encodePlane(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> code;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t run = 1;
        while (i + run < bytes.size() && run < 127 && bytes[i + run] == bytes[i])
            ++run;
        if (run >= 2) {
            code.push_back((uint8_t)(0x80 | run));
            code.push_back(bytes[i]);
            i += run;
            continue;
        }
        // Literal: up to the next pair of equal bytes, at most 127.
        size_t start = i;
        size_t count = 0;
        while (i < bytes.size() && count < 127 &&
               !(i + 1 < bytes.size() && bytes[i + 1] == bytes[i])) {
            ++i;
            ++count;
        }
        if (count == 0) // a pair starts here; the repeat branch takes it next
            continue;
        code.push_back((uint8_t)count);
        code.insert(code.end(), bytes.begin() + start, bytes.begin() + start + count);
    }
    return code;
}

} // namespace grp_encoder

// Returns the GRP file, or an empty vector when the size does not fit 16 bits
// or the pixel count does not match.
inline std::vector<uint8_t> encodeGrp(const std::vector<uint32_t>& pixels, uint32_t width,
                                      uint32_t height, const GrpEncodeOptions& options)
{
    if (width > 0xFFFF || height > 0xFFFF || pixels.size() != (size_t)width * height)
        return {};
    const uint32_t fill = options.withAlpha ? 0x00000000u : 0xFFFFFFFFu;
    const uint32_t significant = options.withAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;

    uint32_t left = 0, right = width, top = 0, bottom = height; // top-down rows
    if (options.crop) {
        left = width;
        right = 0;
        top = height;
        bottom = 0;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                if ((pixels[(size_t)y * width + x] & significant) != (fill & significant)) {
                    if (x < left) left = x;
                    if (x + 1 > right) right = x + 1;
                    if (y < top) top = y;
                    if (y + 1 > bottom) bottom = y + 1;
                }
        if (left >= right) // nothing but fill
            left = right = top = bottom = 0;
    }

    // Coded rows in file order; bottom-up files count rows from the bottom.
    std::vector<uint8_t> planes[4]; // alpha, red, green, blue
    for (uint32_t k = 0; k < bottom - top; ++k) {
        const uint32_t y = options.bottomUp ? bottom - 1 - k : top + k;
        for (uint32_t x = left; x < right; ++x) {
            const uint32_t p = pixels[(size_t)y * width + x];
            planes[0].push_back((uint8_t)(p >> 24));
            planes[1].push_back((uint8_t)(p >> 16));
            planes[2].push_back((uint8_t)(p >> 8));
            planes[3].push_back((uint8_t)p);
        }
    }
    std::vector<uint8_t> code[4];
    for (int i = options.withAlpha ? 0 : 1; i < 4; ++i)
        code[i] = grp_encoder::encodePlane(planes[i]);

    std::vector<uint8_t> out(32, 0);
    out[1] = options.bottomUp ? 1 : 0;
    grp_encoder::putU16(out, 2, width);
    grp_encoder::putU16(out, 4, height);
    grp_encoder::putU16(out, 6, options.withAlpha ? 32 : 24);
    grp_encoder::putU16(out, 8, left);
    grp_encoder::putU16(out, 10, right);
    // Bottom-up files count the rectangle's rows from the bottom of the picture.
    grp_encoder::putU16(out, 12, options.bottomUp ? height - bottom : top);
    grp_encoder::putU16(out, 14, options.bottomUp ? height - top : bottom);
    for (int i = 0; i < 4; ++i) {
        grp_encoder::putU32(out, 16 + 4 * i, (uint32_t)code[i].size());
        out.insert(out.end(), code[i].begin(), code[i].end());
    }
    return out;
}
