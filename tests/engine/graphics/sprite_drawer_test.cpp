/*
 * Draws small textures through the renderer and compares the back buffer with computed pixels.
 * SpriteDrawerTest's SetUp starts a 64 x 32 renderer, loads a 4 x 4 picture into slot 0 and leaves
 * a scene open; a pixel test then draws, ends the scene and reads the frame, in that order. The
 * vertex colour and refusal tests look at the drawer's state and return values instead. WorldMode
 * starts its own 800 x 600 renderer and measures the drawn area by counting pixels of one colour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/engine/graphics/graphics_fixture.h"

namespace {

// Frames are compared as whole 32-bit words, so the background needs its opaque alpha byte too.
const uint32_t Black = 0xFF000000;

// Texel (x, y) of the 4 x 4 test picture: every texel differs.
uint32_t texel(uint32_t x, uint32_t y)
{
    // Red follows x and green follows y, from 10 to 130, so neither spills into the next byte.
    // Texel (2, 1) has red 90 and green 50: 0xFF5A3255.
    return 0xFF000000u | (x * 40 + 10) << 16 | (y * 40 + 10) << 8 | 0x55u;
}

class SpriteDrawerTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        // The device has to exist before the texture is created. A failed ASSERT in SetUp keeps
        // the test body from running on a half-built renderer.
        GraphicsTest::SetUp();
        ASSERT_EQ(1, start(64, 32));
        ASSERT_EQ(1, renderer->createTexture(0, 4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
        std::vector<uint32_t> pixels;
        // Rows on the outside give row-major order: texel (x, y) ends up at index y * 4 + x.
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                pixels.push_back(texel(x, y));
        ASSERT_EQ(1, renderer->textures[0].blit(0, 0, 4, 4, pixels.data(), 4));
        // The scene stays open for the test body; drawPose or the test itself ends it.
        ASSERT_EQ(1, renderer->graphics.beginScene(1));
    }

    // Draws slot 0's whole picture and returns the back buffer after presenting.
    std::vector<uint32_t> drawPose(float x, float y, float alpha, float scale, float angleZ)
    {
        // EXPECT is used because the ASSERT macros need a function that returns void. One scale
        // value serves both axes.
        EXPECT_EQ(1, renderer->drawTexture(0, x, y, 0, 4, 4, 0, 0, 4, 4, alpha, scale, scale, 0, 0, angleZ, 0, 0));
        EXPECT_EQ(1, renderer->graphics.endScene(1));
        return backBuffer();
    }

    // The factor 64 is the frame width passed to start in SetUp; the two must change together.
    static uint32_t at(const std::vector<uint32_t>& frame, int x, int y) { return frame[(size_t)y * 64 + x]; }
};

TEST_F(SpriteDrawerTest, UnscaledDrawCopiesTexelsAtItsPosition)
{
    const std::vector<uint32_t> frame = drawPose(10, 20, 1.0f, 1.0f, 0);
    // The window reaches two pixels past the picture on each side, so a shifted or smeared edge
    // shows up as a mismatch.
    for (int y = 18; y < 26; ++y)
        for (int x = 8; x < 16; ++x) {
            const bool inside = x >= 10 && x < 14 && y >= 20 && y < 24;
            EXPECT_EQ(inside ? texel(x - 10, y - 20) : Black, at(frame, x, y)) << x << ", " << y;
        }
}

TEST_F(SpriteDrawerTest, ScaleActsAboutTheCentre)
{
    // Centre (12, 10): twice the size covers 8..15 by 6..13.
    const std::vector<uint32_t> frame = drawPose(10, 8, 1.0f, 2.0f, 0);
    for (int y = 4; y < 16; ++y)
        for (int x = 6; x < 18; ++x) {
            const bool inside = x >= 8 && x < 16 && y >= 6 && y < 14;
            // Halving the distance gives each texel a 2 x 2 block: pixel (11, 9) takes texel (1,
            // 1). The exact match leaves no room for blending between neighbouring texels. Outside
            // the square the texel call is not evaluated, so no negative offset reaches it.
            EXPECT_EQ(inside ? texel((x - 8) / 2, (y - 6) / 2) : Black, at(frame, x, y)) << x << ", " << y;
        }
}

TEST_F(SpriteDrawerTest, RotationTurnsAboutTheCentre)
{
    // A quarter turn about z: texel (i, j) lands at (13 - j, 8 + i), clockwise on screen.
    const std::vector<uint32_t> frame = drawPose(10, 8, 1.0f, 1.0f, 90);
    // Texel (0, 0) goes to (13, 8), the top right corner, and texel (3, 0) to (13, 11) at the
    // bottom right.
    for (uint32_t j = 0; j < 4; ++j)
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(texel(i, j), at(frame, 13 - (int)j, 8 + (int)i)) << i << ", " << j;
    // The pixels just left and right of columns 10 to 13 stay background, so the turned square has
    // not slid sideways.
    EXPECT_EQ(Black, at(frame, 9, 8));
    EXPECT_EQ(Black, at(frame, 14, 11));
}

TEST_F(SpriteDrawerTest, AlphaBlendsOverWhatIsThere)
{
    const std::vector<uint32_t> frame = drawPose(0, 0, 0.5f, 1.0f, 0);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            const uint32_t want = texel(x, y), got = at(frame, x, y);
            // Blue, green and red are compared; the alpha byte is left out.
            for (int shift = 0; shift < 24; shift += 8) {
                // Alpha 0.5 becomes 127 of 255, and over black the old pixel adds nothing: a
                // channel of 130 gives 130 * 127 / 255 = 64. The tolerance of one covers rounding
                // in the blend.
                const int expected = (int)((want >> shift) & 0xFF) * 127 / 255;
                EXPECT_NEAR(expected, (int)((got >> shift) & 0xFF), 1) << x << ", " << y << " byte " << shift / 8;
            }
        }
}

TEST_F(SpriteDrawerTest, ColourTintsTheDraw)
{
    // The colour has to be set before the draw, which works it into the vertex colours.
    renderer->drawer.colour = 0xFFFF0000;
    const std::vector<uint32_t> frame = drawPose(0, 0, 1.0f, 1.0f, 0);
    // The tint multiplies the channels: red passes whole while green and blue fall to zero, so
    // 0xFF5A3255 becomes 0xFF5A0000.
    EXPECT_EQ(texel(2, 1) & 0xFFFF0000, at(frame, 2, 1));
}

TEST_F(SpriteDrawerTest, SourceRectangleChoosesTexels)
{
    // Called directly because drawPose takes the whole picture. The source starts at (1, 2) and is
    // 2.9 wide and 2 high.
    ASSERT_EQ(1, renderer->drawTexture(0, 30, 5, 0, 4, 4, 1, 2, 2.9f, 2, 1, 1, 1, 0, 0, 0, 0, 0));
    ASSERT_EQ(1, renderer->graphics.endScene(1));
    const std::vector<uint32_t> frame = backBuffer();
    // 1 + 2.9 truncates to a right edge of 3: two columns.
    EXPECT_EQ(texel(1, 2), at(frame, 30, 5));
    // The source offset does not move the sprite: texel (1, 2) sits at the drawn position and (2,
    // 3) one pixel right and down.
    EXPECT_EQ(texel(2, 3), at(frame, 31, 6));
    EXPECT_EQ(Black, at(frame, 29, 5));
}

// Alpha and colour are the inputs; vertex is the word expected in the drawer's vertex colours.
struct ColourCase {
    float alpha;
    uint32_t colour;
    uint32_t vertex;
};

TEST_F(SpriteDrawerTest, VertexColourFromAlpha)
{
    // Alpha below 1 is multiplied by 255, cut to an integer and put in place of the colour's alpha
    // byte: 0.5 gives 127 (0x7F), 0.999 gives 254 (0xFE) and 0.25 gives 63 (0x3F), even over a
    // colour whose alpha is zero. At 1.0 the colour keeps its own byte, here 0x40, and 1.5 must
    // not run past 0xFF.
    const ColourCase cases[] = {{0.5f, 0xFFFFFFFF, 0x7FFFFFFF}, {1.5f, 0xFFFFFFFF, 0xFFFFFFFF},
                                {1.0f, 0x40FFFFFF, 0x40FFFFFF}, {0.999f, 0xFF123456, 0xFE123456},
                                {0.25f, 0x00FF0000, 0x3FFF0000}};
    IDirect3DTexture9* texture = renderer->textures[0].texture;
    for (const ColourCase& c : cases) {
        renderer->drawer.colour = c.colour;
        EXPECT_EQ(1, renderer->drawer.draw(texture, 0, 0, 0, 4, 4, 0, 0, 4, 4, c.alpha, 1, 1, 0, 0, 0, 0, 0));
        // The vertices have to agree, or the quad would show a gradient.
        for (uint32_t v : renderer->drawer.vertexColours)
            EXPECT_EQ(c.vertex, v) << "alpha " << c.alpha;
    }
}

// The order matters: bad arguments are tried while the device and sprite object still exist, so
// the refusal is down to the argument. After reset a draw fails whatever it is given.
TEST_F(SpriteDrawerTest, Refusals)
{
    SpriteDrawer& d = renderer->drawer;
    IDirect3DTexture9* texture = renderer->textures[0].texture;
    EXPECT_EQ(0, d.draw(nullptr, 0, 0, 0, 4, 4, 0, 0, 4, 4, 1, 1, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(0, d.draw(texture, 0, 0, 0, 4, 4, 0, 0, 4, 4, 0, 1, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(0, d.draw(texture, 0, 0, 0, 4, 4, 0, 0, 4, 4, -1, 1, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(0, renderer->drawTexture(1, 0, 0, 0, 4, 4, 0, 0, 4, 4, 1, 1, 1, 0, 0, 0, 0, 0)); // empty slot
    // World mode is set first so that the check after reset proves the mode went back.
    d.setMode(SpriteDrawer::SpriteModeWorld);
    d.reset();
    EXPECT_EQ(SpriteDrawer::SpriteModeSprite, d.mode);
    EXPECT_EQ(0, d.draw(texture, 0, 0, 0, 4, 4, 0, 0, 4, 4, 1, 1, 1, 0, 0, 0, 0, 0)); // no sprite object
    d.setMode(SpriteDrawer::SpriteModeWorld);
    EXPECT_EQ(0, d.draw(texture, 0, 0, 0, 4, 4, 0, 0, 4, 4, 1, 1, 1, 0, 0, 0, 0, 0)); // no device
}

struct WorldCase {
    const char* name;
    // The pivot value goes to both pivot arguments of drawTexture; angleY is in degrees.
    float sourceX, sourceWidth, angleY, pivot;
    int lit;        // pixels drawn; 0: none
    int minX, maxX; // columns drawn, when any
};

// Derives from GraphicsTest directly, so no 64 x 32 renderer or open scene exists before the test
// body makes its own.
class WorldMode : public GraphicsTest, public testing::WithParamInterface<WorldCase> {};

// At 800 x 600 one world unit is about 1000 pixels: a quad at x = y = 0 sits
// on the screen's centre around its pivot. Turned half about y it faces away
// and is culled.
TEST_P(WorldMode, QuadOnTheScreen)
{
    const WorldCase& c = GetParam();
    ASSERT_EQ(1, start(800, 600));
    ASSERT_EQ(1, renderer->createTexture(0, 64, 64, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
    // Opaque green is the 0xFF00FF00 that the counting loop looks for.
    ASSERT_EQ(1, renderer->textures[0].fill(0, 255, 0, 255));
    renderer->drawer.setMode(SpriteDrawer::SpriteModeWorld);
    ASSERT_EQ(1, renderer->graphics.beginScene(1));
    ASSERT_EQ(1, renderer->drawTexture(0, 0, 0, 0, 64, 64, c.sourceX, 0, c.sourceWidth, 40, 1, 1, 1, 0, c.angleY, 0,
                                       c.pivot, c.pivot));
    ASSERT_EQ(1, renderer->graphics.endScene(1));
    const std::vector<uint32_t> frame = backBuffer();
    // The limits start outside the frame so that the first lit pixel replaces them. With nothing
    // lit they keep these values, which is why they are compared only when pixels are expected.
    int lit = 0, minX = 800, maxX = -1, minY = 600, maxY = -1;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (frame[(size_t)y * 800 + x] == 0xFF00FF00) {
                ++lit;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // The tolerance is a sixteenth of the area, 100 pixels for 1600. For the cases that expect
    // none it is 0, so a single lit pixel fails.
    EXPECT_NEAR(c.lit, lit, c.lit / 16);
    if (c.lit > 0) {
        EXPECT_NEAR(c.minX, minX, 1);
        EXPECT_NEAR(c.maxX, maxX, 1);
        // The source height is 40 in each case, so the rows run from 300 - 20 to 300 + 19.
        EXPECT_NEAR(280, minY, 1);
        EXPECT_NEAR(319, maxY, 1);
    }
    // Starts at 0 so that a failed GetFVF cannot pass the comparison. The format is checked for
    // the cases that show nothing too.
    DWORD fvf = 0;
    device()->GetFVF(&fvf);
    EXPECT_EQ(0x142u, fvf);
}

// A 40-pixel source gives 40 * 40 = 1600 pixels in columns 380 to 419 around the centre at 400.
// Shortened to 24 it gives 24 * 40 = 960 in columns 388 to 411.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldMode,
    testing::Values(WorldCase{"CentredPivot", 0, 40, 0, 9990, 1600, 380, 419},
                    WorldCase{"TurnedAwayIsCulled", 0, 40, 180, 9999, 0, 0, 0},
                    // A pivot below 9990 is a position: far off the screen here.
                    WorldCase{"PivotBelowCentreMark", 0, 40, 0, 9989, 0, 0, 0},
                    // 40 + 40 passes the 64-pixel texture: shortened to 24.
                    WorldCase{"SourcePastTextureEdge", 40, 40, 0, 9990, 960, 388, 411}),
    [](const testing::TestParamInfo<WorldCase>& info) { return std::string(info.param.name); });

} // namespace
