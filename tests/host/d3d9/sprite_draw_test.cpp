// Drawing through ID3DXSprite as the engine does: texel-exact copies,
// blending bytes, filtering, scale and rotation about the centre.
#include <cmath>

#include "host/d3d9/span_blend.h"
#include "tests/host/d3d9/soft_device_fixture.h"

namespace {

// The engine's sprite matrix: the rectangle turned about z and scaled about
// its centre, its unscaled top-left corner at (x, y).
D3DXMATRIX spriteMatrix(float x, float y, float w, float h, float angleZ, float scale)
{
    // D3DX multiplies row vectors, so the leftmost matrix acts first: centre to the origin, turn,
    // scale, then out to the final place. For w = 2, x = 10 and scale 2 the left edge goes 0, -1,
    // -2 and, with 11 added, ends at 9. Each product is finished before step is filled again, so
    // one scratch matrix serves all.
    D3DXMATRIX m, step;
    D3DXMatrixTranslation(&m, -w / 2, -h / 2, 1);
    if (angleZ != 0)
        m = m * *D3DXMatrixRotationZ(&step, angleZ);
    if (scale != 1)
        m = m * *D3DXMatrixScaling(&step, scale, scale, 0.001f);
    return m * *D3DXMatrixTranslation(&step, x + w / 2, y + h / 2, 0);
}

// Runs each test inside an open scene on a target cleared to opaque black, which the tests take as
// the colour of an untouched pixel.
class SpriteDrawTest : public SoftDeviceTest {
protected:
    void SetUp() override
    {
        SoftDeviceTest::SetUp();
        createDevice();
        clear(0xFF000000);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
    }

