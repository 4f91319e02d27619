// Whether the texels of an area are opaque, for pixels written by drawing:
// not known until a few draws read them unchanged (at once for a copy), then
// always the truth, whatever order the areas are asked in, and forgotten when
// they are written.
#include <gtest/gtest.h>

#include <cstdint>

#include "host/d3d9/soft_objects.h"

namespace {

constexpr int W = 24;
constexpr int H = 16;

class TexelsOpaqueTest : public testing::Test {
protected:
    SoftSurface* s = nullptr;

    void SetUp() override
    {
        s = softNewSurface(nullptr, W, H, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, true);
        ASSERT_NE(s, nullptr);
        // Opaque, but for a clear column, a half-transparent row and a
        // texel of alpha 254 in the middle of the opaque part.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint32_t alpha = x == 20 ? 0 : y == 12 ? 0x80 : x == 5 && y == 3 ? 0xFE : 0xFF;
                at(x, y) = alpha << 24 | (uint32_t)(x * 9 + y * 31);
            }
        written();
    }

    void TearDown() override { softDeleteSurface(s); }

    uint32_t& at(int x, int y) { return s->pixels[(size_t)y * W + x]; }

    // Written by drawing, then drawn from often enough to be looked at.
    void written()
    {
        softPixelsWritten(s, false);
        for (int i = 0; i < 4; ++i)
            softDrawnFrom(s);
    }

    bool truth(const FrameRect& r)
    {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (at(x, y) >> 24 != 255)
                    return false;
        return true;
    }

    // Many areas, small and large, in an order that grows and moves them,
    // asked for a draw or for a copy.
    void askMany(uint32_t seed, bool copied = false)
    {
        for (int i = 0; i < 400; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int left = (int)(seed >> 8) % W, top = (int)(seed >> 14) % H;
            const int right = left + 1 + (int)(seed >> 20) % (W - left);
            const int bottom = top + 1 + (int)(seed >> 26) % (H - top);
            const FrameRect r = {left, top, right, bottom};
            ASSERT_EQ(copied ? softCopiedTexelsOpaque(s, r) : softTexelsOpaque(s, r), truth(r)) << left << ", " << top << " - " << right << ", " << bottom;
        }
    }
};

TEST_F(TexelsOpaqueTest, NotKnownBeforeAFewDraws)
{
    softPixelsWritten(s, false);
    softDrawnFrom(s);
    EXPECT_FALSE(softTexelsOpaque(s, {0, 0, 4, 4}));
    EXPECT_TRUE(softTexelsOpaque(s, {0, 0, 0, 0})) << "no texels";
    EXPECT_FALSE(softTexelsOpaque(s, {-1, 0, 4, 4})) << "past the surface";
}

TEST_F(TexelsOpaqueTest, EveryAreaAskedGetsTheTruth)
{
    askMany(1);
    askMany(7);
}

// A copy reads every texel of its area: it need not wait for draws, and it
// never scans the whole surface.
TEST_F(TexelsOpaqueTest, ACopyGetsTheTruthAtOnce)
{
    softPixelsWritten(s, true);
    askMany(11, true);
    EXPECT_NE(s->summary, PixelSummary::Known) << "scanned";
    at(8, 8) = 0x10FFFFFFu;
    softPixelsWritten(s, true);
    askMany(13, true);
}

TEST_F(TexelsOpaqueTest, AWriteForgetsWhatWasKnown)
{
    askMany(3);
    at(8, 8) = 0x10FFFFFFu;
    at(5, 3) = 0xFFFFFFFFu;
    written();
    askMany(5);
}

} // namespace
