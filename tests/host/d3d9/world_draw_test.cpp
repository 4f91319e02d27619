// World-mode quads as the engine draws them: DrawPrimitiveUP of a textured
// strip under the engine's camera, with back-face culling.
#include "tests/host/d3d9/soft_device_fixture.h"

namespace {

// Draws textured quads through the world, view and projection transforms and checks the pixels
// that reach the back buffer. SetUp places the camera, clears to opaque black and opens a scene
// that stays open until TearDown, so the tests draw and read back inside it. drawQuad builds the
// world matrix and submits a strip of four vertices; countNot and at then inspect the result.
struct WorldVertex {
    float x, y, z;
    DWORD colour;
    float u, v;
};

const float degrees = 0.017453292f;

class WorldDrawTest : public SoftDeviceTest {
protected:
    void SetUp() override
    {
        SoftDeviceTest::SetUp();
        width = 200;
        height = 150;
        createDevice();
        // The eye is about 0.181 from the origin. A 45 degree view there is 2 * 0.181 * tan 22.5 =
        // 0.15 high, which over 150 pixels is 0.001 a pixel, the scale drawQuad uses. Changing the
        // size or the angle breaks that match.
        D3DXVECTOR3 eye(0, 0, width * 0.00090514123f), at(0, 0, 0), up(0, 1, 0);
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 45 * degrees, (float)width / height, 0.1f, 1000.0f);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        clear(0xFF000000);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
    }

    void TearDown() override
    {
        device->EndScene();
        SoftDeviceTest::TearDown();
    }

    // A w x h pixel quad turned about its centre, drawn at the screen centre.
    void drawQuad(IDirect3DTexture9* texture, float w, float h, float angleY)
    {
        float px = w / 2, py = h / 2;
        WorldVertex v[4] = {
            {px, h - py, 0, 0xFFFFFFFF, 1, 1},
            {px - w, h - py, 0, 0xFFFFFFFF, 0, 1},
            {px, -py, 0, 0xFFFFFFFF, 1, 0},
            {px - w, -py, 0, 0xFFFFFFFF, 0, 0},
        };
        D3DXMATRIX world, step;
        D3DXMatrixScaling(&world, 0.001f, 0.001f, 0.001f);
        // Vectors are rows, so the scale applies first, then the turns about Z, Y and X. The
        // camera looks along -z, which puts +x on the left; the half turn about Z sets both x and
        // y right on the screen. step is reused, so each product must be taken before the next
        // rotation overwrites it.
        world = world * *D3DXMatrixRotationZ(&step, 180 * degrees);
        world = world * *D3DXMatrixRotationY(&step, (360 - angleY) * degrees);
        world = world * *D3DXMatrixRotationX(&step, 360 * degrees);
        device->SetTexture(0, texture);
        device->SetTransform(D3DTS_WORLD, &world);
        // The flags must match WorldVertex in order and size: 12 bytes of position, 4 of colour
        // and 8 of texture coordinates.
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(WorldVertex)), D3D_OK);
    }

    int countNot(uint32_t background)
    {
        int n = 0;
        for (uint32_t p : backBuffer())
            n += p != background;
        return n;
    }
};

TEST_F(WorldDrawTest, FacingQuadShowsTheTextureUnmirroredAtAboutOnePixelPerUnit)
{
    IDirect3DTexture9* t = makeTexture(32, 32, [](UINT x, UINT) { return x < 16 ? 0xFFFF0000u : 0xFF0000FFu; });
    drawQuad(t, 40, 20, 0);
    std::vector<uint32_t> px = backBuffer();
    // The quad spans x from 80 to 120, so 90 lies in the red left half and 110 in the blue right
    // half; a mirrored quad would swap them.
    EXPECT_EQ(at(px, 90, 75), 0xFFFF0000u);
    EXPECT_EQ(at(px, 110, 75), 0xFF0000FFu);
    int drawn = countNot(0xFF000000);
    // Its edges fall on pixel centres, so rounding may add or drop a row or column.
    EXPECT_GE(drawn, 39 * 19);
    EXPECT_LE(drawn, 41 * 21);
    t->Release();
}

TEST_F(WorldDrawTest, QuadTurnedHalfWayAboutYIsCulled)
{
    IDirect3DTexture9* t = makeTexture(4, 4, [](UINT, UINT) { return 0xFFFFFFFFu; });
    drawQuad(t, 40, 20, 180);
    EXPECT_EQ(countNot(0xFF000000), 0);
    // The same quad shows once culling is off, so the empty screen before was due to its facing
    // and not to a misplaced quad.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    drawQuad(t, 40, 20, 180);
    EXPECT_EQ(at(backBuffer(), 100, 75), 0xFFFFFFFFu);
    t->Release();
}

TEST_F(WorldDrawTest, QuadTurnedAboutYGetsNarrowerInPerspective)
{
    IDirect3DTexture9* t = makeTexture(32, 32, [](UINT x, UINT) { return x < 16 ? 0xFFFF0000u : 0xFF0000FFu; });
    drawQuad(t, 80, 40, 60);
    std::vector<uint32_t> px = backBuffer();
    // If nothing is drawn, these starting values give a width of -200, which fails the check
    // below.
    int left = (int)width, right = -1, red = 0, blue = 0;
    for (UINT x = 0; x < width; ++x)
        if (at(px, x, 75) != 0xFF000000u) {
            left = std::min(left, (int)x);
            right = std::max(right, (int)x);
            red += at(px, x, 75) == 0xFFFF0000u;
            blue += at(px, x, 75) == 0xFF0000FFu;
        }
    // cos 60 halves the width; the nearer half looks wider than the farther.
    EXPECT_NEAR(right - left + 1, 40, 4);
    EXPECT_NE(red, blue);
    // Only pure red and blue are counted, so a few blended or edge pixels are allowed for.
    EXPECT_GT(red + blue, 36);
    t->Release();
}

TEST_F(WorldDrawTest, BadVertexFormatsAndCountsAreRefused)
{
    WorldVertex v[4] = {};
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    // Each call has one thing wrong: a stride of 12 where a vertex takes 24 bytes, no primitives,
    // no vertices, and last a format without the position, colour and texture flags.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, 12), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, v, sizeof(WorldVertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, nullptr, sizeof(WorldVertex)), D3DERR_INVALIDCALL);
    device->SetFVF(0x1000);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(WorldVertex)), D3DERR_INVALIDCALL);
}

} // namespace