    void TearDown() override
    {
        // The scene is closed while the device still exists; the base class releases it next.
        device->EndScene();
        SoftDeviceTest::TearDown();
    }
};

TEST_F(SpriteDrawTest, UnscaledDrawAtIntegerPositionCopiesTexelsExactly)
{
    IDirect3DTexture9* t = makeTexture(8, 8, patternTexel);
    // The source starts away from the texture's corner, so ignoring its offset would show. Pixel
    // (10, 20) must be texel (1, 2), which is 0xFF132503. The pattern is opaque, so blending
    // leaves its bytes unchanged.
    RECT source{1, 2, 7, 6}; // 6 x 4
    D3DXMATRIX m = spriteMatrix(10, 20, 6, 4, 0, 1);
    ASSERT_EQ(sprite->DrawTransform(t, &source, &m, 0xFFFFFFFF), D3D_OK);
    std::vector<uint32_t> px = backBuffer();
    // The window reaches two pixels past the sprite on each side, to catch a draw that spills
    // over.
    for (UINT y = 18; y < 26; ++y)
        for (UINT x = 8; x < 18; ++x) {
            bool inside = x >= 10 && x < 16 && y >= 20 && y < 24;
            uint32_t expected = inside ? patternTexel(x - 10 + 1, y - 20 + 2) : 0xFF000000u;
            ASSERT_EQ(at(px, x, y), expected) << x << "," << y;
        }
    t->Release();
}

TEST_F(SpriteDrawTest, PointMagnificationRepeatsEachTexel)
{
    IDirect3DTexture9* t = makeTexture(2, 2, patternTexel);
    // The centre stays at 11 while the half width grows from 1 to 2, so the edges are 9 and 13.
    // Columns 9 and 10 show texel 0, and 11 and 12 show texel 1, with no mixed colours because
    // magnification uses the point filter.
    D3DXMATRIX m = spriteMatrix(10, 10, 2, 2, 0, 2); // 4 x 4 pixels from x = 9
    ASSERT_EQ(sprite->DrawTransform(t, nullptr, &m, 0xFFFFFFFF), D3D_OK);
    std::vector<uint32_t> px = backBuffer();
    for (UINT y = 8; y < 14; ++y)
        for (UINT x = 8; x < 14; ++x) {
            bool inside = x >= 9 && x < 13 && y >= 9 && y < 13;
            uint32_t expected = inside ? patternTexel((x - 9) / 2, (y - 9) / 2) : 0xFF000000u;
            ASSERT_EQ(at(px, x, y), expected) << x << "," << y;
        }
    t->Release();
}

TEST_F(SpriteDrawTest, LinearMinificationAveragesNeighbouringTexels)
{
    const uint32_t greys[4] = {0, 100, 200, 40};
    IDirect3DTexture9* t = makeTexture(4, 2, [&](UINT x, UINT) { return 0xFF000000u | greys[x] * 0x010101u; });
    // The sprite spans 11 to 13 across and 10.5 to 11.5 down. Row 10 has its centre exactly on the
    // top edge and is drawn; row 11 has its centre on the bottom edge and is not.
    D3DXMATRIX m = spriteMatrix(10, 10, 4, 2, 0, 0.5f); // 2 x 1 pixels at (11, 10)
    ASSERT_EQ(sprite->DrawTransform(t, nullptr, &m, 0xFFFFFFFF), D3D_OK);
    std::vector<uint32_t> px = backBuffer();
    EXPECT_EQ(at(px, 10, 10), 0xFF000000u);
    // The centre of pixel 11 falls at 1.0 in the source, midway between texels 0 and 1: (0 + 100)
    // / 2 = 50. The next pixel falls at 3.0, giving (200 + 40) / 2 = 120.
    EXPECT_EQ(at(px, 11, 10), 0xFF000000u | 50 * 0x010101u);
    EXPECT_EQ(at(px, 12, 10), 0xFF000000u | 120 * 0x010101u);
    EXPECT_EQ(at(px, 13, 10), 0xFF000000u);
    EXPECT_EQ(at(px, 11, 11), 0xFF000000u);
    t->Release();
}

// Each texel centre must land on the pixel that shows it.
TEST_F(SpriteDrawTest, RotationTurnsAboutTheCentre)
{
    const float quarter = 1.5707963f;
    for (int turns = 1; turns <= 3; ++turns) {
        clear(0xFF000000);
        IDirect3DTexture9* t = makeTexture(4, 2, patternTexel);
        D3DXMATRIX m = spriteMatrix(20, 20, 4, 2, quarter * turns, 1);
        ASSERT_EQ(sprite->DrawTransform(t, nullptr, &m, 0xFFFFFFFF), D3D_OK);
        std::vector<uint32_t> px = backBuffer();
        // No pattern texel is black, so counting the pixels that are not black finds all that were
        // drawn. Eight texels at scale 1 must give eight pixels, whichever way the sprite is
        // turned.
        int drawn = 0;
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                drawn += at(px, x, y) != 0xFF000000u;
        EXPECT_EQ(drawn, 8) << turns;
        for (UINT j = 0; j < 2; ++j)
            for (UINT i = 0; i < 4; ++i) {
                // The matrix itself tells where a texel should land. After one turn texel (0, 0),
                // with centre (0.5, 0.5), goes to (22.5, 19.5), which is pixel (22, 19). Rounding
                // absorbs the small error of the float angle.
                D3DXVECTOR3 centre(i + 0.5f, j + 0.5f, 0), screen;
                D3DXVec3TransformCoord(&screen, &centre, &m);
                UINT sx = (UINT)std::lround(screen.x - 0.5f), sy = (UINT)std::lround(screen.y - 0.5f);
                EXPECT_EQ(at(px, sx, sy), patternTexel(i, j)) << turns << ": " << i << "," << j;
            }
        t->Release();
    }
}

TEST_F(SpriteDrawTest, DrawOutsideASceneIsRefused)
{
    IDirect3DTexture9* t = makeTexture(2, 2, patternTexel);
    D3DXMATRIX m = spriteMatrix(0, 0, 2, 2, 0, 1);
    device->EndScene();
    EXPECT_EQ(sprite->DrawTransform(t, nullptr, &m, 0xFFFFFFFF), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->DrawTransform(nullptr, nullptr, &m, 0xFFFFFFFF), D3DERR_INVALIDCALL);
    // Opened again so that the EndScene in TearDown has a scene to close.
    device->BeginScene();
    t->Release();
}

// One blend of a single texel value: target is the cleared colour, colour multiplies the texel
// before blending, and expected includes the alpha byte.
struct BlendCase {
    const char* name;
    bool additive;
    bool blending;
    uint32_t target;
    uint32_t texel;
    uint32_t colour;
    uint32_t expected;
};

// Blending acts on all four channels of an A8R8G8B8 render target.
TEST_F(SpriteDrawTest, BlendingGivesTheExpectedBytes)
{
    // In "half texel at half opacity" the source alpha is 128 * 128 / 255 = 64, so white over
    // black gives 64, or 0x40. The alpha is blended by the same factors: 64 * 64 / 255 + 255 * 191
    // / 255 = 16 + 191 = 207, or 0xCF.
    const BlendCase cases[] = {
        {"half over transparent", false, true, 0x00000000, 0xFFFFFFFF, 0x7FFFFFFF, 0x3F7F7F7F},
        {"half over opaque black", false, true, 0xFF000000, 0xFFFFFFFF, 0x7FFFFFFF, 0xBF7F7F7F},
        {"opaque texel replaces", false, true, 0x12345678, 0xFF405060, 0xFFFFFFFF, 0xFF405060},
        {"transparent texel keeps", false, true, 0x12345678, 0x00FFFFFF, 0xFFFFFFFF, 0x12345678},
        {"colour modulates", false, true, 0xFF000000, 0xFFFFFFFF, 0xFF808040, 0xFF808040},
        {"half texel at half opacity", false, true, 0xFF000000, 0x80FFFFFF, 0x80FFFFFF, 0xCF404040},
        {"additive half", true, true, 0xFF202020, 0xFF404040, 0x80FFFFFF, 0xFF404040},
        {"additive saturates", true, true, 0xFF800000, 0xFFFF0000, 0xFFFFFFFF, 0xFFFF0000},
        {"blending off copies alpha", false, false, 0xFF000000, 0x80123456, 0xFFFFFFFF, 0x80123456},
    };
    // A texture target is used because the back buffer keeps no alpha, and these cases compare it.
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                  nullptr),
        D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    IDirect3DSurface9* saved = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &saved), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
    for (const BlendCase& c : cases) {
        // Both states are set for each case, so no case depends on the one before it.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blending);
        device->SetRenderState(D3DRS_DESTBLEND, c.additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, c.target, 0, 0), D3D_OK);
        IDirect3DTexture9* t = makeTexture(4, 4, [&](UINT, UINT) { return c.texel; });
        D3DXMATRIX m = spriteMatrix(2, 2, 4, 4, 0, 1);
        ASSERT_EQ(sprite->DrawTransform(t, nullptr, &m, c.colour), D3D_OK);
        std::vector<uint32_t> px = d3dTestTexturePixels(target);
        // The sprite covers 2 to 5 both ways, so (3, 3) lies inside it and (1, 1) just outside,
        // where the cleared colour must remain. The 16 is the width of this target.
        EXPECT_EQ(px[3 * 16 + 3], c.expected) << c.name;
        EXPECT_EQ(px[1 * 16 + 1], c.target) << c.name;
        t->Release();
    }
    // The old target goes back first, so the device no longer draws to the surface about to be
    // released. GetRenderTarget added a reference to saved, which is given up here too.
    device->SetRenderTarget(0, saved);
    saved->Release();
    surface->Release();
    target->Release();
}

