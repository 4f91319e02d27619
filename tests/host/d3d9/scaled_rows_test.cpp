#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/d3d9/d3d9.h"
#include "host/d3d9/rasterizer.h"
#include "host/d3d9/scaled_rows.h"
#include "tests/host/d3d9/linear_quad_state.h"

namespace {

uint32_t nextRandom(uint32_t& seed)
{
    seed = seed * 1103515245u + 12345u;
    return seed ^ (seed >> 15) * 2654435761u;
}

struct VectorForms {
    const char* name;
    bool (*choose)(ScaledRowKernels& kernels);
};

class ScaledRowsTest : public testing::TestWithParam<VectorForms> {
protected:
    void SetUp() override
    {
        if (!GetParam().choose(wide))
            GTEST_SKIP() << "the processor has no " << GetParam().name << " forms";
    }

    ScaledRowKernels plain = scaledRowPlainKernels();
    ScaledRowKernels wide = {};
};

// Every weight from none to all, at lengths around the vector width, with
// channels at 0 and 255 among random ones.
TEST_P(ScaledRowsTest, WideRowMixGivesThePlainBytes)
{
    uint32_t seed = 3;
    for (uint32_t below : {0u, 1u, 77u, 128u, 255u, 256u}) {
        for (int count : {1, 3, 4, 5, 8, 17, 33}) {
            SCOPED_TRACE(testing::Message() << "below " << below << ", " << count << " texels");
            std::vector<uint32_t> above(count), beneath(count);
            for (int i = 0; i < count; ++i) {
                above[i] = i % 5 == 0 ? 0xFFFFFFFFu : nextRandom(seed);
                beneath[i] = i % 7 == 0 ? 0xFF00FF00u : nextRandom(seed);
            }
            std::vector<int16_t> expected(4 * count), got(4 * count);
            plain.rows(expected.data(), above.data(), beneath.data(), count, below);
            wide.rows(got.data(), above.data(), beneath.data(), count, below);
            EXPECT_EQ(expected, got);
        }
    }
}

// Mixed channels from 0 to 65280 (255 x 256, where the top bit is set);
// columns side by side as a scaled row has them, and in any order, equal,
// and at the row's ends. Side by side, the kernel for adjacent columns gives
// the same bytes too.
TEST_P(ScaledRowsTest, WideColumnMixGivesThePlainBytes)
{
    const int reach = 24;
    std::vector<int16_t> mixed(4 * reach);
    uint32_t seed = 11;
    for (size_t i = 0; i < mixed.size(); ++i) {
        const uint32_t sum = i % 9 == 0 ? 65280 : i % 11 == 0 ? 0 : i % 13 == 0 ? 32768 : nextRandom(seed) % 65281;
        mixed[i] = (int16_t)(sum - 32768);
    }
    for (int count : {1, 2, 3, 4, 5, 7, 8, 13, 16, 17, 31, 32, 33, 45})
        for (bool sideBySide : {true, false}) {
            SCOPED_TRACE(testing::Message() << count << " pixels, side by side " << sideBySide);
            std::vector<BilinearColumn> columns(count);
            for (int j = 0; j < count; ++j) {
                const int16_t weights[] = {0, 1, 127, 128, 129, 255, 256};
                const uint32_t first = sideBySide ? (j * 3 / 2) % (reach - 1) : nextRandom(seed) % reach;
                uint32_t second = first + 1;
                if (!sideBySide)
                    second = j % 3 == 0 ? first : j % 3 == 1 ? (first + 1) % reach : reach - 1 - first;
                const int16_t weight = weights[(j + count) % 7];
                columns[j] = {4 * first, 4 * second, {(int16_t)(256 - weight), weight}};
            }
            std::vector<uint32_t> expected(count), got(count);
            plain.columns(expected.data(), mixed.data(), columns.data(), count);
            wide.columns(got.data(), mixed.data(), columns.data(), count);
            EXPECT_EQ(expected, got);
            if (sideBySide) {
                std::vector<uint32_t> adjacent(count);
                wide.adjacentColumns(adjacent.data(), mixed.data(), columns.data(), count);
                EXPECT_EQ(expected, adjacent);
            }
        }
}

// Point-sampled columns of a magnified row (each texel repeated), mirrored,
// minified, wrapping round and running up to the row's last texel, at
// lengths around both vector widths.
TEST_P(ScaledRowsTest, WidePointColumnsGiveThePlainTexels)
{
    const int width = 21;
    std::vector<uint32_t> row(width);
    uint32_t seed = 5;
    for (uint32_t& texel : row)
        texel = nextRandom(seed);
    struct Columns {
        const char* name;
        int first, step256; // column of pixel j: first + j * step256 / 256 (mod width)
    };
    const Columns cases[] = {
        {"magnified", 0, 100}, {"magnified at the end", 14, 150}, {"unscaled", 3, 256}, {"mirrored", 20, -200},
        {"minified", 0, 600},  {"wrapping", 15, 256}, {"doubled", 2, 128}, {"doubled at the end", 13, 128},
    };
    for (const Columns& c : cases) {
        for (int count : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << count << " pixels");
            std::vector<int> columns(count);
            for (int j = 0; j < count; ++j)
                columns[j] = ((c.first + j * c.step256 / 256) % width + width) % width;
            std::vector<uint32_t> expected(count), got(count);
            plain.points(expected.data(), row.data(), columns.data(), count, width);
            wide.points(got.data(), row.data(), columns.data(), count, width);
            EXPECT_EQ(expected, got);
        }
    }
}

