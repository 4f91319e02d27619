// Draws that a later opaque rectangle covers: frames on the recording device
// show exactly the pixels of the device that runs every call at once, and
// where nothing shows the covered draw, its changes present nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/host/d3d9/small_screen_fixture.h"
#include "tests/support/recording_window.h"

namespace {

constexpr int frameCount = 8;

enum class Cover {
    Whole, // an opaque picture over the whole moving mark
    InPart, // the mark moves across the opaque picture's edge
    AlphaBelow255, // one texel of the picture over the mark is half transparent
    Faded, // the opaque picture drawn at an opacity below 255
    BlendingOff, // the half-transparent picture drawn without blending
    ReadInBetween, // the screen is copied into a target between the mark and the picture
    KeptTarget, // a render target drawn every frame, unchanged, over the whole screen
    KeptTargetTurnsClear, // the same, part of it cleared to transparent in frame 5
    BesideASmaller, // the opaque picture over the mark drawn after a smaller one beside it
    ClearedTarget, // a render target cleared opaque every frame and drawn over the whole screen
    ClearedHalfClear, // the same, cleared to alpha 0x80
    CopiedTarget, // a render target copied every frame from opaque pixels, drawn over the whole screen
    CopiedHalfClear, // the same, a texel over the mark half transparent
    EmptyMark, // the mark drawn from an empty rectangle of its texture, nothing over it
};

struct Expected {
    Cover cover;
    const char* name;
    bool hidden; // the frames after the first few present no change
};

struct Played {
    std::vector<std::vector<uint32_t>> frames;
    std::vector<RECT> changes;
};

class FrameCoverTest : public SmallScreenFixture, public testing::WithParamInterface<Expected> {
protected:
    IDirect3DTexture9* opaque = nullptr;
    IDirect3DTexture9* partly = nullptr;
    IDirect3DTexture9* mark = nullptr;
    IDirect3DTexture9* kept = nullptr;
    IDirect3DSurface9* keptSurface = nullptr;
    IDirect3DSurface9* copySource = nullptr;

    // Texels of every alpha when `anyAlpha`, else opaque but for `clear`
    // texels of alpha 0x80 at (6, 6).
    IDirect3DTexture9* texture(UINT w, UINT h, uint32_t seed, bool anyAlpha, bool clear)
    {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
        uint32_t* p = (uint32_t*)locked.pBits;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                const uint32_t v = (x * 37 + y * 91 + seed * 53) * 2654435761u;
                const uint32_t alpha = anyAlpha ? (v >> 24) | 0x10 : clear && x == 6 && y == 6 ? 0x80 : 0xFF;
                p[y * w + x] = (v & 0x00FFFFFF) | alpha << 24;
            }
        t->UnlockRect(0);
        return t;
    }