// Opaque and transparent runs are remembered per texture to speed drawing
// up; pixels changed through a lock must be drawn as they are now.
TEST_F(SpriteDrawTest, PixelsChangedAfterADrawAreDrawnAsTheyAreNow)
{
    IDirect3DTexture9* t = makeTexture(8, 2, [](UINT, UINT) { return 0xFF00FF00u; });
    D3DXMATRIX m = spriteMatrix(4, 4, 8, 2, 0, 1);
    // This first draw matters: it lets the runs of the all-opaque texture be remembered, so that
    // the later write can make them out of date.
    ASSERT_EQ(sprite->DrawTransform(t, nullptr, &m, 0xFFFFFFFF), D3D_OK);
    EXPECT_EQ(at(backBuffer(), 6, 4), 0xFF00FF00u);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
    uint32_t* p = (uint32_t*)locked.pBits;
    p[0] = 0x00FF0000;  // transparent at the left end
    p[2] = 0x80FF0000;  // half inside the opaque run
    p[7] = 0xFFFF0000;  // opaque red at the right end
    t->UnlockRect(0);
    // Blue differs from all the texels, so a pixel left from the first draw cannot pass for one
    // that shows the background.
    clear(0xFF0000FF);
    ASSERT_EQ(sprite->DrawTransform(t, nullptr, &m, 0xFFFFFFFF), D3D_OK);
    std::vector<uint32_t> px = backBuffer();
    EXPECT_EQ(at(px, 4, 4), 0xFF0000FFu);
    EXPECT_EQ(at(px, 5, 4), 0xFF00FF00u);
    // Alpha 128 puts red over blue: red is 255 * 128 / 255 = 128 and blue 255 * 127 / 255 = 127.
    // If the texel were still taken as opaque, the blue would be lost.
    EXPECT_EQ(at(px, 6, 4), 0xFF80007Fu);
    EXPECT_EQ(at(px, 11, 4), 0xFFFF0000u);
    EXPECT_EQ(at(px, 4, 5), 0xFF00FF00u);
    t->Release();
}

