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

// Unscaled point-sampled rectangles, narrow and wide, whose rows run down the
// texture or are clamped at its ends, give the triangle path's pixels
// exactly.
TEST(RasterizerTest, UnscaledRectanglesMatchTheTrianglePath)
{
    struct Case {
        int x, y, w, h; // pixels
        int u, v; // the texel drawn at (x, y)
        bool fade;
    };
    const Case cases[] = {
        {4, 3, 16, 40, 2, 5, false}, // narrow, inside
        {4, 3, 16, 60, 2, -7, false}, // narrow, clamped above the first row
        {4, 3, 16, 40, 2, -1, false}, // narrow, one row above it
        {4, 3, 16, 40, 2, 30, true}, // narrow, clamped past the last row, faded
        {4, 3, 16, 50, 2, 14, false}, // narrow, down to the last row exactly
        {4, 3, 16, 50, 2, 15, false}, // narrow, one row past it
        {1, 2, 80, 60, 0, -3, false}, // wide, clamped above
        {1, 2, 80, 40, 5, 30, true}, // wide, clamped below, faded
        {70, 1, 16, 60, -4, 2, false}, // narrow, clamped left
    };
    // Sizes of powers of two, as the engine's: texture coordinates of whole
    // texels are then exact.
    const int tw = 128, th = 64;
    std::vector<uint32_t> t((size_t)tw * th);
    uint32_t seed = 11;
    for (uint32_t& p : t) {
        seed = seed * 1103515245u + 12345u;
        p = seed ^ (seed >> 13) * 2654435761u;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " from texel " << c.u << ", " << c.v);
        const RasterState state{c.fade ? blendSetup(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA)
                                       : blendSetup(FALSE, 0, 0),
            0, 0, false, false, false, false, D3DCULL_NONE};
        const uint32_t colour = c.fade ? 0x80FFFFFFu : 0xFFFFFFFFu;
        const float l = (float)c.x - 0.5f, r = l + (float)c.w, top = (float)c.y - 0.5f, b = top + (float)c.h;
        const float u0 = (float)c.u / tw, u1 = (float)(c.u + c.w) / tw;
        const float v0 = (float)c.v / th, v1 = (float)(c.v + c.h) / th;
        const RasterVertex v[4] = {{l, top, 1, u0, v0, colour}, {r, top, 1, u1, v0, colour},
            {l, b, 1, u0, v1, colour}, {r, b, 1, u1, v1, colour}};
        const RasterTexture texture{t.data(), tw, th, nullptr, {}, false, 0};
        std::vector<uint32_t> fast((size_t)W * H, 0xFF808080u), general = fast;
        rasterQuad({fast.data(), W, H, 0, 0, W, H}, texture, state, v);
        const RasterTarget target{general.data(), W, H, 0, 0, W, H};
        rasterTriangle(target, texture, state, v[0], v[1], v[2]);
        rasterTriangle(target, texture, state, v[2], v[1], v[3]);
        EXPECT_EQ(fast, general);
        EXPECT_NE(fast, std::vector<uint32_t>((size_t)W * H, 0xFF808080u));
    }
}

} // namespace
