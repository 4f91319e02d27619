// What a rectangle says it writes and reads: it writes exactly the pixels
// it names, and texels outside those it names change none of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/d3d9/d3d9.h"
#include "host/d3d9/rasterizer.h"

namespace {

// The cases at the end of the file are written for these sizes. The clip 0, 0, 48, 40 is the whole
// target, and a quad 20 pixels wide over u from 0 to 1 is unscaled only while the texture is 20
// texels wide. Changing a size here means working those cases out again, above all the ones that
// expect a copy.
constexpr int targetWidth = 48;
constexpr int targetHeight = 40;
constexpr int textureWidth = 20;
constexpr int textureHeight = 14;

struct ReachCase {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only
    // characters that GoogleTest takes in names.
    const char* name;
    float left, top, right, bottom; // on screen
    float u0, v0, u1, v1; // at the left top and the right bottom corner
    bool linear;
    bool wrap;
    // The right and bottom bounds are exclusive.
    int clipLeft, clipTop, clipRight, clipBottom;
    // Left out of a case, it is false, and the rasterizer must then deny that the quad is a copy.
    bool copies = false; // each pixel takes one texel at a whole offset
};

// Multiplying by an odd number never maps two 32-bit values to one, so all texels of one seed
// differ and a pixel taken from the wrong texel shows. Between seeds 1 and 2, the texel at a given
// index differs by the XOR of 40503 and 81006, which is 0x1A259, so its three low bytes all
// change.
std::vector<uint32_t> texels(uint32_t seed)
{
    std::vector<uint32_t> out((size_t)textureWidth * textureHeight);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (uint32_t)((i + 1) * 2654435761u) ^ (seed * 40503u);
    return out;
}

class RectangleReachTest : public testing::TestWithParam<ReachCase> {
protected:
    RasterState state() const
    {
        const ReachCase& c = GetParam();
        // With blending off, a written pixel depends on the texture alone and not on what the
        // target held, which the comparison of two differently filled targets relies on.
        return {blendSetup(FALSE, 0, 0), 0, 0, c.linear, c.linear, c.wrap, c.wrap, D3DCULL_NONE};
    }

    // Fills four vertices in the order left top, right top, left bottom, right bottom. The white
    // colour leaves texels as they are, so the copy test can compare pixels with texels directly.
    void vertices(RasterVertex* v) const
    {
        const ReachCase& c = GetParam();
        v[0] = {c.left, c.top, 1, c.u0, c.v0, 0xFFFFFFFFu};
        v[1] = {c.right, c.top, 1, c.u1, c.v0, 0xFFFFFFFFu};
        v[2] = {c.left, c.bottom, 1, c.u0, c.v1, 0xFFFFFFFFu};
        v[3] = {c.right, c.bottom, 1, c.u1, c.v1, 0xFFFFFFFFu};
    }

    // The target after the quad from `from` over a target filled with `fill`.
    std::vector<uint32_t> draw(const std::vector<uint32_t>& from, uint32_t fill) const
    {
        const ReachCase& c = GetParam();
        std::vector<uint32_t> pixels((size_t)targetWidth * targetHeight, fill);
        RasterTarget target{pixels.data(), targetWidth, targetHeight, c.clipLeft, c.clipTop, c.clipRight, c.clipBottom};
        RasterTexture texture{from.data(), textureWidth, textureHeight, nullptr, {}, false, 0};
        RasterVertex v[4];
        vertices(v);
        rasterQuad(target, texture, state(), v);
        return pixels;
    }

    // Asks `question` of the case's quad over a fresh target and texture.
    template <typename Question> bool ask(const Question& question) const
    {
        const ReachCase& c = GetParam();
        std::vector<uint32_t> pixels((size_t)targetWidth * targetHeight);
        RasterTarget target{pixels.data(), targetWidth, targetHeight, c.clipLeft, c.clipTop, c.clipRight, c.clipBottom};
        const std::vector<uint32_t> from = texels(1);
        RasterTexture texture{from.data(), textureWidth, textureHeight, nullptr, {}, false, 0};
        RasterVertex v[4];
        vertices(v);
        return question(target, texture, v);
    }

