// The frame record: frames played on the recording device show exactly the
// pixels that the device running every call at once shows, and an unchanged
// frame presents no change at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/host/d3d9/small_screen_fixture.h"
#include "tests/support/recording_window.h"

namespace {

constexpr int frameCount = 6;

enum class Story {
    Unchanged, // the same frame again and again
    MarkAnimates, // a small sprite changes its picture every frame
    TextureRelocked, // the background picture is written between frames
    TargetReadBack, // the screen target is read back inside a frame
    TargetWrittenMidFrame, // the back buffer is locked and written between draws in frame 2
    StateChanged, // the blend of a draw changes from frame 3 on
    NoClear, // nothing clears the screen: draws pile up
    DeviceLostAndReset, // Present fails in frame 3, the device is reset
    // Writes that a later copy or clear overwrites unread need not run:
    ClearedThenCopiedWhole, // the screen target cleared (a new colour each frame), then copied over whole;
                            // in frame 2 read back between the two
    DrawsThenCopiedInPart, // moving sprites into the screen target, some of them copied over
    ReadThenCopiedOver, // the screen target drawn from, then copied over and drawn again
    SceneCopiedOverLater, // a moving scene captured, the back buffer cleared, then the capture copied over
    CaptureShownElsewhere, // the scene captured, the back buffer cleared, a moving mark drawn into the
                           // capture, and part of the capture shown away from where the mark lies
    WrittenBesideTheClear, // only the left of the back buffer cleared and drawn; from frame 2 on, the
                           // back buffer is locked and written on the right before the frame's first call
};

// The stories whose frames all look alike although their calls change.
bool looksUnchanged(Story story)
{
    return story == Story::Unchanged || story == Story::TargetReadBack || story == Story::TargetWrittenMidFrame
        || story == Story::DeviceLostAndReset || story == Story::ClearedThenCopiedWhole
        || story == Story::SceneCopiedOverLater;
}

struct Played {
    std::vector<std::vector<uint32_t>> frames; // each presented frame
    std::vector<std::vector<uint32_t>> readBacks; // pixels read back
    std::vector<RECT> changes;
};

class FrameRecordTest : public SmallScreenFixture, public testing::WithParamInterface<Story> {
protected:
    IDirect3DTexture9* picture = nullptr;
    IDirect3DTexture9* mark = nullptr;
    IDirect3DTexture9* screen = nullptr; // a render target larger than the screen
    IDirect3DSurface9* screenSurface = nullptr;
    IDirect3DSurface9* staging = nullptr; // system memory, the screen target's size

    IDirect3DTexture9* texture(UINT w, UINT h, uint32_t seed)
    {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        paint(t, w, h, seed);
        return t;
    }

    // Texels of every alpha, from opaque to clear.
    static void paint(IDirect3DTexture9* t, UINT w, UINT h, uint32_t seed)
    {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
        uint32_t* p = (uint32_t*)locked.pBits;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                uint32_t v = (x * 37 + y * 91 + seed * 53) * 2654435761u;
                p[y * w + x] = (v & 0x00FFFFFF) | ((x + y + seed) % 4 == 0 ? 0 : (v >> 24) | 0x3F) << 24;
            }
        t->UnlockRect(0);
    }

