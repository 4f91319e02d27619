// What a texture scan lets draws skip: a texture whose visible texels use
// much less than its rows is drawn from a packed copy of them, and one of a
// single texel value is blended as that value. Neither may change a pixel:
// every draw is compared with the same draw with the shortcut switched off.
#include <string>
#include <vector>

#include "tests/host/d3d9/soft_device_fixture.h"

namespace {

const UINT TexSize = 128;
// The visible texels of the sprite texture: 80 of its 128 columns.
const RECT Visible{24, 10, 104, 118};

// Every alpha, including transparent texels inside the rectangle, and
// transparent texels of a colour outside it, which a draw with blending off
// shows. Each edge of the rectangle holds a visible texel.
uint32_t spriteTexel(UINT x, UINT y)
{
    const uint32_t colour = (x * 7 + y * 3) << 16 ^ (x * y) << 8 ^ (x + 5 * y);
    if ((LONG)x < Visible.left || (LONG)x >= Visible.right || (LONG)y < Visible.top || (LONG)y >= Visible.bottom)
        return colour & 0x00FFFFFFu;
    static const uint32_t alphas[] = {0, 1, 128, 255, 255, 254, 0, 77};
    const bool edge = (LONG)x == Visible.left || (LONG)x == Visible.right - 1 || (LONG)y == Visible.top
        || (LONG)y == Visible.bottom - 1;
    return (edge ? 200u : alphas[(x / 3 + y) % 8]) << 24 | (colour & 0x00FFFFFFu);
}

// An opaque background that is not one colour, so that blends show.
uint32_t backgroundTexel(UINT x, UINT y) { return 0xFF000000u | (x * 5) << 16 | (y * 9 & 255) << 8 | ((x ^ y) & 255); }

enum class Blend { Replace, Over, Add, General };

struct Draw {
    const char* name;
    RECT source; // texels, may reach past the texture
    float scale;
    Blend blend;
    D3DCOLOR colour;
    bool magLinear;
    bool wrap;
};

class ScannedTexelsTest : public SoftDeviceTest {
protected:
    IDirect3DTexture9* background = nullptr;

    void SetUp() override
    {
        SoftDeviceTest::SetUp();
        // Every draw runs when made: the frame record would show a frame the
        // same as the last one without drawing it again.
        d3dTestSetImmediate(true);
        width = 180;
        height = 150;
        createDevice();
        background = makeTexture(256, 256, backgroundTexel);
    }

    void TearDown() override
    {
        if (background)
            background->Release();
        SoftDeviceTest::TearDown();
    }

    void setBlend(Blend blend)
    {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, blend != Blend::Replace);
        device->SetRenderState(D3DRS_SRCBLEND, blend == Blend::General ? D3DBLEND_DESTCOLOR : D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, blend == Blend::Add ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    }

    // The draw over the background at (6, 5), presented.
    std::vector<uint32_t> drawn(IDirect3DTexture9* t, const Draw& d)
    {
        clear(0xFF000000u);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        setBlend(Blend::Replace);
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        RECT all{0, 0, (LONG)width, (LONG)height};
        EXPECT_EQ(sprite->DrawTransform(background, &all, &m, 0xFFFFFFFF), D3D_OK);
        setBlend(d.blend);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, d.magLinear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
        const DWORD address = d.wrap ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, address);
        D3DXMATRIX scale, place;
        D3DXMatrixScaling(&scale, d.scale, d.scale, 1);
        D3DXMatrixTranslation(&place, 6, 5, 0);
        D3DXMatrixMultiply(&m, &scale, &place);
        EXPECT_EQ(sprite->DrawTransform(t, &d.source, &m, d.colour), D3D_OK);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        setBlend(Blend::Over);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        return backBuffer();
    }