TEST_F(SpriteDrawTest, WholeTargetSizedDrawClipsToTheViewport)
{
    IDirect3DTexture9* t = makeTexture(128, 128, [](UINT, UINT) { return 0xFFFF0000u; });
    // The viewport covers columns 8 to 23 and rows 4 to 11. SetUp cleared the whole target before
    // it was narrowed, so the pixels outside are known to be black.
    D3DVIEWPORT9 viewport{8, 4, 16, 8, 0, 1};
    ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
    // The sprite reaches from -30 to 98 both ways and would cover the whole back buffer without
    // the viewport.
    D3DXMATRIX m = spriteMatrix(-30, -30, 128, 128, 0, 1);
    ASSERT_EQ(sprite->DrawTransform(t, nullptr, &m, 0xFFFFFFFF), D3D_OK);
    std::vector<uint32_t> px = backBuffer();
    int red = 0;
    for (uint32_t p : px)
        red += p == 0xFFFF0000u;
    EXPECT_EQ(red, 16 * 8);
    EXPECT_EQ(at(px, 8, 4), 0xFFFF0000u);
    EXPECT_EQ(at(px, 23, 11), 0xFFFF0000u);
    EXPECT_EQ(at(px, 7, 4), 0xFF000000u);
    t->Release();
}

// Data may give a source rectangle wider than a LONG holds: the draw is
// taken (its corners lie past the coordinates the device draws: nothing shows).
TEST_F(SpriteDrawTest, ASourceRectangleWiderThanALongIsTaken)
{
    IDirect3DTexture9* t = makeTexture(8, 8, [](UINT, UINT) { return 0xFFFF0000u; });
    // The width is 192 + 2147483648 = 2147483840, above the LONG maximum of 2147483647, so right
    // minus left does not fit in 32 signed bits.
    RECT source{INT32_MIN, 0, 192, 8};
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, (float)INT32_MIN, 0, 0);
    ASSERT_EQ(sprite->DrawTransform(t, &source, &m, 0xFFFFFFFF), D3D_OK);
    for (uint32_t p : backBuffer())
        ASSERT_EQ(p, 0xFF000000u);
    t->Release();
}

} // namespace

namespace {

// Wide enough for rows whose opaque run is long.
class WideSpriteDrawTest : public SpriteDrawTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which creates the device with this width. The 300 pixel row
        // starts at 5 and needs the room.
        width = 400;
        SpriteDrawTest::SetUp();
    }
};

// A picture row of soft ends around a long opaque run, drawn unmodulated and
// at a lower opacity: every pixel is what one pixel's blend gives.
TEST_F(WideSpriteDrawTest, LongOpaqueRunsBlendLikeSinglePixels)
{
    const uint32_t background = 0xFF406080u;
    const int w = 300, h = 4;
    static const uint32_t ends[] = {0, 1, 128, 254};
    auto texel = [&](UINT x, UINT y) {
        if (x >= (UINT)w)
            return 0u;
        // The soft ends mirror each other: columns 0 to 3 have alpha 0, 1, 128 and 254, columns
        // 296 to 299 the same backwards, and the 292 between are opaque.
        uint32_t a = x < 4 ? ends[x] : x >= (UINT)w - 4 ? ends[w - 1 - x] : 255;
        return a << 24 | (x * 7 & 255) << 16 | (y * 40 + 9) << 8 | ((x ^ y) & 255);
    };
    IDirect3DTexture9* t = makeTexture(512, h, texel);
    const uint32_t colours[] = {0xFFFFFFFFu, 0xCCFFFFFFu};
    clear(background);
    RECT source{0, 0, w, h};
    for (int i = 0; i < 2; ++i) {
        // The two draws fill rows 10 to 13 and 30 to 33, so each blends over plain background.
        D3DXMATRIX m = spriteMatrix(5, 10 + 20 * i, w, h, 0, 1);
        ASSERT_EQ(sprite->DrawTransform(t, &source, &m, colours[i]), D3D_OK);
    }
    std::vector<uint32_t> px = backBuffer();
    const BlendSetup over = blendSetup(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    for (int i = 0; i < 2; ++i)
        for (int y = 0; y < h; ++y)
            for (int x = -2; x < w + 2; ++x) {
                uint32_t expected = background;
                if (x >= 0 && x < w) {
                    uint32_t s = texel((UINT)x, (UINT)y);
                    // Blends in place: expected goes in as the background and comes out as the
                    // result. A width of 1 keeps the reference on the scalar path with no run to
                    // shorten.
                    blendSpanWith(SpanIsa::Scalar, &expected, &s, 1, 0, colours[i], over);
                }
                // The back buffer has no alpha channel: it reads 255.
                ASSERT_EQ(at(px, (UINT)(5 + x), (UINT)(10 + 20 * i + y)), expected | 0xFF000000u)
                    << "draw " << i << " at " << x << "," << y;
            }
    t->Release();
}

} // namespace

