// Draws that blend over what a clear or a copy just wrote, and draws from a
// target that clears and opaque draws wrote: frames on the recording device
// show exactly the pixels of the device that runs every call at once and
// reads every texel, whatever comes between and whatever part of the frame
// runs again; what is known of a target's pixels is always true.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "host/d3d9/soft_objects.h"
#include "tests/host/d3d9/small_screen_fixture.h"
#include "tests/support/recording_window.h"

namespace {

constexpr int frameCount = 6;

enum class Under {
    ClearWhole, // a half-transparent picture stretched, filtered, over the whole cleared screen
    ClearInPart, // a picture with transparent rows moving across the cleared screen
    AddOverClear, // the same, added
    ManyOverOneClear, // pictures blended side by side over one clear, the larger moving
    Flash, // a one-texel flash (opacity 0 to 255) over a cleared target, the target blended over the screen
    CopyAtOffset, // pixels copied into a target at an offset, a picture blended over them
    OpaqueDrawAtOffset, // an opaque picture drawn texel for pixel at an offset, a faded picture over it
    OpaqueDrawFiltered, // the same half a texel off, filtered: each pixel mixes texels
    Zoom, // the old screen drawn whole, the new one scaled and faded over its middle
    ReadBackBetween, // the target read back between its clear and the blend
    SourceWrittenBetween, // the copy's source cleared in part between the copy and the blend
    SecondWriterBetween, // another picture drawn between the clear and the blend, overlapping it
    ReRunClipped, // a still picture over the clear, a mark moving over it: only around the mark runs again
    ClearedTarget, // part of a target cleared, zoomed and faded over the screen, reading past the part at times
    ClearedAfterUse, // a target drawn from, then cleared and drawn from again in the same frame
    DrawnIntoAfterClear, // a cleared target drawn from, then a picture drawn into it and the target drawn again
    OpaqueScene, // an opaque picture over a target's opaque clear, the target zoomed and faded over the screen
    SoftEdgedScene, // the same with a half-transparent picture over the opaque one
    AddedScene, // the same with a picture added
    OverABorderedPicture, // a picture with a clear border over the clear, a faded one over its corner
};

struct Story {
    Under under;
    const char* name;
};

struct Played {
    std::vector<std::vector<uint32_t>> frames;
    std::vector<std::vector<uint32_t>> readBacks;
    std::vector<RECT> changes;
};

class FrameUnderTest : public SmallScreenFixture, public testing::WithParamInterface<Story> {
protected:
    IDirect3DTexture9* picture = nullptr; // every alpha, rows of alpha 0
    IDirect3DTexture9* opaque = nullptr; // 48 x 40, opaque
    IDirect3DTexture9* white = nullptr; // one texel
    IDirect3DTexture9* bordered = nullptr; // 24 x 20, opaque inside a border of alpha 0
    IDirect3DTexture9* target = nullptr; // a render target larger than the screen
    IDirect3DSurface9* targetSurface = nullptr;
    IDirect3DTexture9* other = nullptr; // a second render target
    IDirect3DSurface9* otherSurface = nullptr;
    IDirect3DSurface9* staging = nullptr; // system memory

    IDirect3DTexture9* texture(UINT w, UINT h, bool opaqueTexels, bool border = false)
    {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
        uint32_t* p = (uint32_t*)locked.pBits;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                const uint32_t v = (x * 37 + y * 91 + w) * 2654435761u;
                const bool edge = border && (x == 0 || y == 0 || x == w - 1 || y == h - 1);
                const uint32_t alpha = edge ? 0 : opaqueTexels ? 0xFF : y % 4 == 0 ? 0 : x % 5 == 0 ? 0xFF : (v >> 24);
                p[y * w + x] = (v & 0x00FFFFFF) | alpha << 24;
            }
        t->UnlockRect(0);
        return t;
    }