    // Each draw with the shortcuts and without gives the same pixels.
    void expectSamePixels(IDirect3DTexture9* t, const std::vector<Draw>& draws)
    {
        for (const Draw& d : draws) {
            SCOPED_TRACE(d.name);
            d3dTestSetPackedTexels(false);
            d3dTestSetUniformTexels(false);
            const std::vector<uint32_t> plain = drawn(t, d);
            d3dTestSetPackedTexels(true);
            d3dTestSetUniformTexels(true);
            EXPECT_EQ(drawn(t, d), plain);
        }
    }

    // Writes `colour` over rect of level 0 through a lock of that rectangle.
    void relock(IDirect3DTexture9* t, RECT rect, uint32_t colour)
    {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(t->LockRect(0, &locked, &rect, 0), D3D_OK);
        for (LONG y = 0; y < rect.bottom - rect.top; ++y)
            for (LONG x = 0; x < rect.right - rect.left; ++x)
                static_cast<uint32_t*>(locked.pBits)[y * (locked.Pitch / 4) + x] = colour;
        ASSERT_EQ(t->UnlockRect(0), D3D_OK);
    }
};

bool sameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

const Draw SpriteDraws[] = {
    {"inside, unscaled, over", {30, 20, 90, 100}, 1, Blend::Over, 0xFFFFFFFF, false, false},
    {"the rectangle exactly, over, faded", Visible, 1, Blend::Over, 0x80FFFFFF, false, false},
    {"the rectangle exactly, add, tinted", Visible, 1, Blend::Add, 0xFF80C0FF, false, false},
    {"inside, replace (transparent texels shown)", {30, 20, 90, 100}, 1, Blend::Replace, 0xFFFFFFFF, false, false},
    {"inside, narrow, replace", {40, 20, 70, 110}, 1, Blend::Replace, 0xFFFFFFFF, false, false},
    {"narrow, down to the last row, replace", {40, 100, 70, 128}, 1, Blend::Replace, 0xFFFFFFFF, false, false},
    {"narrow, clamped past the last row, replace", {40, 100, 70, 129}, 1, Blend::Replace, 0xFFFFFFFF, false, false},
    {"narrow, clamped above the first row, replace", {40, -1, 70, 20}, 1, Blend::Replace, 0xFFFFFFFF, false, false},
    {"inside, general blend", {25, 11, 103, 117}, 1, Blend::General, 0xC0FFFFFF, false, false},
    {"one column left of it, over", {23, 10, 104, 118}, 1, Blend::Over, 0xFFFFFFFF, false, false},
    {"one column right of it, replace", {24, 10, 105, 118}, 1, Blend::Replace, 0xFFFFFFFF, false, false},
    {"one row below it, replace", {24, 10, 104, 119}, 1, Blend::Replace, 0xFFFFFFFF, false, false},
    {"the transparent margin, replace", {0, 0, 128, 128}, 1, Blend::Replace, 0xFFFFFFFF, false, false},
    {"clamped left of the texture, replace", {-8, 20, 50, 100}, 1, Blend::Replace, 0xFFFFFFFF, false, false},
    {"magnified twice, inside", {40, 30, 100, 90}, 2, Blend::Over, 0xFFFFFFFF, false, false},
    {"magnified twice, reaching past it", {90, 50, 110, 120}, 2, Blend::Replace, 0xFFFFFFFF, false, false},
    {"magnified, filtered, inside", {40, 30, 100, 90}, 1.5f, Blend::Over, 0xE0FFFFFF, true, false},
    {"magnified, filtered, taps past its edges", Visible, 1.25f, Blend::Replace, 0xFFFFFFFF, true, false},
    {"magnified, filtered, taps below it", {30, 38, 90, 118}, 1.25f, Blend::Replace, 0xFFFFFFFF, true, false},
    {"magnified, filtered, taps right of it", {64, 40, 104, 100}, 1.25f, Blend::Replace, 0xFFFFFFFF, true, false},
    {"minified, filtered", Visible, 0.5f, Blend::Over, 0xFFFFFFFF, false, false},
    {"minified, filtered, the whole texture", {0, 0, 128, 128}, 0.75f, Blend::Replace, 0xFFFFFFFF, false, false},
    {"wrapped, inside", {30, 20, 90, 100}, 1, Blend::Over, 0xFFFFFFFF, false, true},
    {"wrapped round the left edge", {-20, 10, 60, 118}, 1, Blend::Replace, 0xFFFFFFFF, false, true},
    {"wrapped round the top, magnified", {30, -10, 90, 50}, 2, Blend::Replace, 0xFFFFFFFF, false, true},
    {"wrapped round the bottom to rows inside", {30, 100, 90, 160}, 1, Blend::Replace, 0xFFFFFFFF, false, true},
};