    bool copies(int& dx, int& dy) const
    {
        return ask([&](const RasterTarget& target, const RasterTexture& texture, const RasterVertex* v) {
            return rasterRectangleCopies(target, texture, state(), v, dx, dy);
        });
    }

    bool reach(int inset, RectangleReach& out) const
    {
        return ask([&](const RasterTarget& target, const RasterTexture& texture, const RasterVertex* v) {
            return rasterRectangleReach(target, texture, state(), v, inset, out);
        });
    }
};

// Right and bottom are exclusive, so a range whose right equals its left holds nothing.
bool within(int x, int y, int left, int top, int right, int bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}

TEST_P(RectangleReachTest, WritesExactlyThePixelsItNames)
{
    RectangleReach r;
    ASSERT_TRUE(reach(0, r));
    const std::vector<uint32_t> from = texels(1);
    // The two fills differ, so a pixel the quad leaves alone differs between the pictures, while a
    // written one gets the same texture colour in both. Equality thus marks the written pixels,
    // and the loop over the whole target catches both missed and surplus ones.
    const std::vector<uint32_t> a = draw(from, 0x12345678u), b = draw(from, 0x87654321u);
    for (int y = 0; y < targetHeight; ++y)
        for (int x = 0; x < targetWidth; ++x) {
            const size_t i = (size_t)y * targetWidth + x;
            EXPECT_EQ(a[i] == b[i], within(x, y, r.left, r.top, r.right, r.bottom)) << x << ", " << y;
        }
}

// Inside the edges too: those pixels read only the texels named for them.
TEST_P(RectangleReachTest, TexelsOutsideThoseNamedChangeNothing)
{
    for (int inset : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "inset " << inset);
        RectangleReach r;
        if (!reach(inset, r)) {
            // Only the inset rectangle may have nothing left to name; a false answer at inset 0
            // fails here.
            EXPECT_EQ(inset, 1) << "the whole rectangle writes pixels";
            continue;
        }
        const std::vector<uint32_t> from = texels(1), other = texels(2);
        // Every texel outside the named range is swapped for the other seed's value, and those
        // inside stay.
        std::vector<uint32_t> poisoned = from;
        for (int y = 0; y < textureHeight; ++y)
            for (int x = 0; x < textureWidth; ++x)
                if (!within(x, y, r.texelLeft, r.texelTop, r.texelRight, r.texelBottom))
                    poisoned[(size_t)y * textureWidth + x] = other[(size_t)y * textureWidth + x];
        // Both draws cover the whole quad whatever the inset, over the same fill, so only the
        // swapped texels can make them differ. The loop then looks just at the pixels named for
        // this inset.
        const std::vector<uint32_t> a = draw(from, 0), b = draw(poisoned, 0);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                EXPECT_EQ(a[(size_t)y * targetWidth + x], b[(size_t)y * targetWidth + x]) << x << ", " << y;
    }
}