    void renderTarget(IDirect3DTexture9*& t, IDirect3DSurface9*& s)
    {
        ASSERT_EQ(device->CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t, nullptr),
            D3D_OK);
        ASSERT_EQ(t->GetSurfaceLevel(0, &s), D3D_OK);
    }

    void makeStaging()
    {
        ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &staging, nullptr),
            D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(staging->LockRect(&locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                ((uint32_t*)((uint8_t*)locked.pBits + y * locked.Pitch))[x] = (uint32_t)(x * 2246822519u + y * 77)
                    | (x % 7 == 0 ? 0xFF000000u : 0x60000000u);
        staging->UnlockRect();
    }

    // A quad through the vertex path: screen [left, right) x [top, bottom)
    // (pixel centres on whole numbers), texture coordinates u0..u1 x v0..v1.
    void drawQuad(IDirect3DTexture9* t, float left, float top, float right, float bottom, D3DCOLOR colour, float u0,
        float v0, float u1, float v1)
    {
        left -= 0.5f, top -= 0.5f, right -= 0.5f, bottom -= 0.5f;
        TexturedVertex v[4] = {{left, top, 0, 1, colour, u0, v0}, {right, top, 0, 1, colour, u1, v0},
            {left, bottom, 0, 1, colour, u0, v1}, {right, bottom, 0, 1, colour, u1, v1}};
        device->SetTexture(0, t);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexturedVertex)), D3D_OK);
        device->SetTexture(0, nullptr);
    }

    void drawSprite(IDirect3DTexture9* t, RECT source, float x, float y, D3DCOLOR colour = 0xFFFFFFFF)
    {
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, x, y, 0);
        EXPECT_EQ(sprite->DrawTransform(t, &source, &m, colour), D3D_OK);
        sprite->End();
    }

    void clear(D3DCOLOR colour) { ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 0, 0), D3D_OK); }

    void into(IDirect3DSurface9* s) { ASSERT_EQ(device->SetRenderTarget(0, s), D3D_OK); }

    // The target through system memory.
    std::vector<uint32_t> readBack(IDirect3DSurface9* s)
    {
        std::vector<uint32_t> out;
        IDirect3DSurface9* copy = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
            D3D_OK);
        EXPECT_EQ(device->GetRenderTargetData(s, copy), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        out.insert(out.end(), (uint32_t*)locked.pBits, (uint32_t*)locked.pBits + 64 * 32);
        copy->UnlockRect();
        copy->Release();
        return out;
    }

    // The target shown whole on the cleared screen, blended (its alpha is
    // below 255 in places).
    void showTarget(D3DCOLOR screen)
    {
        into(backBuffer());
        clear(screen);
        drawSprite(target, {0, 0, (LONG)screenWidth, (LONG)screenHeight}, 0, 0);
    }

    void playFrame(Under under, int k, HWND window, Played& out)
    {
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        drawFrame(under, k, out);
        into(backBuffer());
        ASSERT_EQ(device->EndScene(), D3D_OK);
        present(window, out.frames, out.changes);
    }

    void drawFrame(Under under, int k, Played& out)
    {
        const D3DCOLOR changing = 0xFF000000u | (uint32_t)(0x102030 + k * 0x0A0B0C);
        const float moving = (float)(k % 3);
        switch (under) {
        case Under::ClearWhole:
            clear(changing);
            device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            drawQuad(picture, 0, 0, (float)screenWidth, (float)screenHeight, 0x80FFFFFFu + (uint32_t)k * 0x11000000u,
                0, 0, 1, 1);
            device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
            break;
        case Under::ClearInPart:
        case Under::AddOverClear:
            clear(0xFF405060);
            if (under == Under::AddOverClear)
                device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
            drawQuad(picture, 4 + moving, 3, 36 + moving, 19, 0xFFFFFFFF, 0, 0, 1, 1);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            break;
        case Under::ManyOverOneClear:
            clear(changing);
            drawSprite(picture, {0, 0, 6, 12}, 1, 2, 0xE0FFFFFF);
            drawSprite(picture, {0, 0, 24, 14}, 9 + moving, 3);
            drawSprite(picture, {4, 0, 12, 8}, 30, 18);
            break;
        case Under::Flash: {
            const uint32_t alphas[frameCount] = {0x00, 0x40, 0x80, 0xFF, 0x20, 0x00};
            into(targetSurface);
            clear(changing);
            drawQuad(white, 0, 0, 64, 32, alphas[k] << 24 | 0xFFFFFF, 0, 0, 1, 1);
            showTarget(0xFF000000);
            break;
        }
        case Under::CopyAtOffset:
        case Under::SourceWrittenBetween: {
            into(targetSurface);
            clear(0x00000000);
            const RECT from = {(LONG)k, 1, (LONG)k + 30, 21};
            if (under == Under::CopyAtOffset) {
                POINT at = {4, 3};
                ASSERT_EQ(device->UpdateSurface(staging, &from, targetSurface, &at), D3D_OK);
            } else {
                into(otherSurface);
                clear(changing);
                drawSprite(picture, {0, 0, 32, 16}, 2, 2);
                const RECT to = {4, 3, 34, 23};
                ASSERT_EQ(device->StretchRect(otherSurface, &from, targetSurface, &to, D3DTEXF_POINT), D3D_OK);
                const D3DRECT part = {8, 4, 20, 12};
                ASSERT_EQ(device->Clear(1, &part, D3DCLEAR_TARGET, 0x80FF0000, 0, 0), D3D_OK);
                into(targetSurface);
            }
            drawSprite(picture, {0, 0, 16, 16}, 6 + moving, 5, 0xC0FFFFFF);
            showTarget(changing);
            break;
        }
        case Under::OpaqueDrawAtOffset:
            clear(changing);
            // Pixel (x, y) takes texel (x + 5, y + 3).
            drawQuad(opaque, 0, 0, (float)screenWidth, (float)screenHeight, 0xFFFFFFFF, 5.0f / 48, 3.0f / 40,
                45.0f / 48, 33.0f / 40);
            drawSprite(picture, {0, 0, 32, 16}, 4 + moving, 6, 0xA0FFFFFF);
            break;
        case Under::OpaqueDrawFiltered:
            clear(changing);
            device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            drawQuad(opaque, 0.5f, 0.5f, (float)screenWidth + 0.5f, (float)screenHeight + 0.5f, 0xFFFFFFFF, 5.0f / 48,
                3.0f / 40, 45.0f / 48, 33.0f / 40);
            device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
            drawSprite(picture, {0, 0, 32, 16}, 4 + moving, 6, 0xA0FFFFFF);
            break;
        case Under::Zoom: {
            into(targetSurface);
            clear(changing);
            drawSprite(picture, {0, 0, 16, 16}, 3 + moving, 4);
            into(backBuffer());
            clear(0xFF000000);
            drawQuad(opaque, 0, 0, (float)screenWidth, (float)screenHeight, 0xFFFFFFFF, 0, 0, 40.0f / 48, 30.0f / 40);
            const float inset = 10.0f - 2.0f * (float)k;
            drawQuad(target, inset, inset * 0.75f, (float)screenWidth - inset, (float)screenHeight - inset * 0.75f,
                (0x30u + 0x28u * (uint32_t)k) << 24 | 0xFFFFFF, 0, 0, 40.0f / 64, 30.0f / 32);
            break;
        }
        case Under::ReadBackBetween:
            into(targetSurface);
            clear(changing);
            out.readBacks.push_back(readBack(targetSurface));
            drawSprite(picture, {0, 0, 32, 16}, 2 + moving, 3, 0xD0FFFFFF);
            showTarget(0xFF203040);
            break;
        case Under::SecondWriterBetween:
            into(targetSurface);
            clear(changing);
            drawSprite(picture, {0, 4, 16, 12}, 12 + moving, 10);
            drawSprite(picture, {0, 0, 32, 16}, 2, 3, 0xD0FFFFFF);
            showTarget(0xFF203040);
            break;
        case Under::ReRunClipped:
            clear(0xFF405060);
            drawQuad(picture, 6, 6, 38, 22, 0xC0FFFFFF, 0, 0, 1, 1);
            drawSprite(picture, {0, 1, 6, 4}, 8 + moving, 12);
            break;
        case Under::ClearedTarget: {
            into(targetSurface);
            if (k == 0) {
                clear(0x80402010);
                drawSprite(picture, {0, 0, 32, 16}, 36, 12);
            }
            const D3DRECT part = {0, 0, 40, 30};
            ASSERT_EQ(device->Clear(1, &part, D3DCLEAR_TARGET, changing - 0x30000000u, 0, 0), D3D_OK);
            into(backBuffer());
            clear(0xFF000000);
            drawQuad(opaque, 0, 0, (float)screenWidth, (float)screenHeight, 0xFFFFFFFF, 0, 0, 40.0f / 48, 30.0f / 40);
            const float inset = 8.0f - 1.5f * (float)k;
            drawQuad(target, inset, inset * 0.75f, (float)screenWidth - inset, (float)screenHeight - inset * 0.75f,
                (0x40u + 0x20u * (uint32_t)k) << 24 | 0xFFFFFF, 0, 0, (k % 2 ? 44.0f : 40.0f) / 64, 30.0f / 32);
            break;
        }
        case Under::ClearedAfterUse:
        case Under::DrawnIntoAfterClear: {
            into(targetSurface);
            if (under == Under::ClearedAfterUse)
                drawSprite(picture, {0, 0, 32, 16}, 3 + moving, 4);
            else
                clear(changing);
            into(backBuffer());
            clear(0xFF203040);
            drawQuad(target, 2, 2, 30, 22, 0xC0FFFFFF, 0, 0, 40.0f / 64, 30.0f / 32);
            into(targetSurface);
            if (under == Under::ClearedAfterUse)
                clear(changing);
            else
                drawSprite(picture, {0, 0, 32, 16}, 3 + moving, 4);
            into(backBuffer());
            drawQuad(target, 12, 8, 40, 28, 0xA0FFFFFF, 0, 0, 40.0f / 64, 30.0f / 32);
            break;
        }
        case Under::OverABorderedPicture:
            clear(changing);
            drawSprite(bordered, {0, 0, 24, 20}, 2 + moving, 3);
            drawSprite(opaque, {0, 0, 12, 10}, 2 + moving, 3, 0x80FFFFFF);
            break;
        case Under::OpaqueScene:
        case Under::SoftEdgedScene:
        case Under::AddedScene:
            into(targetSurface);
            clear(changing);
            drawQuad(opaque, moving, 0, 64, 32, 0xFFFFFFFF, 0, 0, 1, 1);
            if (under == Under::SoftEdgedScene)
                drawSprite(picture, {0, 0, 32, 16}, 6, 5);
            if (under == Under::AddedScene) {
                device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
                drawQuad(picture, 6, 5, 38, 21, 0xFFFFFFFF, 0, 0, 1, 1);
                device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            }
            into(backBuffer());
            clear(0xFF000000);
            drawQuad(other, 0, 0, (float)screenWidth, (float)screenHeight, 0xFFFFFFFF, 0, 0, 40.0f / 64, 30.0f / 32);
            drawQuad(target, 10 - 2.0f * moving, 7.5f - 1.5f * moving, 30 + 2.0f * moving, 22.5f + 1.5f * moving,
                (0x30u + 0x28u * (uint32_t)k) << 24 | 0xFFFFFF, 0, 0, 40.0f / 64, 30.0f / 32);
            break;
        }
    }

    // The reference runs every call at once and reads every texel of a
    // texture of one value.
    Played play(Under under, bool immediate)
    {
        Played out;
        RecordingWindow window(WS_POPUP, (int)screenWidth, (int)screenHeight);
        d3dTestSetUniformTexels(!immediate);
        if (!createDevice(window.hwnd(), immediate))
            return out;
        picture = texture(32, 16, false);
        opaque = texture(48, 40, true);
        white = texture(1, 1, true);
        bordered = texture(24, 20, true, true);
        renderTarget(target, targetSurface);
        renderTarget(other, otherSurface);
        makeStaging();
        for (int k = 0; k < frameCount && !testing::Test::HasFatalFailure(); ++k)
            playFrame(under, k, window.hwnd(), out);
        drop(staging);
        drop(otherSurface);
        drop(other);
        drop(targetSurface);
        drop(target);
        drop(bordered);
        drop(white);
        drop(opaque);
        drop(picture);
        releaseDevice();
        return out;
    }
};