// Rows scaled by a quarter (each eight pixels' texels just fitting in 32,
// the sixteen's in two windows), a half (the sixteen's in one) up to a
// magnification, side by side and mirrored, a texel repeated, every weight,
// ending on the row's last texel (the windows run past it), at lengths
// around the group's 16: the one-pass mix gives the two passes' bytes and
// writes no pixel past the count.
TEST_P(ScaledRowsTest, OnePassMixGivesTheTwoPassBytes)
{
    if (!wide.groups)
        GTEST_SKIP() << "no one-pass form";
    struct Row {
        const char* name;
        double step; // texels a pixel
        bool mirrored;
        bool oneTexel; // both taps on texel 0
    };
    const Row rows[] = {{"a quarter", 4.0, false, false}, {"a third", 3.0, false, false},
        {"mirrored quarter", 4.0, true, false}, {"a half", 2.0, false, false}, {"just over a half", 1.9, false, false},
        {"three quarters", 4.0 / 3, false, false}, {"unscaled", 1.0, false, false}, {"magnified", 0.37, false, false},
        {"mirrored half", 2.0, true, false}, {"mirrored", 1.25, true, false}, {"one texel", 1.0, false, true}};
    uint32_t seed = 23;
    for (const Row& r : rows)
        for (int count : {1, 2, 15, 16, 17, 31, 32, 33, 67})
            for (uint32_t below : {0u, 129u, 256u}) {
                SCOPED_TRACE(testing::Message() << r.name << ", " << count << " pixels, below " << below);
                std::vector<BilinearColumn> columns(count);
                uint32_t last = 0;
                for (int j = 0; j < count; ++j) {
                    const double u = (r.mirrored ? count - 1 - j : j) * r.step;
                    const uint32_t first = r.oneTexel ? 0 : (uint32_t)u, second = r.oneTexel ? 0 : first + 1;
                    const int16_t weight = (int16_t)((j * 37 + (int)below) % 257);
                    columns[j] = {4 * first, 4 * second, {(int16_t)(256 - weight), weight}};
                    last = std::max(last, second);
                }
                const int reach = (int)last + 1;
                std::vector<uint32_t> above(reach), beneath(reach);
                for (int i = 0; i < reach; ++i) {
                    above[i] = i % 5 == 0 ? 0xFFFFFFFFu : nextRandom(seed);
                    beneath[i] = i % 3 == 0 ? 0x00FF00FFu : nextRandom(seed);
                }
                std::vector<int16_t> mixed(4 * reach);
                std::vector<uint32_t> expected(count + 16, 0x5A5A5A5Au), got(count + 16, 0x5A5A5A5Au);
                plain.rows(mixed.data(), above.data(), beneath.data(), reach, below);
                plain.columns(expected.data(), mixed.data(), columns.data(), count);
                std::vector<BilinearGroup> groups((count + 15) / 16);
                ASSERT_TRUE(bilinearGroups(groups.data(), columns.data(), count));
                wide.groups(got.data(), above.data(), beneath.data(), reach, below, groups.data(), count, 0);
                EXPECT_EQ(expected, got);
                // Every pixel's alpha set, as for a picture without alpha.
                for (int j = 0; j < count; ++j)
                    expected[j] |= 0xFF000000u;
                wide.groups(got.data(), above.data(), beneath.data(), reach, below, groups.data(), count, 0xFF000000u);
                EXPECT_EQ(expected, got);
            }
}