// A sprite texture whose visible texels fill 80 of its 128 columns gets a
// packed copy of them; every draw, inside it, touching its edges and reaching
// past it, gives the pixels of the texture itself.
TEST_F(ScannedTexelsTest, DrawsFromAPackedCopyGiveTheTexturesPixels)
{
    IDirect3DTexture9* t = makeTexture(TexSize, TexSize, spriteTexel);
    ASSERT_NE(t, nullptr);
    RECT packed{};
    ASSERT_TRUE(d3dTestPackedRect(t, &packed));
    EXPECT_TRUE(sameRect(packed, Visible));
    expectSamePixels(t, std::vector<Draw>(std::begin(SpriteDraws), std::end(SpriteDraws)));
    t->Release();
}

struct Relock {
    const char* name;
    RECT rect;
    uint32_t colour;
    bool copied; // the copy is still worth having
    RECT packed; // what it then holds
};

// Locks written after draws change the copy: it is not read until draws
// bring it up to date, then rows of the same rectangle are copied again, a
// wider one is copied whole, and a copy that no longer pays is dropped. Each
// state is drawn and compared.
TEST_F(ScannedTexelsTest, RelocksKeepThePackedCopyTrue)
{
    const Relock relocks[] = {
        {"rows inside the rectangle", {30, 40, 70, 52}, 0xC0123456u, true, Visible},
        {"its top row emptied", {24, 10, 104, 11}, 0x00ABCDEFu, true, {24, 11, 104, 118}},
        {"a texel right of it: wider", {110, 60, 111, 61}, 0xFF00FF00u, true, {24, 11, 111, 118}},
        {"a row below it: taller", {40, 120, 60, 121}, 0x80FF0000u, true, {24, 11, 111, 121}},
        {"a texel near the left edge: too wide to pay", {2, 5, 3, 6}, 0xFFFFFFFFu, false, {}},
        {"everything emptied", {0, 0, 128, 128}, 0x00000000u, false, {}},
        {"a narrow block again", {50, 50, 70, 90}, 0xFF808080u, true, {50, 50, 70, 90}},
    };
    const std::vector<Draw> draws = {
        {"inside", {30, 20, 90, 100}, 1, Blend::Over, 0xFFFFFFFF, false, false},
        {"the first rectangle, replace", Visible, 1, Blend::Replace, 0xFFFFFFFF, false, false},
        {"the widened rectangle, faded", {24, 11, 111, 121}, 1, Blend::Over, 0x80FFFFFF, false, false},
        {"magnified", {45, 45, 75, 95}, 2, Blend::Over, 0xFFFFFFFF, false, false},
    };
    IDirect3DTexture9* t = makeTexture(TexSize, TexSize, spriteTexel);
    ASSERT_NE(t, nullptr);
    expectSamePixels(t, draws);
    for (const Relock& r : relocks) {
        SCOPED_TRACE(r.name);
        relock(t, r.rect, r.colour);
        // The draws first find the copy out of date, then bring it up to date.
        expectSamePixels(t, draws);
        RECT packed{};
        ASSERT_EQ(d3dTestPackedRect(t, &packed), r.copied);
        if (r.copied) {
            EXPECT_TRUE(sameRect(packed, r.packed));
        }
        expectSamePixels(t, draws);
    }
    t->Release();
}