    void createScreenTarget()
    {
        ASSERT_EQ(device->CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &screen,
                      nullptr),
            D3D_OK);
        ASSERT_EQ(screen->GetSurfaceLevel(0, &screenSurface), D3D_OK);
    }

    void createStaging()
    {
        ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &staging, nullptr),
            D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(staging->LockRect(&locked, nullptr, 0), D3D_OK);
        uint32_t* p = (uint32_t*)locked.pBits;
        for (UINT i = 0; i < 64 * 32; ++i)
            p[i] = (i * 2246822519u) | 0x40000000u;
        staging->UnlockRect();
    }

    void copyStaging(RECT from, LONG x, LONG y)
    {
        POINT at = {x, y};
        ASSERT_EQ(device->UpdateSurface(staging, &from, screenSurface, &at), D3D_OK);
    }

    // The screen target between its capture and its drawing back.
    void overwriteScreen(Story story, int k, Played& out)
    {
        if (story == Story::ClearedThenCopiedWhole) {
            ASSERT_EQ(device->SetRenderTarget(0, screenSurface), D3D_OK);
            ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | (uint32_t)(k * 0x10305), 0, 0),
                D3D_OK);
            ASSERT_EQ(device->SetRenderTarget(0, backBuffer()), D3D_OK);
            if (k == 2)
                out.readBacks.push_back(readBack());
            copyStaging({0, 0, 64, 32}, 0, 0);
        }
        if (story == Story::DrawsThenCopiedInPart) {
            // The copy covers 6..30 x 3..21: the first sprite lies inside
            // it in even frames and across its left edge in odd ones, the
            // second across its right edge, the third outside.
            ASSERT_EQ(device->SetRenderTarget(0, screenSurface), D3D_OK);
            sprite->Begin(D3DXSPRITE_ALPHABLEND);
            drawSprite(mark, {0, 0, 12, 4}, k % 2 ? 0.0f : 8.0f + (float)(k % 3), 6);
            drawSprite(picture, {0, 0, 16, 16}, 20.0f + (float)k, 12, 0xA0FFFFFF);
            drawSprite(mark, {0, 0, 12, 4}, 4, 24.0f - (float)k);
            sprite->End();
            ASSERT_EQ(device->SetRenderTarget(0, backBuffer()), D3D_OK);
            copyStaging({k, 0, k + 24, 18}, 6, 3);
        }
    }
    void drawSprite(IDirect3DTexture9* t, RECT source, float x, float y, D3DCOLOR colour = 0xFFFFFFFF)
    {
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, x, y, 0);
        ASSERT_EQ(sprite->DrawTransform(t, &source, &m, colour), D3D_OK);
    }

    // A half-transparent quad through the vertex path, scaled and filtered.
    void drawQuad(float left, float top, float right, float bottom)
    {
        TexturedVertex v[4] = {{left, top, 0, 1, 0x80FFC040, 0, 0}, {right, top, 0, 1, 0x80FFC040, 1, 0},
            {left, bottom, 0, 1, 0x80FFC040, 0, 1}, {right, bottom, 0, 1, 0x80FFC040, 1, 1}};
        device->SetTexture(0, picture);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexturedVertex)), D3D_OK);
        device->SetTexture(0, nullptr);
    }

    // The engine's frame: the scene into the back buffer, captured into the
    // screen target, the back buffer cleared, the target drawn back, and the
    // message layer with its click-wait mark on top.
    // The capture's pixels under the mark come from the back buffer as the
    // scene left it, not as the frame ends.
    void playCaptureShownElsewhere(int k)
    {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 0, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        drawSprite(picture, {0, 0, 16, 16}, 3, 4);
        RECT all = {0, 0, (LONG)screenWidth, (LONG)screenHeight};
        ASSERT_EQ(device->StretchRect(backBuffer(), &all, screenSurface, &all, D3DTEXF_POINT), D3D_OK);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 0), D3D_OK);
        ASSERT_EQ(device->SetRenderTarget(0, screenSurface), D3D_OK);
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        drawSprite(mark, {0, 0, 6, 4}, 2.0f + (float)(k % 3), 3);
        sprite->End();
        ASSERT_EQ(device->SetRenderTarget(0, backBuffer()), D3D_OK);
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        drawSprite(screen, {0, 0, 12, 10}, 22, 16);
        sprite->End();
        ASSERT_EQ(device->EndScene(), D3D_OK);
    }

    void playWrittenBesideTheClear(int k)
    {
        if (k >= 2)
            writeBackBuffer();
        const D3DRECT left = {0, 0, 24, (LONG)screenHeight};
        ASSERT_EQ(device->Clear(1, &left, D3DCLEAR_TARGET, 0xFF102030, 0, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        drawSprite(picture, {0, 0, 16, 16}, 3, 4);
        sprite->End();
        ASSERT_EQ(device->EndScene(), D3D_OK);
    }

    void playFrame(Story story, int k, HWND window, Played& out)
    {
        if (story == Story::CaptureShownElsewhere || story == Story::WrittenBesideTheClear) {
            if (story == Story::CaptureShownElsewhere)
                playCaptureShownElsewhere(k);
            else
                playWrittenBesideTheClear(k);
            present(window, out.frames, out.changes);
            return;
        }
        if (story == Story::TextureRelocked && k >= 2)
            paint(picture, 16, 16, (uint32_t)k);
        if (story != Story::NoClear) {
            ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 0, 0), D3D_OK);
        }
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        const float moved = story == Story::SceneCopiedOverLater ? (float)k : 0.0f;
        drawSprite(picture, {0, 0, 16, 16}, 3 + moved, 4);
        drawSprite(picture, {0, 0, 16, 16}, 20, 9 - moved, 0xC0FFFFFF);
        sprite->End();
        // Written before the capture: the uses of the back buffer that
        // follow are alike in frames 2 and 3, those before it are not.
        if (story == Story::TargetWrittenMidFrame && k == 2)
            writeBackBuffer();
        RECT all = {0, 0, (LONG)screenWidth, (LONG)screenHeight};
        ASSERT_EQ(device->StretchRect(backBuffer(), &all, screenSurface, &all, D3DTEXF_POINT), D3D_OK);
        overwriteScreen(story, k, out);
        if (story != Story::NoClear) {
            ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0, 0), D3D_OK);
        }
        // Only this copy shows that the capture, and so the scene drawn
        // before it, was for nothing.
        if (story == Story::SceneCopiedOverLater)
            copyStaging({0, 0, 64, 32}, 0, 0);
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        drawSprite(screen, all, 0, 0);
        sprite->End();
        if (story == Story::ReadThenCopiedOver) {
            // The capture was read just above, so it still runs; the copy
            // shows in the second drawing only.
            copyStaging({(LONG)k, 0, (LONG)k + 20, 12}, 2, 1);
            sprite->Begin(D3DXSPRITE_ALPHABLEND);
            drawSprite(screen, {0, 0, 24, 14}, 14, 2, 0xC0FFFFFF);
            sprite->End();
        }
        if (story == Story::StateChanged && k >= 3)
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        drawQuad(5.5f, 15.25f, 29.5f, 27.75f);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        if (story == Story::TargetReadBack && k == 2)
            out.readBacks.push_back(readBack());
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        LONG frameOfMark = story == Story::MarkAnimates ? (LONG)(k % 3) * 4 : 0;
        drawSprite(mark, {frameOfMark, 0, frameOfMark + 4, 4}, 33, 24);
        sprite->End();
        ASSERT_EQ(device->EndScene(), D3D_OK);
        if (story == Story::DeviceLostAndReset && k == 3) {
            d3dTestLoseDevice(1);
            EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
            EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
            EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
            drop(screenSurface);
            drop(screen);
            D3DPRESENT_PARAMETERS p = params(window);
            ASSERT_EQ(device->Reset(&p), D3D_OK);
            engineStates();
            createScreenTarget();
            return;
        }
        present(window, out.frames, out.changes);
    }

    // The screen target through system memory, and the back buffer locked.
    std::vector<uint32_t> readBack()
    {
        std::vector<uint32_t> out;
        IDirect3DSurface9* copy = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
            D3D_OK);
        EXPECT_EQ(device->GetRenderTargetData(screenSurface, copy), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        out.insert(out.end(), (uint32_t*)locked.pBits, (uint32_t*)locked.pBits + 64 * 32);
        copy->UnlockRect();
        copy->Release();
        IDirect3DSurface9* back = backBuffer();
        EXPECT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        out.insert(out.end(), (uint32_t*)locked.pBits, (uint32_t*)locked.pBits + screenWidth * screenHeight);
        back->UnlockRect();
        return out;
    }

    // A few pixels across the second sprite's edge.
    void writeBackBuffer()
    {
        IDirect3DSurface9* back = backBuffer();
        RECT block = {28, 18, 35, 26};
        D3DLOCKED_RECT locked;
        ASSERT_EQ(back->LockRect(&locked, &block, 0), D3D_OK);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 7; ++x)
                ((uint32_t*)((uint8_t*)locked.pBits + y * locked.Pitch))[x] = 0xFF00FF00u + (uint32_t)(x * 8 + y);
        back->UnlockRect();
    }

    Played play(Story story, bool immediate)
    {
        Played out;
        RecordingWindow window(WS_POPUP, (int)screenWidth, (int)screenHeight);
        if (!createDevice(window.hwnd(), immediate))
            return out;
        picture = texture(16, 16, 1);
        mark = texture(12, 4, 7);
        createScreenTarget();
        createStaging();
        for (int k = 0; k < frameCount && !testing::Test::HasFatalFailure(); ++k)
            playFrame(story, k, window.hwnd(), out);
        drop(staging);
        drop(screenSurface);
        drop(screen);
        drop(mark);
        drop(picture);
        releaseDevice();
        return out;
    }
};