    void drawSprite(IDirect3DTexture9* t, RECT source, float x, float y)
    {
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, x, y, 0);
        EXPECT_EQ(sprite->DrawTransform(t, &source, &m, 0xFFFFFFFF), D3D_OK);
        sprite->End();
    }

    // The 16 x 16 picture at (4, 4), its texels on the pixels, through the
    // vertex path.
    void drawPicture(IDirect3DTexture9* t, D3DCOLOR colour, bool blend)
    {
        TexturedVertex v[4] = {{3.5f, 3.5f, 0, 1, colour, 0, 0}, {19.5f, 3.5f, 0, 1, colour, 1, 0},
            {3.5f, 19.5f, 0, 1, colour, 0, 1}, {19.5f, 19.5f, 0, 1, colour, 1, 1}};
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, blend ? TRUE : FALSE);
        device->SetTexture(0, t);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexturedVertex)), D3D_OK);
        device->SetTexture(0, nullptr);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    }

    void fillKept()
    {
        ASSERT_EQ(device->SetRenderTarget(0, keptSurface), D3D_OK);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF405060, 0, 0), D3D_OK);
        drawSprite(opaque, {0, 0, 16, 16}, 12, 6);
        ASSERT_EQ(device->SetRenderTarget(0, backBuffer()), D3D_OK);
    }

    // The system-memory pixels the copied target is made of: opaque, but for
    // a texel over the mark when `halfClear`.
    void makeCopySource(bool halfClear)
    {
        ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copySource, nullptr),
            D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(copySource->LockRect(&locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t alpha = halfClear && x == 9 && y == 9 ? 0x80 : 0xFF;
                ((uint32_t*)((uint8_t*)locked.pBits + y * locked.Pitch))[x] = alpha << 24 | (uint32_t)(x * 5 + y * 77);
            }
        copySource->UnlockRect();
    }

    // The kept target made again this frame, by a clear or a copy.
    void remakeKept(Cover cover)
    {
        ASSERT_EQ(device->SetRenderTarget(0, keptSurface), D3D_OK);
        if (cover == Cover::ClearedTarget || cover == Cover::ClearedHalfClear) {
            const D3DCOLOR colour = cover == Cover::ClearedTarget ? 0xFF607080 : 0x80607080;
            ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 0, 0), D3D_OK);
        } else {
            ASSERT_EQ(device->UpdateSurface(copySource, nullptr, keptSurface, nullptr), D3D_OK);
        }
        ASSERT_EQ(device->SetRenderTarget(0, backBuffer()), D3D_OK);
    }

    void playFrame(Cover cover, int k, HWND window, Played& out)
    {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 0, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        if ((cover == Cover::KeptTarget || cover == Cover::KeptTargetTurnsClear) && k == 0)
            fillKept();
        if (cover == Cover::ClearedTarget || cover == Cover::ClearedHalfClear || cover == Cover::CopiedTarget
            || cover == Cover::CopiedHalfClear)
            remakeKept(cover);
        if (cover == Cover::KeptTargetTurnsClear && k == 5) {
            ASSERT_EQ(device->SetRenderTarget(0, keptSurface), D3D_OK);
            const D3DRECT part = {6, 6, 12, 10};
            ASSERT_EQ(device->Clear(1, &part, D3DCLEAR_TARGET, 0x00000000, 0, 0), D3D_OK);
            ASSERT_EQ(device->SetRenderTarget(0, backBuffer()), D3D_OK);
        }
        // The moving mark, under the picture at 4..20 x 4..20 (across its
        // right edge for InPart, under its half-transparent texel at
        // (10, 10) for AlphaBelow255).
        const float x = (cover == Cover::InPart ? 16.0f : 6.0f) + (float)(k % 3);
        drawSprite(mark, {0, 0, cover == Cover::EmptyMark ? 0 : 6, 4}, x, 8);
        switch (cover) {
        case Cover::EmptyMark:
            break;
        case Cover::Whole:
            drawPicture(opaque, 0xFFFFFFFF, true);
            break;
        case Cover::BesideASmaller:
            drawSprite(opaque, {0, 0, 8, 8}, 24, 6);
            drawPicture(opaque, 0xFFFFFFFF, true);
            break;
        case Cover::InPart:
            drawPicture(opaque, 0xFFFFFFFF, true);
            break;
        case Cover::AlphaBelow255:
            drawPicture(partly, 0xFFFFFFFF, true);
            break;
        case Cover::Faded:
            drawPicture(opaque, 0xF0FFFFFF, true);
            break;
        case Cover::BlendingOff:
            drawPicture(partly, 0xFFFFFFFF, false);
            break;
        case Cover::ReadInBetween: {
            // The mark reaches the screen through the copy beside the picture.
            const RECT from = {4, 4, 20, 20}, to = {22, 4, 38, 20};
            ASSERT_EQ(device->StretchRect(backBuffer(), &from, keptSurface, &from, D3DTEXF_POINT), D3D_OK);
            drawPicture(opaque, 0xFFFFFFFF, true);
            drawSprite(kept, from, (float)to.left, (float)to.top);
            break;
        }
        case Cover::KeptTarget:
        case Cover::KeptTargetTurnsClear:
        case Cover::ClearedTarget:
        case Cover::ClearedHalfClear:
        case Cover::CopiedTarget:
        case Cover::CopiedHalfClear:
            drawSprite(kept, {0, 0, (LONG)screenWidth, (LONG)screenHeight}, 0, 0);
            break;
        }
        ASSERT_EQ(device->EndScene(), D3D_OK);
        present(window, out.frames, out.changes);
    }

    Played play(Cover cover, bool immediate)
    {
        Played out;
        RecordingWindow window(WS_POPUP, (int)screenWidth, (int)screenHeight);
        if (!createDevice(window.hwnd(), immediate))
            return out;
        opaque = texture(16, 16, 1, false, false);
        partly = texture(16, 16, 2, false, true);
        mark = texture(6, 4, 3, true, false);
        EXPECT_EQ(device->CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &kept,
                      nullptr),
            D3D_OK);
        EXPECT_EQ(kept->GetSurfaceLevel(0, &keptSurface), D3D_OK);
        if (cover == Cover::CopiedTarget || cover == Cover::CopiedHalfClear)
            makeCopySource(cover == Cover::CopiedHalfClear);
        for (int k = 0; k < frameCount && !testing::Test::HasFatalFailure(); ++k)
            playFrame(cover, k, window.hwnd(), out);
        drop(copySource);
        drop(keptSurface);
        drop(kept);
        drop(mark);
        drop(partly);
        drop(opaque);
        releaseDevice();
        return out;
    }
};

