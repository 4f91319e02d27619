#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/d3d9/d3d9.h"
#include "host/d3d9/span_blend.h"

namespace {

struct BlendCase {
    const char* name;
    BOOL enabled;
    DWORD src;
    DWORD dest;
};

const BlendCase Blends[] = {
    {"replace", FALSE, D3DBLEND_ONE, D3DBLEND_ZERO},
    {"over", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {"add", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {"general", TRUE, D3DBLEND_DESTCOLOR, D3DBLEND_INVSRCALPHA},
};

// Texels whose alpha runs through the values where rounding and the
// transparent and opaque shortcuts turn, in runs of `run` texels so that
// whole vector groups of one alpha occur as well as mixed ones.
std::vector<uint32_t> texels(int count, int run)
{
    static const uint32_t alphas[] = {0, 1, 127, 128, 254, 255, 255, 0};
    std::vector<uint32_t> t((size_t)count);
    uint32_t seed = 99;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        t[(size_t)i] = alphas[(i / run) % 8] << 24 | (seed >> 8 & 0x00FFFFFFu);
    }
    return t;
}

// The vector instruction sets this CPU runs, and the scalar one if asked.
std::vector<SpanIsa> vectorIsas(bool withScalar)
{
    std::vector<SpanIsa> isas;
    for (SpanIsa isa : {SpanIsa::Scalar, SpanIsa::Sse2, SpanIsa::Avx2, SpanIsa::Avx512})
        if ((withScalar || isa != SpanIsa::Scalar) && spanIsaAvailable(isa))
            isas.push_back(isa);
    return isas;
}

std::vector<uint32_t> target(int count)
{
    std::vector<uint32_t> t((size_t)count);
    uint32_t seed = 5;
    for (uint32_t& p : t) {
        seed = seed * 1103515245u + 12345u;
        p = seed ^ seed >> 15;
    }
    return t;
}

// Every vector kernel gives the scalar path's bytes for every width, start
// and alpha, a span alone or among the rows of one call, and leaves the
// pixels around each span alone.
TEST(SpanBlendTest, VectorKernelsGiveTheScalarBytes)
{
    const uint32_t ors[] = {0, 0xFF000000u, 0x00FFFFFFu};
    const uint32_t muls[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xCCFFFFFFu, 0xFF7F3F1Fu, 0x01FEFF00u, 0x00FFFFFFu};
    const int runs[] = {1, 3, 8, 16, 32};
    const std::vector<SpanIsa> isas = vectorIsas(false);
    const int maxWidth = 67, margin = 8;
    for (SpanIsa isa : isas)
        for (const BlendCase& b : Blends)
            for (uint32_t srcOr : ors)
                for (uint32_t mul : muls)
                    for (int run : runs) {
                        const BlendSetup blend = blendSetup(b.enabled, b.src, b.dest);
                        const std::vector<uint32_t> src = texels(maxWidth + margin, run);
                        for (int width = 1; width <= maxWidth; ++width)
                            for (int start = 0; start < 4; ++start) {
                                SCOPED_TRACE(testing::Message() << "isa " << (int)isa << " " << b.name << " or "
                                                                << std::hex << srcOr << " mul " << mul << std::dec
                                                                << " run " << run << " width " << width << " start "
                                                                << start);
                                std::vector<uint32_t> expected = target(maxWidth + 2 * margin);
                                std::vector<uint32_t> got = expected;
                                // The texels start one pixel off the target's
                                // start, so the two are never aligned alike.
                                blendSpanWith(SpanIsa::Scalar, expected.data() + margin + start, src.data() + start + 1,
                                    width, srcOr, mul, blend);
                                blendSpanWith(isa, got.data() + margin + start, src.data() + start + 1, width, srcOr,
                                    mul, blend);
                                ASSERT_EQ(got, expected);
                            }
                        // Every width and start again as the rows of one
                        // call, each row a target line of its own.
                        SCOPED_TRACE(testing::Message() << "rows: isa " << (int)isa << " " << b.name << " or "
                                                        << std::hex << srcOr << " mul " << mul << std::dec << " run "
                                                        << run);
                        const int line = maxWidth + 2 * margin;
                        std::vector<uint32_t> expected = target(line * maxWidth * 4);
                        std::vector<uint32_t> got = expected;
                        std::vector<SpanRow> rows;
                        for (int width = 1; width <= maxWidth; ++width)
                            for (int start = 0; start < 4; ++start) {
                                const size_t at = (size_t)(rows.size() * line + margin + start);
                                blendSpanWith(SpanIsa::Scalar, expected.data() + at, src.data() + start + 1, width,
                                    srcOr, mul, blend);
                                rows.push_back({got.data() + at, src.data() + start + 1, width, nullptr});
                            }
                        spanRowsKernel(isa, srcOr, mul, blend)(rows.data(), (int)rows.size(), srcOr, mul, blend);
                        ASSERT_EQ(got, expected);
                    }
}

// Rows of one texel each (a texture of one value, or none) give the bytes
// of the scalar blend of as many copies of that texel, for every width,
// start, alpha and blend, and leave the pixels around each row alone.
TEST(SpanBlendTest, OneTexelRowsGiveTheBytesOfItsCopies)
{
    const uint32_t ors[] = {0, 0xFF000000u, 0x00FFFFFFu};
    const uint32_t muls[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFF7F3F1Fu, 0x01FEFF00u, 0x00FFFFFFu};
    const uint32_t texels[] = {0x00FFFFFFu, 0x01FF80C0u, 0x7F123456u, 0x80FEDCBAu, 0xFE00FF01u, 0xFF3060C0u,
        0xFFFFFFFFu};
    const std::vector<SpanIsa> isas = vectorIsas(true);
    const int maxWidth = 67, margin = 8, line = maxWidth + 2 * margin;
    for (SpanIsa isa : isas)
        for (const BlendCase& b : Blends)
            for (uint32_t srcOr : ors)
                for (uint32_t mul : muls) {
                    SCOPED_TRACE(testing::Message() << "isa " << (int)isa << " " << b.name << " or " << std::hex
                                                    << srcOr << " mul " << mul);
                    const BlendSetup blend = blendSetup(b.enabled, b.src, b.dest);
                    std::vector<uint32_t> expected = target(line * maxWidth * 4 * 7);
                    std::vector<uint32_t> got = expected;
                    std::vector<SpanRow> rows;
                    std::vector<uint32_t> copies(maxWidth);
                    for (const uint32_t& texel : texels) {
                        copies.assign(maxWidth, texel);
                        for (int width = 1; width <= maxWidth; ++width)
                            for (int start = 0; start < 4; ++start) {
                                const size_t at = (size_t)(rows.size() * line + margin + start);
                                blendSpanWith(SpanIsa::Scalar, expected.data() + at, copies.data(), width, srcOr, mul,
                                    blend);
                                rows.push_back({got.data() + at, &texel, width, nullptr});
                            }
                    }
                    oneTexelRowsKernel(isa, blend)(rows.data(), (int)rows.size(), srcOr, mul, blend);
                    ASSERT_EQ(got, expected);
                }
}

// Rows blended over pixels of another row (what lies under a draw kept
// elsewhere) give the bytes of blending over those pixels in place, write
// every pixel of the row whatever its texel, and leave the pixels around it
// and the row under it alone: every kernel, texels of every alpha, and rows
// of one texel.
TEST(SpanBlendTest, RowsBlendedOverAnotherRowGiveTheBytesOfBlendingInPlace)
{
    const uint32_t ors[] = {0, 0xFF000000u};
    const uint32_t muls[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFF7F3F1Fu, 0x00FFFFFFu};
    const uint32_t oneTexels[] = {0x00FFFFFFu, 0x7F123456u, 0xFF3060C0u};
    const std::vector<SpanIsa> isas = vectorIsas(true);
    const int maxWidth = 40, margin = 8, line = maxWidth + 2 * margin;
    const std::vector<uint32_t> src = texels(maxWidth + margin, 8);
    for (SpanIsa isa : isas)
        for (const BlendCase& b : Blends)
            for (uint32_t srcOr : ors)
                for (uint32_t mul : muls)
                    for (int oneTexel = -1; oneTexel < 3; ++oneTexel) {
                        SCOPED_TRACE(testing::Message() << "isa " << (int)isa << " " << b.name << " or " << std::hex
                                                        << srcOr << " mul " << mul << std::dec << " one texel "
                                                        << oneTexel);
                        const BlendSetup blend = blendSetup(b.enabled, b.src, b.dest);
                        const std::vector<uint32_t> under = target(line * maxWidth * 4 + 7);
                        std::vector<uint32_t> expected(under.size(), 0x5A5A5A5Au), got = expected;
                        std::vector<SpanRow> rows;
                        std::vector<uint32_t> copies(maxWidth, oneTexel < 0 ? 0 : oneTexels[oneTexel]);
                        for (int width = 1; width <= maxWidth; ++width)
                            for (int start = 0; start < 4; ++start) {
                                const size_t at = (size_t)(rows.size() * line + margin + start);
                                const uint32_t* from = oneTexel < 0 ? src.data() + start + 1 : copies.data();
                                std::copy(under.begin() + (long)at + 7, under.begin() + (long)at + 7 + width,
                                    expected.begin() + (long)at);
                                blendSpanWith(SpanIsa::Scalar, expected.data() + at, from, width, srcOr, mul, blend);
                                rows.push_back({got.data() + at, from, width, under.data() + at + 7});
                            }
                        SpanRowsKernel kernel = oneTexel < 0 ? spanRowsKernel(isa, srcOr, mul, blend)
                                                             : oneTexelRowsKernel(isa, blend);
                        kernel(rows.data(), (int)rows.size(), srcOr, mul, blend);
                        ASSERT_EQ(got, expected);
                    }
}

} // namespace
