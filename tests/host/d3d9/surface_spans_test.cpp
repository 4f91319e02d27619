// A texture's row spans (its transparent and opaque runs, which speed drawing
// up) are scanned again only for the rows a lock covered. Whatever the locks,
// a draw must give the same pixels as a texture that holds the same texels
// and was scanned whole.
#include <string>
#include <vector>

#include "tests/host/d3d9/soft_device_fixture.h"

namespace {

const UINT TexW = 16;
const UINT TexH = 12;

// Empty rows, opaque rows, and rows of text-like coverage.
uint32_t startTexel(UINT x, UINT y)
{
    switch (y % 3) {
    case 0:
        return 0;
    case 1:
        return 0xFF204060u | x << 16;
    default:
        return (x % 4) * 0x40000000u | 0x00FF8000u;
    }
}

struct LockStep {
    bool whole;
    RECT rect;
    uint32_t colour; // written over the rectangle
    bool drawAfter;  // drawn (and so scanned) and compared before the next lock
};

struct SpanCase {
    const char* name;
    bool drawFirst;
    std::vector<LockStep> steps;
};

class SurfaceSpansTest : public SoftDeviceTest {
protected:
    void SetUp() override
    {
        SoftDeviceTest::SetUp();
        createDevice();
    }

    // The texture drawn at (4, 4) over a blue screen; the presented pixels.
    std::vector<uint32_t> draw(IDirect3DTexture9* t)
    {
        clear(0xFF0000FFu);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, 4, 4, 0);
        EXPECT_EQ(sprite->DrawTransform(t, nullptr, &m, 0xFFFFFFFF), D3D_OK);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return backBuffer();
    }
};

TEST_F(SurfaceSpansTest, DrawsAfterLocksMatchAWholeScan)
{
    const RECT all{0, 0, (LONG)TexW, (LONG)TexH};
    const SpanCase cases[] = {
        {"an empty and an opaque row made half transparent", true, {{false, {2, 3, 9, 5}, 0x80FF0000u, true}}},
        {"rows emptied and rows filled opaque", true,
            {{false, {0, 1, 16, 3}, 0x00000000u, false}, {false, {0, 6, 16, 7}, 0xFF00FF00u, true}}},
        {"two locks far apart before one draw", true,
            {{false, {5, 0, 6, 1}, 0xFFFFFFFFu, false}, {false, {10, 10, 12, 12}, 0x40FFFFFFu, true}}},
        {"a rectangle before any draw", false, {{false, {1, 4, 15, 8}, 0xFF808080u, true}}},
        {"the last row only, then a whole lock", true,
            {{false, {0, 11, 16, 12}, 0xFFFF00FFu, true}, {true, all, 0x20FF00FFu, true}}},
        {"every row through a rectangle lock", true, {{false, all, 0xFF123456u, true}}},
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> texels(TexW * TexH);
        for (UINT y = 0; y < TexH; ++y)
            for (UINT x = 0; x < TexW; ++x)
                texels[y * TexW + x] = startTexel(x, y);
        IDirect3DTexture9* t = makeTexture(TexW, TexH, startTexel);
        ASSERT_NE(t, nullptr);
        if (c.drawFirst)
            draw(t);
        for (const LockStep& step : c.steps) {
            D3DLOCKED_RECT locked;
            ASSERT_EQ(t->LockRect(0, &locked, step.whole ? nullptr : &step.rect, 0), D3D_OK);
            const RECT& r = step.rect;
            for (LONG y = r.top; y < r.bottom; ++y)
                for (LONG x = r.left; x < r.right; ++x) {
                    const LONG at = step.whole ? y * (LONG)TexW + x : (y - r.top) * (LONG)TexW + (x - r.left);
                    static_cast<uint32_t*>(locked.pBits)[at] = step.colour;
                    texels[y * TexW + x] = step.colour;
                }
            t->UnlockRect(0);
            if (!step.drawAfter)
                continue;
            const std::vector<uint32_t> got = draw(t);
            IDirect3DTexture9* fresh = makeTexture(TexW, TexH, [&](UINT x, UINT y) { return texels[y * TexW + x]; });
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(got, draw(fresh));
            fresh->Release();
        }
        t->Release();
    }
}

} // namespace
