#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/d3d9/d3d9.h"
#include "host/d3d9/rasterizer.h"
#include "tests/host/d3d9/linear_quad_state.h"

namespace {

const int TW = 13;
const int TH = 9;
const int W = 96;
const int H = 64;

struct ScaledQuadCase {
    float left, top, right, bottom; // screen rectangle
    float u0, v0, u1, v1;           // texture rectangle
    bool wrap;
    bool fade; // drawn half transparent over a grey target
};

std::vector<uint32_t> texels()
{
    std::vector<uint32_t> t((size_t)TW * TH);
    uint32_t seed = 7;
    for (uint32_t& p : t) {
        seed = seed * 1103515245u + 12345u;
        p = seed ^ (seed >> 13) * 2654435761u;
    }
    return t;
}

std::vector<uint32_t> draw(const ScaledQuadCase& c, bool asRectangle)
{
    std::vector<uint32_t> pixels((size_t)W * H, 0xFF808080u);
    const std::vector<uint32_t> t = texels();
    RasterTarget target{pixels.data(), W, H, 0, 0, W, H};
    RasterTexture texture{t.data(), TW, TH, nullptr, {}, false, 0};
    const RasterState state = linearQuadState(c.wrap, c.fade);
    const uint32_t colour = c.fade ? 0x80FFFFFFu : 0xFFFFFFFFu;
    const RasterVertex v[4] = {{c.left, c.top, 1, c.u0, c.v0, colour},
                               {c.right, c.top, 1, c.u1, c.v0, colour},
                               {c.left, c.bottom, 1, c.u0, c.v1, colour},
                               {c.right, c.bottom, 1, c.u1, c.v1, colour}};
    if (asRectangle) {
        rasterQuad(target, texture, state, v);
    } else {
        rasterTriangle(target, texture, state, v[0], v[1], v[2]);
        rasterTriangle(target, texture, state, v[2], v[1], v[3]);
    }
    return pixels;
}

// The row path of scaled rectangles agrees with the general triangle path
// within one step per channel, and covers the same pixels.
TEST(RasterizerTest, ScaledRectangleMatchesTheTrianglePath)
{
    const ScaledQuadCase cases[] = {
        {0, 0, 96, 64, 0, 0, 1, 1, false, false},           // magnified about 7 x
        {3.5f, 2.25f, 40.5f, 30.75f, 0, 0, 1, 1, false, false},
        {-20, -10, 116, 74, 0, 0, 1, 1, false, true},       // zoomed past the edges, fading
        {10, 10, 16, 14, 0, 0, 1, 1, false, false},         // minified
        {0, 0, 96, 64, -0.5f, -0.25f, 1.5f, 1.25f, true, false}, // wrapping
        {0, 0, 96, 64, -0.5f, -0.25f, 1.5f, 1.25f, false, true}, // clamping
        {5, 5, 60, 50, 1, 1, 0, 0, false, false},           // mirrored
    };
    for (const ScaledQuadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rectangle " << c.left << ", " << c.top << " .. " << c.right << ", "
                                        << c.bottom << " wrap " << c.wrap << " fade " << c.fade);
        const std::vector<uint32_t> fast = draw(c, true);
        const std::vector<uint32_t> general = draw(c, false);
        int worst = 0;
        for (size_t i = 0; i < fast.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs((int)((fast[i] >> shift) & 255) - (int)((general[i] >> shift) & 255)));
        EXPECT_LE(worst, 1);
        EXPECT_NE(fast, std::vector<uint32_t>((size_t)W * H, 0xFF808080u));
    }
}

} // namespace