TEST_P(FrameCoverTest, PresentsThePixelsOfTheImmediateDevice)
{
    const Played recorded = play(GetParam().cover, false);
    const Played immediate = play(GetParam().cover, true);
    ASSERT_EQ(recorded.frames.size(), (size_t)frameCount);
    ASSERT_EQ(immediate.frames.size(), (size_t)frameCount);
    for (int k = 0; k < frameCount; ++k)
        EXPECT_EQ(recorded.frames[k], immediate.frames[k]) << "frame " << k;
    // The mark shows on screen exactly when nothing hides it.
    bool moves = false;
    for (int k = 6; k < frameCount; ++k)
        moves = moves || immediate.frames[k] != immediate.frames[k - 1];
    EXPECT_EQ(moves, !GetParam().hidden);
}

TEST_P(FrameCoverTest, AHiddenChangePresentsNothing)
{
    const Played played = play(GetParam().cover, false);
    ASSERT_EQ(played.changes.size(), (size_t)frameCount);
    for (int k = 6; k < frameCount; ++k)
        EXPECT_EQ(isEmpty(played.changes[k]), GetParam().hidden) << "frame " << k;
}

INSTANTIATE_TEST_SUITE_P(Covers, FrameCoverTest,
    testing::Values(Expected{Cover::Whole, "Whole", true}, Expected{Cover::InPart, "InPart", false},
        Expected{Cover::AlphaBelow255, "AlphaBelow255", false}, Expected{Cover::Faded, "Faded", false},
        Expected{Cover::BlendingOff, "BlendingOff", true}, Expected{Cover::ReadInBetween, "ReadInBetween", false},
        Expected{Cover::KeptTarget, "KeptTarget", true},
        Expected{Cover::KeptTargetTurnsClear, "KeptTargetTurnsClear", false},
        Expected{Cover::BesideASmaller, "BesideASmaller", true},
        Expected{Cover::ClearedTarget, "ClearedTarget", true},
        Expected{Cover::ClearedHalfClear, "ClearedHalfClear", false},
        Expected{Cover::CopiedTarget, "CopiedTarget", true}, Expected{Cover::CopiedHalfClear, "CopiedHalfClear", false},
        Expected{Cover::EmptyMark, "EmptyMark", true}),
    [](const testing::TestParamInfo<Expected>& info) { return std::string(info.param.name); });

} // namespace