TEST_P(FrameRecordTest, PresentsThePixelsOfTheImmediateDevice)
{
    const Played recorded = play(GetParam(), false);
    const Played immediate = play(GetParam(), true);
    ASSERT_EQ(recorded.frames.size(), immediate.frames.size());
    for (size_t i = 0; i < recorded.frames.size(); ++i)
        EXPECT_EQ(recorded.frames[i], immediate.frames[i]) << "frame " << i;
    EXPECT_EQ(recorded.readBacks, immediate.readBacks);
    // Frames do differ from one another where the story says so.
    const Story story = GetParam();
    if (!looksUnchanged(story)) {
        EXPECT_NE(immediate.frames.front(), immediate.frames.back());
    }
}

INSTANTIATE_TEST_SUITE_P(Stories, FrameRecordTest,
    testing::Values(Story::Unchanged, Story::MarkAnimates, Story::TextureRelocked, Story::TargetReadBack,
        Story::TargetWrittenMidFrame,
        Story::StateChanged, Story::NoClear, Story::DeviceLostAndReset, Story::ClearedThenCopiedWhole,
        Story::DrawsThenCopiedInPart, Story::ReadThenCopiedOver, Story::SceneCopiedOverLater,
        Story::CaptureShownElsewhere, Story::WrittenBesideTheClear));