TEST_P(FrameUnderTest, PresentsThePixelsOfTheImmediateDevice)
{
    const Played recorded = play(GetParam().under, false);
    const Played immediate = play(GetParam().under, true);
    ASSERT_EQ(recorded.frames.size(), (size_t)frameCount);
    ASSERT_EQ(immediate.frames.size(), (size_t)frameCount);
    for (int k = 0; k < frameCount; ++k)
        EXPECT_EQ(recorded.frames[k], immediate.frames[k]) << "frame " << k;
    EXPECT_EQ(recorded.readBacks, immediate.readBacks);
    // Every story moves something on the screen.
    EXPECT_NE(immediate.frames[0], immediate.frames[1]);
}

INSTANTIATE_TEST_SUITE_P(Stories, FrameUnderTest,
    testing::Values(Story{Under::ClearWhole, "ClearWhole"}, Story{Under::ClearInPart, "ClearInPart"},
        Story{Under::AddOverClear, "AddOverClear"},
        Story{Under::ManyOverOneClear, "ManyOverOneClear"}, Story{Under::Flash, "Flash"},
        Story{Under::CopyAtOffset, "CopyAtOffset"}, Story{Under::OpaqueDrawAtOffset, "OpaqueDrawAtOffset"},
        Story{Under::OpaqueDrawFiltered, "OpaqueDrawFiltered"},
        Story{Under::Zoom, "Zoom"}, Story{Under::ReadBackBetween, "ReadBackBetween"},
        Story{Under::SourceWrittenBetween, "SourceWrittenBetween"},
        Story{Under::SecondWriterBetween, "SecondWriterBetween"}, Story{Under::ReRunClipped, "ReRunClipped"},
        Story{Under::ClearedTarget, "ClearedTarget"}, Story{Under::ClearedAfterUse, "ClearedAfterUse"},
        Story{Under::DrawnIntoAfterClear, "DrawnIntoAfterClear"}, Story{Under::OpaqueScene, "OpaqueScene"},
        Story{Under::SoftEdgedScene, "SoftEdgedScene"}, Story{Under::AddedScene, "AddedScene"},
        Story{Under::OverABorderedPicture, "OverABorderedPicture"}),
    [](const testing::TestParamInfo<Story>& info) { return std::string(info.param.name); });