class TallSpriteDrawTest : public SpriteDrawTest {
protected:
    void SetUp() override
    {
        // Both sizes are set before the base SetUp creates the device. The largest draw is 100 by
        // 190 from (7, 3), so it ends at column 106 and row 192, with a border left to check.
        width = 160;
        height = 200;
        SpriteDrawTest::SetUp();
    }
};

// Draws of many rows, narrow and wide, textured (soft ends, an opaque middle,
// transparent rows) and of a colour alone: every row is drawn, each pixel as
// one pixel's blend gives it.
TEST_F(TallSpriteDrawTest, EveryRowOfATallDrawIsBlended)
{
    struct Case {
        int w, h;
        uint32_t colour;
        bool textured;
    };
    const Case cases[] = {
        {13, 150, 0xFFFFFFFFu, true}, {13, 150, 0xCCFFFFFFu, true}, {100, 190, 0xFFFFFFFFu, true},
        {100, 190, 0x80FFFFFFu, true}, {21, 170, 0xC0406080u, false},
    };
    const uint32_t background = 0xFF406080u;
    static const uint32_t ends[] = {0, 1, 128, 254};
    auto texel = [](int w, UINT x, UINT y) {
        // Rows 4, 13, 22 and so on are fully transparent, so rows with nothing to draw lie between
        // rows that have something.
        if (x >= (UINT)w || y % 9 == 4)
            return 0u;
        uint32_t a = x < 4 ? ends[x] : x >= (UINT)w - 4 ? ends[w - 1 - x] : 255;
        return a << 24 | (x * 7 & 255) << 16 | (y & 255) << 8 | ((x ^ y) & 255);
    };
    const BlendSetup over = blendSetup(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " colour " << std::hex << c.colour);
        clear(background);
        const int x0 = 7, y0 = 3;
        IDirect3DTexture9* t = nullptr;
        if (c.textured) {
            t = makeTexture(128, 256, [&](UINT x, UINT y) { return texel(c.w, x, y); });
            RECT source{0, 0, c.w, c.h};
            D3DXMATRIX m = spriteMatrix((float)x0, (float)y0, (float)c.w, (float)c.h, 0, 1);
            ASSERT_EQ(sprite->DrawTransform(t, &source, &m, c.colour), D3D_OK);
        } else {
            struct ColourVertex {
                float x, y, z, rhw;
                DWORD colour;
            };
            // Vertices already in screen space have pixel centres at whole numbers, so the edges
            // sit half a pixel before. Left 6.5 and right 27.5 cover columns 7 to 27, the 21
            // wanted, and the same place a sprite at x0 would take.
            const float l = x0 - 0.5f, r = x0 + c.w - 0.5f, top = y0 - 0.5f, b = y0 + c.h - 0.5f;
            // The first three corners run clockwise on the screen, which the culling of
            // counterclockwise triangles keeps.
            const ColourVertex v[4] = {{l, top, 0, 1, c.colour}, {r, top, 0, 1, c.colour}, {l, b, 0, 1, c.colour},
                {r, b, 0, 1, c.colour}};
            device->SetTexture(0, nullptr);
            device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
            ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColourVertex)), D3D_OK);
        }
        std::vector<uint32_t> px = backBuffer();
        for (int y = -1; y < c.h + 1; ++y)
            for (int x = -1; x < c.w + 1; ++x) {
                uint32_t expected = background;
                if (x >= 0 && x < c.w && y >= 0 && y < c.h) {
                    // Without a texture the source counts as opaque white, so multiplying it by
                    // the colour leaves the colour itself.
                    uint32_t s = c.textured ? texel(c.w, (UINT)x, (UINT)y) : 0xFFFFFFFFu;
                    blendSpanWith(SpanIsa::Scalar, &expected, &s, 1, 0, c.colour, over);
                }
                // The OR sets alpha to 255, as the back buffer reads it.
                ASSERT_EQ(at(px, (UINT)(x0 + x), (UINT)(y0 + y)), expected | 0xFF000000u) << x << "," << y;
            }
        if (t)
            t->Release();
    }
}