class FrameChangeTest : public FrameRecordTest {};

TEST_F(FrameChangeTest, AnUnchangedFramePresentsNoChange)
{
    const Played played = play(Story::Unchanged, false);
    ASSERT_EQ(played.changes.size(), (size_t)frameCount);
    EXPECT_EQ(played.changes[0].right - played.changes[0].left, (LONG)screenWidth);
    for (int k = 1; k < frameCount; ++k)
        EXPECT_TRUE(isEmpty(played.changes[k])) << "frame " << k;
}

TEST_F(FrameChangeTest, TheAnimatedMarkPresentsOnlyAroundItself)
{
    const Played played = play(Story::MarkAnimates, false);
    ASSERT_EQ(played.changes.size(), (size_t)frameCount);
    for (int k = 1; k < frameCount; ++k) {
        const RECT& r = played.changes[k];
        EXPECT_FALSE(isEmpty(r)) << "frame " << k;
        // The mark covers 33..36 x 24..27; the change stays close to it.
        EXPECT_GE(r.left, 29) << "frame " << k;
        EXPECT_GE(r.top, 20) << "frame " << k;
        EXPECT_LE(r.right, 40) << "frame " << k;
        EXPECT_LE(r.bottom, 30) << "frame " << k;
    }
}

TEST_F(FrameChangeTest, TheFrameAfterAReadBackIsComparedWithIt)
{
    const Played played = play(Story::TargetReadBack, false);
    ASSERT_EQ(played.changes.size(), (size_t)frameCount);
    EXPECT_EQ(played.changes[2].right - played.changes[2].left, (LONG)screenWidth) << "the frame read back";
    for (int k = 3; k < frameCount; ++k)
        EXPECT_TRUE(isEmpty(played.changes[k])) << "frame " << k;
}

TEST_F(FrameChangeTest, AChangeThatACopyOverwritesPresentsNoChange)
{
    const Played played = play(Story::ClearedThenCopiedWhole, false);
    ASSERT_EQ(played.changes.size(), (size_t)frameCount);
    for (int k = 1; k < frameCount; ++k)
        EXPECT_TRUE(k == 2 || isEmpty(played.changes[k])) << "frame " << k; // 2 is read back: run in full
}

TEST_F(FrameChangeTest, AMovingSceneThatNothingShowsPresentsNoChange)
{
    const Played played = play(Story::SceneCopiedOverLater, false);
    ASSERT_EQ(played.changes.size(), (size_t)frameCount);
    for (int k = 1; k < frameCount; ++k)
        EXPECT_TRUE(isEmpty(played.changes[k])) << "frame " << k;
}

TEST_F(FrameChangeTest, FramesAfterALossPresentInFullThenSettle)
{
    const Played played = play(Story::DeviceLostAndReset, false);
    ASSERT_EQ(played.changes.size(), (size_t)frameCount - 1);
    EXPECT_EQ(played.changes[3].right - played.changes[3].left, (LONG)screenWidth) << "first frame after Reset";
    EXPECT_TRUE(isEmpty(played.changes[4]));
}

TEST_F(FrameChangeTest, ABackBufferHeldPastItsDeviceKeepsThePixelsOfPendingCalls)
{
    RecordingWindow window(WS_POPUP, (int)screenWidth, (int)screenHeight);
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p = params(window.hwnd());
    ASSERT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, window.hwnd(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                  &device),
        D3D_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 0, 0), D3D_OK);
    drop(device);
    drop(direct3d);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(((const uint32_t*)locked.pBits)[screenWidth * screenHeight - 1], 0xFF336699u);
    back->UnlockRect();
    back->Release();
}

} // namespace