// Where a copy would not pay, none is made: a level under 64 KB, visible
// texels over three quarters of the row, or none at all.
TEST_F(ScannedTexelsTest, CopiesAreMadeOnlyWhereTheyPay)
{
    struct Size {
        const char* name;
        UINT width;
        UINT height;
        RECT visible;
        bool copied;
    };
    const Size sizes[] = {
        {"128 x 128, 96 columns of 128", 128, 128, {0, 0, 96, 128}, true},
        {"128 x 128, 97 columns of 128", 128, 128, {16, 0, 113, 128}, false},
        {"128 x 64, under 64 KB", 128, 64, {0, 0, 40, 64}, false},
        {"256 x 64, a corner", 256, 64, {200, 60, 256, 64}, true},
        {"256 x 256, nothing visible", 256, 256, {0, 0, 0, 0}, false},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.name);
        IDirect3DTexture9* t = makeTexture(s.width, s.height, [&](UINT x, UINT y) {
            const bool in = (LONG)x >= s.visible.left && (LONG)x < s.visible.right && (LONG)y >= s.visible.top
                && (LONG)y < s.visible.bottom;
            return in ? 0xFF406080u : 0x00406080u;
        });
        ASSERT_NE(t, nullptr);
        RECT packed{};
        EXPECT_EQ(d3dTestPackedRect(t, &packed), s.copied);
        if (s.copied) {
            EXPECT_TRUE(sameRect(packed, s.visible));
        }
        t->Release();
    }
}

// A texture of one texel value everywhere is blended as that value: every
// blend, opacity, tint, filter and addressing gives the texture's pixels, and
// a relock that breaks the single value (or keeps it) is seen.
TEST_F(ScannedTexelsTest, ATextureOfOneValueGivesTheTexturesPixels)
{
    const uint32_t values[] = {0xFF3060C0u, 0x80C03060u, 0x01FFFFFFu, 0x00FFFFFFu};
    const std::vector<Draw> draws = {
        {"over", {0, 0, 128, 128}, 1, Blend::Over, 0xFFFFFFFF, false, false},
        {"over, faded", {0, 0, 128, 128}, 1, Blend::Over, 0xCCFFFFFF, false, false},
        {"over, tinted", {10, 10, 90, 70}, 1, Blend::Over, 0x807F3F1F, false, false},
        {"add", {0, 0, 128, 128}, 1, Blend::Add, 0xC0FFFFFF, false, false},
        {"replace, tinted", {0, 0, 128, 128}, 1, Blend::Replace, 0xFF80C0FF, false, false},
        {"general", {0, 0, 128, 128}, 1, Blend::General, 0xFFFFFFFF, false, false},
        {"magnified, filtered", {10, 10, 60, 60}, 1.5f, Blend::Over, 0xFFFFFFFF, true, false},
        {"minified, filtered", {0, 0, 128, 128}, 0.5f, Blend::Over, 0xA0FFFFFF, false, false},
        {"wrapped, magnified", {-40, -40, 40, 40}, 2, Blend::Over, 0xFFFFFFFF, false, true},
        {"clamped past the texture", {-20, -20, 150, 150}, 1, Blend::Add, 0xFFFFFFFF, false, false},
    };
    struct Step {
        const char* name;
        RECT rect;
        bool sameValue; // written with the texture's value, else with another
    };
    const Step steps[] = {
        {"filled", {0, 0, 128, 128}, true},
        {"a row rewritten with the same value", {0, 50, 128, 51}, true},
        {"a row given another value", {0, 60, 128, 61}, false},
        {"filled once more", {0, 0, 128, 128}, true},
        {"one texel changed", {127, 127, 128, 128}, false},
        {"that texel's row given the value again", {0, 127, 128, 128}, true},
        {"filled again", {0, 0, 128, 128}, true},
    };
    for (uint32_t value : values) {
        SCOPED_TRACE(testing::Message() << std::hex << value);
        IDirect3DTexture9* t = makeTexture(TexSize, TexSize, [&](UINT, UINT) { return value; });
        ASSERT_NE(t, nullptr);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            relock(t, step.rect, step.sameValue ? value : value ^ 0x40102030u);
            expectSamePixels(t, draws);
        }
        t->Release();
    }
}

} // namespace