// The texels of each eight pixels may spread over 32 side by side, not 33;
// the pixels past the count of the last group take no part.
TEST(BilinearGroupsTest, TakesEightPixelsTexelsWithin32OfEachOther)
{
    struct Case {
        uint32_t firstTexel, lastTexel; // of pixels 0 and 7 (both their taps)
        int count;
        bool fits;
    };
    const Case cases[] = {{0, 31, 16, true}, {0, 32, 16, false}, {40, 71, 16, true}, {71, 40, 16, true},
        {71, 39, 16, false}, {5, 100, 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstTexel << " .. " << c.lastTexel << ", " << c.count << " pixels");
        std::vector<BilinearColumn> columns(32, BilinearColumn{4 * c.firstTexel, 4 * c.firstTexel, {256, 0}});
        columns[7] = {4 * c.lastTexel, 4 * c.lastTexel, {0, 256}};
        // The second eight far off, and a second group side by side.
        for (int j = 8; j < 16; ++j)
            columns[j] = {4 * 500, 4 * 501, {128, 128}};
        for (int j = 16; j < 32; ++j)
            columns[j] = {4 * (uint32_t)j, 4 * (uint32_t)j + 4, {128, 128}};
        std::vector<BilinearGroup> groups(2);
        EXPECT_EQ(c.fits, bilinearGroups(groups.data(), columns.data(), c.count));
        if (c.count == 16) {
            EXPECT_EQ(c.fits, bilinearGroups(groups.data(), columns.data(), 32));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(VectorForms, ScaledRowsTest,
    testing::Values(VectorForms{"256-bit", scaledRowWideKernels}, VectorForms{"512-bit", scaledRowWidestKernels}),
    [](const testing::TestParamInfo<VectorForms>& info) { return info.index == 0 ? "Wide" : "Widest"; });

} // namespace

// The plain forms round the exact sum once: a texel pair 0 and 255 mixed
// half and half in both directions gives 128 in every channel (127.5 up).
TEST(BilinearPlainTest, RoundsTheWholeSumOnce)
{
    const ScaledRowKernels plain = scaledRowPlainKernels();
    const uint32_t above[2] = {0x00000000u, 0xFFFFFFFFu}, beneath[2] = {0xFFFFFFFFu, 0x00000000u};
    int16_t mixed[8];
    plain.rows(mixed, above, beneath, 2, 128);
    const BilinearColumn half = {0, 4, {128, 128}};
    uint32_t out = 0;
    plain.columns(&out, mixed, &half, 1);
    EXPECT_EQ(0x80808080u, out);
    const BilinearColumn allSecond = {0, 4, {0, 256}};
    plain.rows(mixed, above, beneath, 2, 0);
    plain.columns(&out, mixed, &allSecond, 1);
    EXPECT_EQ(0xFFFFFFFFu, out);
}

// Scaled rectangles through the bilinear row path, pixel for pixel against
// each pixel's own four texels: weights in 1/256 from the sample point half a
// texel in, the sum of the four products rounded once.
namespace {

struct BilinearQuad {
    int textureWidth, textureHeight;
    float left, top, right, bottom; // screen rectangle
    float u0, v0, u1, v1;           // texture rectangle
    bool wrap;
    bool fade; // half transparent over the target
    // Opaque texels but for the edge ones, blended over the target, the
    // pixels that read only opaque ones known.
    bool opaqueInside = false;
};

RasterState quadState(const BilinearQuad& q) { return linearQuadState(q.wrap, q.fade || q.opaqueInside); }

uint32_t quadColour(const BilinearQuad& q) { return q.fade ? 0x80FFFFFFu : 0xFFFFFFFFu; }

const int TargetWidth = 320;
const int TargetHeight = 24;

int texelAt(int i, int n, bool wrap)
{
    if (wrap)
        return ((i % n) + n) % n;
    return i < 0 ? 0 : i >= n ? n - 1 : i;
}

struct Tap {
    int first, second, weight;
};

Tap tapAt(double t, int n, bool wrap)
{
    const double f = t - 0.5, base = std::floor(f);
    const int w = (int)((f - base) * 256.0 + 0.5);
    return {texelAt((int)base, n, wrap), texelAt((int)base + 1, n, wrap), w > 256 ? 256 : w};
}

uint32_t filtered(const std::vector<uint32_t>& t, int width, const Tap& x, const Tap& y)
{
    const uint32_t p[4] = {t[(size_t)y.first * width + x.first], t[(size_t)y.first * width + x.second],
        t[(size_t)y.second * width + x.first], t[(size_t)y.second * width + x.second]};
    const uint32_t w[4] = {(uint32_t)((256 - x.weight) * (256 - y.weight)), (uint32_t)(x.weight * (256 - y.weight)),
        (uint32_t)((256 - x.weight) * y.weight), (uint32_t)(x.weight * y.weight)};
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint64_t sum = 32768;
        for (int i = 0; i < 4; ++i)
            sum += (uint64_t)((p[i] >> shift) & 255) * w[i];
        out |= (uint32_t)(sum >> 16) << shift;
    }
    return out;
}

std::vector<uint32_t> texture(const BilinearQuad& q)
{
    std::vector<uint32_t> t((size_t)q.textureWidth * q.textureHeight);
    uint32_t seed = 17;
    for (size_t i = 0; i < t.size(); ++i) {
        t[i] = i % 5 == 0 ? 0xFFFFFFFFu : i % 7 == 0 ? 0xFF00FF00u : nextRandom(seed);
        const int x = (int)(i % q.textureWidth), y = (int)(i / q.textureWidth);
        const bool edge = x == 0 || y == 0 || x == q.textureWidth - 1 || y == q.textureHeight - 1;
        if (q.opaqueInside)
            t[i] = (t[i] & 0xFFFFFF) | (edge ? 0x40000000u : 0xFF000000u);
    }
    return t;
}

std::vector<uint32_t> drawn(const BilinearQuad& q, const std::vector<uint32_t>& t)
{
    std::vector<uint32_t> pixels((size_t)TargetWidth * TargetHeight, 0xFF808080u);
    RasterTarget target{pixels.data(), TargetWidth, TargetHeight, 0, 0, TargetWidth, TargetHeight};
    RasterTexture raster{t.data(), q.textureWidth, q.textureHeight, nullptr, {}, false, 0};
    const uint32_t colour = quadColour(q);
    RasterState state = quadState(q);
    if (q.opaqueInside) {
        // The pixels whose taps (either way) miss the edge texels.
        const double uScale = ((double)q.u1 - q.u0) * q.textureWidth / ((double)q.right - q.left);
        const double vScale = ((double)q.v1 - q.v0) * q.textureHeight / ((double)q.bottom - q.top);
        auto inside = [](double t, int n) {
            const Tap tap = tapAt(t, n, false);
            return tap.first > 0 && tap.second < n - 1;
        };
        state.opaqueLeft = state.opaqueTop = TargetWidth;
        for (int x = 0; x < TargetWidth; ++x)
            if (inside((double)q.u0 * q.textureWidth + ((double)x - q.left) * uScale, q.textureWidth)) {
                state.opaqueLeft = std::min(state.opaqueLeft, x);
                state.opaqueRight = x + 1;
            }
        for (int y = 0; y < TargetHeight; ++y)
            if (inside((double)q.v0 * q.textureHeight + ((double)y - q.top) * vScale, q.textureHeight)) {
                state.opaqueTop = std::min(state.opaqueTop, y);
                state.opaqueBottom = y + 1;
            }
    }
    const RasterVertex v[4] = {{q.left, q.top, 1, q.u0, q.v0, colour}, {q.right, q.top, 1, q.u1, q.v0, colour},
        {q.left, q.bottom, 1, q.u0, q.v1, colour}, {q.right, q.bottom, 1, q.u1, q.v1, colour}};
    rasterQuad(target, raster, state, v);
    return pixels;
}

std::vector<uint32_t> expected(const BilinearQuad& q, const std::vector<uint32_t>& t)
{
    std::vector<uint32_t> pixels((size_t)TargetWidth * TargetHeight, 0xFF808080u);
    const double left = q.left, right = q.right, top = q.top, bottom = q.bottom;
    const double uScale = ((double)q.u1 - q.u0) * q.textureWidth / (right - left);
    const double vScale = ((double)q.v1 - q.v0) * q.textureHeight / (bottom - top);
    const int colFirst = std::max(0, (int)std::ceil(left)), colEnd = std::min(TargetWidth, (int)std::ceil(right));
    const int rowFirst = std::max(0, (int)std::ceil(top)), rowEnd = std::min(TargetHeight, (int)std::ceil(bottom));
    std::vector<uint32_t> row(TargetWidth);
    for (int y = rowFirst; y < rowEnd; ++y) {
        const Tap ty = tapAt((double)q.v0 * q.textureHeight + ((double)y - top) * vScale, q.textureHeight, q.wrap);
        for (int x = colFirst; x < colEnd; ++x)
            row[x - colFirst] = filtered(t, q.textureWidth,
                tapAt((double)q.u0 * q.textureWidth + ((double)x - left) * uScale, q.textureWidth, q.wrap), ty);
        if (colFirst < colEnd)
            blendSpan(pixels.data() + (size_t)y * TargetWidth + colFirst, row.data(), colEnd - colFirst, 0,
                quadColour(q), quadState(q).blend);
    }
    return pixels;
}

} // namespace

TEST(BilinearRectangleTest, EveryPixelMixesItsOwnFourTexels)
{
    std::vector<BilinearQuad> cases = {
        {64, 16, 0, 0, 32, 8, 0, 0, 1, 1, false, false},          // a half
        {67, 20, 0, 0, 17, 5, 0, 0, 1, 1, false, false},          // about a quarter
        {61, 13, 1.5f, 2.25f, 19.75f, 6, 0, 0, 1, 1, false, true}, // under a half, fading
        {40, 16, 0, 0, 30, 12, 0, 0, 1, 1, false, false},         // three quarters
        {67, 9, 0, 0, 66, 8, 0, 0, 1, 1, false, true},            // just under the texture's size
        {600, 8, 0, 0, 300, 4, 0, 0, 1, 1, false, false},         // a row longer than a chunk
        {200, 12, -40, -3, 150, 20, 0, 0, 1, 1, false, true},     // cut by the target's edges
        {40, 12, 0, 0, 25, 8, -0.25f, -0.25f, 1.25f, 1.25f, false, false}, // clamped past the edges
        {40, 12, 0, 0, 25, 8, -0.25f, -0.25f, 1.25f, 1.25f, true, false},  // wrapping round
        {40, 12, 2, 1, 21, 7, 1, 1, 0, 0, false, true},           // mirrored
        {1, 9, 0, 0, 4, 3, 0, 0, 1, 1, false, false},             // one texel wide
        {2, 9, 0, 0, 1, 3, 0, 0, 1, 1, false, false},             // two texels to one pixel
        {3, 9, 0, 0, 5, 3, 0, 0, 1, 1, true, false},              // magnified across, wrapping
        // Blended at the edges, written directly inside (or blended as
        // opaque, fading): minified, by under a half, magnified, cut by the
        // target's edges, mirrored.
        {120, 12, 0, 0, 100, 10, 0, 0, 1, 1, false, false, true},
        {120, 12, 0, 0, 100, 10, 0, 0, 1, 1, false, true, true},
        {300, 10, 0, 0, 90, 8, 0, 0, 1, 1, false, true, true},
        {300, 10, 0, 0, 90, 8, 0, 0, 1, 1, false, false, true},
        {90, 10, 5.5f, 0, 170, 20, 0, 0, 1, 1, false, false, true},
        {400, 40, -30, -4, 350, 30, 0, 0, 1, 1, false, false, true},
        {120, 12, 0, 0, 100, 10, 1, 0, 0, 1, false, false, true},
    };
    for (int width = 1; width <= 67; ++width)
        cases.push_back({67, 9, 3, 0, (float)(3 + width), 6, 0, 0, 1, 1, false, width % 3 == 0});
    for (const BilinearQuad& q : cases) {
        SCOPED_TRACE(testing::Message() << q.textureWidth << " x " << q.textureHeight << " texels to " << q.left
                                        << ", " << q.top << " .. " << q.right << ", " << q.bottom << ", u " << q.u0
                                        << " .. " << q.u1 << (q.wrap ? ", wrapping" : "") << (q.fade ? ", fading" : "")
                                        << (q.opaqueInside ? ", opaque inside" : ""));
        const std::vector<uint32_t> t = texture(q);
        EXPECT_EQ(expected(q, t), drawn(q, t));
    }
}
