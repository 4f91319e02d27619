// Copies between surfaces give every pixel as the source's format keeps it,
// at the right place, and nothing outside the destination rectangle.
#include <cstdint>
#include <vector>

#include "tests/host/d3d9/soft_device_fixture.h"

namespace {

// Each test sends pixels through the device's copy calls and compares what is read from the two
// ends. The first takes a pattern along a chain: system memory to video memory, then into a larger
// 32-bit target at a second offset, then back to system memory. The second copies a drawn back
// buffer into a target, once for each desktop format. Both begin with `createDevice`, and the
// second takes the device down again before the next format can start.
class DeviceCopyTest : public SoftDeviceTest {
protected:
    // A system-memory surface of `format` holding values of every bit pattern.
    IDirect3DSurface9* patterned(D3DFORMAT format, UINT w, UINT h)
    {
        // The caller owns the returned surface and releases it.
        IDirect3DSurface9* s = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(w, h, format, D3DPOOL_SYSTEMMEM, &s, nullptr), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(s->LockRect(&locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                // The multiplier is odd, so different sums in the brackets give different 32-bit
                // values, and on a 37 x 19 surface no two pixels share a sum. The 16-bit format
                // keeps the upper half: at (0, 0) the value is 0x538453D7 and the pixel 0x5384.
                const uint32_t v = (x * 73 + y * 1031 + 7) * 2654435761u;
                uint8_t* row = (uint8_t*)locked.pBits + y * locked.Pitch;
                if (format == D3DFMT_R5G6B5)
                    ((uint16_t*)row)[x] = (uint16_t)(v >> 16);
                else
                    ((uint32_t*)row)[x] = v;
            }
        s->UnlockRect();
        return s;
    }

    // A 32-bit render target's surface, cleared to 0; `texture` holds it.
    IDirect3DSurface9* targetLevel(UINT w, UINT h, IDirect3DTexture9*& texture)
    {
        // No clear follows, so the zeros expected around a copy come from the creation itself. The
        // caller gets two references, the texture and its level, and releases both.
        EXPECT_EQ(device->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                      nullptr),
            D3D_OK);
        IDirect3DSurface9* level = nullptr;
        EXPECT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
        return level;
    }
};

TEST_F(DeviceCopyTest, CopiesKeepThePixelsOfTheSourceFormat)
{
    createDevice();
    const UINT w = 37, h = 19;
    const struct {
        D3DFORMAT format;
        RECT from; // of the source
        POINT at; // in the target of the same size
    } cases[] = {
        {D3DFMT_A8R8G8B8, {0, 0, 37, 19}, {0, 0}},
        {D3DFMT_A8R8G8B8, {3, 2, 36, 17}, {2, 3}},
        {D3DFMT_X8R8G8B8, {0, 0, 37, 19}, {0, 0}},
        {D3DFMT_X8R8G8B8, {1, 4, 32, 19}, {5, 1}}, // 31 wide: a vector's tail
        {D3DFMT_X8R8G8B8, {36, 0, 37, 19}, {5, 0}}, // one column
        {D3DFMT_R5G6B5, {0, 0, 37, 19}, {0, 0}},
        {D3DFMT_R5G6B5, {2, 5, 19, 6}, {20, 18}}, // one row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " from " << c.from.left << "," << c.from.top);
        IDirect3DSurface9* source = patterned(c.format, w, h);
        const std::vector<uint32_t> stored = d3dTestSurfacePixels(source);
        // Into video memory of the same format, then into a 32-bit target.
        IDirect3DSurface9* middle = nullptr;
        ASSERT_EQ(device->CreateOffscreenPlainSurface(w, h, c.format, D3DPOOL_DEFAULT, &middle, nullptr), D3D_OK);
        ASSERT_EQ(device->UpdateSurface(source, &c.from, middle, &c.at), D3D_OK);
        IDirect3DTexture9* target = nullptr;
        IDirect3DSurface9* level = targetLevel(64, 32, target);
        ASSERT_NE(level, nullptr);
        const LONG cw = c.from.right - c.from.left, ch = c.from.bottom - c.from.top;
        const RECT placed = {c.at.x, c.at.y, c.at.x + cw, c.at.y + ch};
        // The second offset makes a mix-up of source and destination positions visible. The case
        // placed at (2, 3) with 33 x 15 pixels lands on 22..55 x 9..24; the largest case ends at
        // 57 x 25, within the 64 x 32 target.
        const RECT shifted = {placed.left + 20, placed.top + 6, placed.right + 20, placed.bottom + 6};
        ASSERT_EQ(device->StretchRect(middle, &placed, level, &shifted, D3DTEXF_POINT), D3D_OK);

        const std::vector<uint32_t> inMiddle = d3dTestSurfacePixels(middle);
        const std::vector<uint32_t> inTarget = d3dTestSurfacePixels(level);
        int wrong = 0;
        for (LONG y = 0; y < 32; ++y)
            for (LONG x = 0; x < 64; ++x) {
                const bool inside = x >= shifted.left && x < shifted.right && y >= shifted.top && y < shifted.bottom;
                // The index is worked out only inside the rectangle, where its differences cannot
                // be negative. For the case from (3, 2), target pixel (22, 9) wants stored[2 * 37
                // + 3]. Formats without alpha must arrive opaque, whatever their unused byte held.
                const uint32_t want = inside
                    ? stored[(size_t)(c.from.top + y - shifted.top) * w + (size_t)(c.from.left + x - shifted.left)]
                          | (c.format == D3DFMT_A8R8G8B8 ? 0u : 0xFF000000u)
                    : 0u;
                wrong += inTarget[(size_t)y * 64 + x] != want;
            }
        EXPECT_EQ(wrong, 0);
        // Source and middle share a format and are read by the same function, so they must match
        // without any change to alpha.
        for (LONG y = 0; y < ch; ++y)
            for (LONG x = 0; x < cw; ++x)
                ASSERT_EQ(inMiddle[(size_t)(c.at.y + y) * w + (size_t)(c.at.x + x)],
                    stored[(size_t)(c.from.top + y) * w + (size_t)(c.from.left + x)]);

        // Read back whole into system memory: the target's pixels as they are.
        IDirect3DSurface9* back = nullptr;
        // GetRenderTargetData neither scales nor converts, so this surface repeats the target's
        // size and format.
        ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &back, nullptr),
            D3D_OK);
        ASSERT_EQ(device->GetRenderTargetData(level, back), D3D_OK);
        EXPECT_EQ(d3dTestSurfacePixels(back), inTarget);
        back->Release();
        level->Release();
        target->Release();
        middle->Release();
        source->Release();
    }
}