// A rectangle said to copy gives each pixel it writes exactly the texel at
// the offset it names.
TEST_P(RectangleReachTest, ACopyGivesEachPixelTheTexelAtItsOffset)
{
    int dx = 0, dy = 0;
    // Checked in both directions: a copy that goes unnoticed fails as much as a false claim of
    // one. The offsets are used only where a copy is expected.
    ASSERT_EQ(copies(dx, dy), GetParam().copies);
    if (!GetParam().copies)
        return;
    RectangleReach r;
    ASSERT_TRUE(reach(0, r));
    const std::vector<uint32_t> from = texels(1);
    const std::vector<uint32_t> drawn = draw(from, 0);
    // The offset is added to the pixel to find its texel. In the case "unscaled" the left top edge
    // is at 3.5, 4.5, so the first pixel is 4, 5 and takes texel 0, 0, giving dx = -4 and dy = -5.
    // Clipping that quad to start at 6, 5 keeps the offset, and its first pixel takes texel 2, 0.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            EXPECT_EQ(drawn[(size_t)y * targetWidth + x], from[(size_t)(y + dy) * textureWidth + x + dx])
                << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Rectangles, RectangleReachTest,
    testing::Values(
        // Texel centres on pixel centres: every texel, and none past them.
        ReachCase{"unscaled", 3.5f, 4.5f, 23.5f, 18.5f, 0, 0, 1, 1, false, false, 0, 0, 48, 40, true},
        ReachCase{"unscaledLinear", 3.5f, 4.5f, 23.5f, 18.5f, 0, 0, 1, 1, true, false, 0, 0, 48, 40, true},
        ReachCase{"unscaledClipped", 3.5f, 4.5f, 23.5f, 18.5f, 0, 0, 1, 1, true, false, 6, 5, 20, 30, true},
        // A texel centre between two pixel centres: filtered, each pixel
        // mixes two texels; point sampled, it lies on the turn between them.
        ReachCase{"halfATexelOffLinear", 4.0f, 5.0f, 24.0f, 19.0f, 0, 0, 1, 1, true, false, 0, 0, 48, 40},
        ReachCase{"halfATexelOffPoint", 4.0f, 5.0f, 24.0f, 19.0f, 0, 0, 1, 1, false, false, 0, 0, 48, 40},
        ReachCase{"unscaledPastTheEdges", 0.5f, 1.5f, 24.5f, 15.5f, -0.15f, 0, 1.05f, 1, false, false, 0, 0, 48, 40},
        ReachCase{"partOfTheTexture", 2.5f, 1.5f, 10.5f, 7.5f, 0.25f, 0.5f, 0.65f, 0.9286f, false, false, 0, 0, 48, 40},
        ReachCase{"magnifiedPoint", 1.0f, 2.0f, 41.0f, 30.0f, 0, 0, 1, 1, false, false, 0, 0, 48, 40},
        ReachCase{"magnifiedLinear", 1.3f, 2.7f, 38.9f, 31.2f, 0.1f, 0.05f, 0.9f, 0.8f, true, false, 0, 0, 48, 40},
        ReachCase{"halved", -0.5f, -0.5f, 9.5f, 6.5f, 0, 0, 1, 1, true, false, 0, 0, 48, 40},
        ReachCase{"shrunkOffCentre", 5.37f, 3.81f, 12.62f, 9.09f, 0, 0, 1, 1, true, false, 0, 0, 48, 40},
        ReachCase{"shrunkPart", 7.2f, 6.6f, 13.9f, 11.3f, 0.3f, 0.2f, 0.85f, 0.95f, true, false, 0, 0, 48, 40},
        ReachCase{"mirrored", 30.5f, 20.5f, 10.5f, 6.5f, 0.1f, 0, 0.9f, 1, true, false, 0, 0, 48, 40},
        ReachCase{"clipped", -6.3f, -4.1f, 30.2f, 25.8f, 0, 0, 1, 1, true, false, 4, 3, 20, 17},
        ReachCase{"offTheTarget", 35.4f, 30.2f, 60.0f, 52.0f, 0, 0, 1, 1, false, false, 0, 0, 48, 40},
        ReachCase{"clampedPastTheEdges", 4.5f, 4.5f, 34.5f, 30.5f, -0.5f, -0.25f, 1.4f, 1.3f, true, false, 0, 0, 48, 40},
        ReachCase{"wrappedInside", 6.5f, 2.5f, 16.5f, 8.5f, 0.2f, 0.3f, 0.7f, 0.7f, true, true, 0, 0, 48, 40},
        ReachCase{"wrappedAround", 4.5f, 4.5f, 34.5f, 30.5f, -0.5f, -0.25f, 1.4f, 1.3f, true, true, 0, 0, 48, 40}),
    [](const testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

} // namespace