// Only around the moving mark runs again: the still picture under it is
// blended again there, over the clear's colour.
TEST_F(FrameUnderTest, AStillBlendRunsAgainOnlyAroundAMarkOverIt)
{
    const Played played = play(Under::ReRunClipped, false);
    ASSERT_EQ(played.changes.size(), (size_t)frameCount);
    for (int k = 1; k < frameCount; ++k) {
        const RECT& r = played.changes[k];
        EXPECT_FALSE(isEmpty(r)) << "frame " << k;
        // The mark covers 8..16 x 12..15.
        EXPECT_GE(r.left, 6) << "frame " << k;
        EXPECT_GE(r.top, 10) << "frame " << k;
        EXPECT_LE(r.right, 18) << "frame " << k;
        EXPECT_LE(r.bottom, 17) << "frame " << k;
    }
}

// What clears and draws make known of a target while they are pending:
// alpha 255 throughout, and one value a clear wrote over an area. It is
// known where the fast paths need it and true whenever known.
TEST_F(FrameUnderTest, WhatIsKnownOfATargetIsTrue)
{
    RecordingWindow window(WS_POPUP, (int)screenWidth, (int)screenHeight);
    ASSERT_TRUE(createDevice(window.hwnd(), false));
    picture = texture(32, 16, false);
    opaque = texture(48, 40, true);
    white = texture(1, 1, true);
    renderTarget(target, targetSurface);
    SoftSurface* known = static_cast<SoftSurface*>(targetSurface);
    const FrameRect whole = {0, 0, 64, 32}, inner = {2, 2, 18, 9};
    auto blending = [&](BOOL on, D3DBLEND dest) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, on);
        device->SetRenderState(D3DRS_DESTBLEND, dest);
    };
    auto part = [&](D3DCOLOR colour) {
        const D3DRECT r = {0, 0, 20, 10};
        ASSERT_EQ(device->Clear(1, &r, D3DCLEAR_TARGET, colour, 0, 0), D3D_OK);
    };
    // Each story runs at once, nothing read back between its calls.
    struct Story {
        const char* name;
        std::function<void()> run;
        bool opaque; // alpha 255 known over the whole target
        bool cleared; // one value known over `inner`
    };
    const Story stories[] = {
        {"opaque clear", [&] { clear(0xFF102030); }, true, true},
        {"an opaque picture over it", [&] {
             clear(0xFF102030);
             drawSprite(opaque, {0, 0, 20, 20}, 4, 4);
         }, true, false},
        {"a half-transparent picture over it", [&] {
             clear(0xFF102030);
             drawSprite(picture, {0, 0, 32, 16}, 10, 5);
         }, false, false},
        {"a picture beside a part cleared (any draw forgets the value)", [&] {
             clear(0x00000000);
             part(0xFF708090);
             drawSprite(picture, {0, 0, 32, 16}, 24, 12);
         }, false, false},
        {"a one-texel flash faded over the clear", [&] {
             clear(0xFF405060);
             drawQuad(white, 0, 0, 64, 32, 0x40FFFFFF, 0, 0, 1, 1);
         }, false, false},
        {"a picture added", [&] {
             clear(0xFF405060);
             blending(TRUE, D3DBLEND_ONE);
             drawQuad(picture, 6, 5, 38, 21, 0xFFFFFFFF, 0, 0, 1, 1);
             blending(TRUE, D3DBLEND_INVSRCALPHA);
         }, true, false},
        {"an opaque picture faded", [&] {
             clear(0xFF405060);
             drawSprite(opaque, {0, 0, 20, 20}, 30, 4, 0xC0FFFFFF);
         }, false, false},
        {"transparent clear", [&] { clear(0x00000000); }, false, true},
        {"an opaque picture stretched over it all", [&] {
             clear(0x00000000);
             drawQuad(opaque, 0, 0, 64, 32, 0xFFFFFFFF, 0, 0, 1, 1);
         }, true, false},
        {"a half-transparent picture over an opaque one, blending off", [&] {
             drawQuad(opaque, 0, 0, 64, 32, 0xFFFFFFFF, 0, 0, 1, 1);
             blending(FALSE, D3DBLEND_INVSRCALPHA);
             drawQuad(picture, 6, 5, 38, 21, 0xFFFFFFFF, 0, 0, 1, 1);
             blending(TRUE, D3DBLEND_INVSRCALPHA);
         }, false, false},
        {"an opaque picture over all, blending off", [&] {
             clear(0x00000000);
             blending(FALSE, D3DBLEND_INVSRCALPHA);
             drawQuad(opaque, 0, 0, 64, 32, 0xFFFFFFFF, 0, 0, 1, 1);
             blending(TRUE, D3DBLEND_INVSRCALPHA);
         }, true, false},
        {"part cleared over an opaque clear", [&] {
             clear(0xFF102030);
             part(0xFF708090);
         }, false, true},
    };
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    into(targetSurface);
    for (const Story& step : stories) {
        step.run();
        const bool opaqueKnown = softTexelsOpaque(known, whole);
        uint32_t texel = 0;
        const bool clearedKnown = softClearedTexel(known, inner, texel);
        EXPECT_EQ(opaqueKnown, step.opaque) << step.name;
        EXPECT_EQ(clearedKnown, step.cleared) << step.name;
        const std::vector<uint32_t> pixels = readBack(targetSurface);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t p = pixels[(size_t)y * 64 + x];
                if (opaqueKnown) {
                    ASSERT_EQ(p >> 24, 255u) << step.name << " at " << x << ", " << y;
                }
                if (clearedKnown && x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom) {
                    ASSERT_EQ(p, texel) << step.name << " at " << x << ", " << y;
                }
            }
    }
    into(backBuffer());
    ASSERT_EQ(device->EndScene(), D3D_OK);
    drop(targetSurface);
    drop(target);
    drop(white);
    drop(opaque);
    drop(picture);
    releaseDevice();
}

} // namespace