// Drawn pixels of a back buffer whose format keeps less than they hold
// (alpha, low bits) are captured as that format keeps them.
TEST_F(DeviceCopyTest, ABackBufferIsCapturedAsItsFormatKeepsIt)
{
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A8R8G8B8}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        // The mode has to be set before the device exists, because the back buffer takes its
        // format from the desktop at creation.
        d3dTestSetDesktopMode(1024, 768, format);
        createDevice();
        for (DWORD i = 0; i < 9; ++i) {
            const D3DRECT r = {(LONG)(i * 7), (LONG)(i * 5), (LONG)(i * 7 + 13), (LONG)(i * 5 + 9)};
            // Alpha runs through 0x00, 0x3F, 0x7E and 0xBD, while the colour grows to at most
            // 0xA3D70F and so never carries into alpha. The second rectangle gets 0x3F2468AE, for
            // example. Neighbouring rectangles overlap by 6 x 4 pixels, with the later one on top.
            ASSERT_EQ(device->Clear(1, &r, D3DCLEAR_TARGET, 0x3F000000u * (i % 4) + 0x123457u * (i + 1), 0, 0), D3D_OK);
        }
        IDirect3DSurface9* back = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        IDirect3DTexture9* target = nullptr;
        IDirect3DSurface9* level = targetLevel(64, 64, target);
        ASSERT_NE(level, nullptr);
        // Both rectangles are 57 x 43, so nothing is scaled and pixels can be compared one to one.
        const RECT from = {3, 1, 60, 44}, to = {5, 9, 62, 52};
        ASSERT_EQ(device->StretchRect(back, &from, level, &to, D3DTEXF_POINT), D3D_OK);
        const std::vector<uint32_t> shown = d3dTestSurfacePixels(back);
        const std::vector<uint32_t> copied = d3dTestSurfacePixels(level);
        int wrong = 0;
        for (LONG y = to.top; y < to.bottom; ++y)
            for (LONG x = to.left; x < to.right; ++x)
                wrong += copied[(size_t)y * 64 + x]
                    != shown[(size_t)(y - to.top + from.top) * width + (size_t)(x - to.left + from.left)];
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(copied[(size_t)to.top * 64 + to.left - 1], 0u) << "left of the copy";
        level->Release();
        target->Release();
        back->Release();
        // The loop calls `createDevice` again, so the fixture's objects are released and their
        // pointers cleared here, the sprite before the device it draws with.
        sprite->Release();
        sprite = nullptr;
        device->Release();
        device = nullptr;
        direct3d->Release();
        direct3d = nullptr;
    }
}

} // namespace
