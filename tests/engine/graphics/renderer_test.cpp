/*
 * Exercises the whole renderer: number checks, copies between texture slots and, above all, the
 * recovery of its pictures. A failed present at the end of a frame marks the device as lost;
 * checkDevice then polls it, saves the textures into textureBackup, resets or re-creates the
 * device, remakes the screen targets and restores the textures. The backup outlives a failed
 * attempt, so a later check can finish the job. The tests compare pictures taken before the loss
 * with those found afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/graphics/graphics_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/vorlinde-grp/grp_encoder.h"

namespace {

class RendererTest : public GraphicsTest {
protected:
    HWND window = nullptr;

    int startScreen(uint32_t w = 32, uint32_t h = 16) { return renderer->initWithScreenTargets(window, nullptr, w, h, 0); }
    // Returns 1 when the renderer is usable again after a loss, and 0 when it still waits, failed
    // or had nothing to do. The size matches startScreen's defaults, since recovery makes the
    // screen targets again.
    int check() { return renderer->checkDevice(window, nullptr, 32, 16, 0); }

    // A picture in `slot` whose pixels tell the slot apart from every other.
    void makePicture(int slot, uint32_t w, uint32_t h, D3DPOOL pool = D3DPOOL_MANAGED)
    {
        ASSERT_EQ(1, renderer->createTexture(slot, w, h, D3DFMT_A8R8G8B8, pool));
        std::vector<uint32_t> pixels;
        // Wrapping unsigned arithmetic mixes slot and position: pixel 2 of slot 5 is 5 *
        // 0x01000193 + 2 * 0x9E37 = 0x0501444D.
        for (uint32_t i = 0; i < w * h; ++i)
            pixels.push_back((uint32_t)slot * 0x01000193u + i * 0x9E37u);
        ASSERT_EQ(1, renderer->textures[slot].blit(0, 0, (int)w, (int)h, pixels.data(), 4));
    }

    // Cuts the picture out of its padded texture: for 5 x 3 pixels on an 8 x 4 texture it skips
    // the last three columns and the last row. Slots can be compared this way even when their
    // padding differs.
    std::vector<uint32_t> image(int slot)
    {
        const Texture& t = renderer->textures[slot];
        const std::vector<uint32_t> level = slotPixels(slot);
        std::vector<uint32_t> out;
        for (uint32_t y = 0; y < t.height; ++y)
            for (uint32_t x = 0; x < t.width; ++x)
                out.push_back(level[(size_t)y * t.textureWidth + x]);
        return out;
    }

    // Ends a frame on a lost device, as the paint step sees it.
    void loseDevice(int lostPolls)
    {
        d3dTestLoseDevice(lostPolls);
        // The frame still begins on the lost device; it is endScene, which presents it, that
        // reports the loss and leaves the mark on which check acts.
        ASSERT_EQ(1, renderer->graphics.beginScene(1));
        ASSERT_EQ(0, renderer->graphics.endScene(1));
    }

    // Lost, and past the first poll that still finds it lost.
    void loseUntilResettable()
    {
        // One lost poll is queued and the check below uses it up, so the test's next check finds
        // the device ready for a reset.
        loseDevice(1);
        ASSERT_EQ(0, check());
    }
};

// Valid numbers are 0 to 4095 for textures and 0 to 9 for render targets; the calls use the values
// just outside.
TEST_F(RendererTest, NumbersOutsideThePoolsTouchNothing)
{
    ASSERT_EQ(1, startScreen());
    // Gives the copy to slot 4096 a filled source, so that the destination number alone can make
    // it fail.
    makePicture(0, 2, 2);
    Renderer& r = *renderer;
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"drawTexture 4096", [&] { return r.drawTexture(4096, 0, 0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0); }},
        {"drawTexture -1", [&] { return r.drawTexture(-1, 0, 0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0); }},
        {"drawRenderTarget 10", [&] { return r.drawRenderTarget(10, 0, 0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0); }},
        {"drawRenderTarget -1", [&] { return r.drawRenderTarget(-1, 0, 0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0); }},
        {"createTexture 4096", [&] { return r.createTexture(4096, 2, 2, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED); }},
        {"loadTexture -1", [&] { return r.loadTexture(-1, "a.grp", 0, D3DPOOL_MANAGED); }},
        {"copyTexture to 4096", [&] { return r.copyTexture(0, 4096); }},
        {"copyTexture from -1", [&] { return r.copyTexture(-1, 1); }},
        {"createRenderTarget 10", [&] { return r.createRenderTarget(10, 2, 2, D3DFMT_A8R8G8B8); }},
        {"beginRenderTarget -1", [&] { return r.beginRenderTarget(-1, 1); }},
        {"endRenderTarget 10", [&] { return r.endRenderTarget(10); }},
        {"clearRenderTarget 10", [&] { return r.clearRenderTarget(10); }},
    };
    const int live = d3dTestLiveObjects();
    for (const auto& call : calls)
        EXPECT_EQ(0, call.second()) << call.first;
    EXPECT_EQ(live, d3dTestLiveObjects());
}

TEST_F(RendererTest, ScreenTargetsAreMadeBlack)
{
    ASSERT_EQ(1, startScreen(32, 16));
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(32u, renderer->renderTargets[t].width);
        // Both sides are powers of two, so the texture has no padding and the whole level must be
        // black.
        const std::vector<uint32_t> level = d3dTestTexturePixels(renderer->renderTargets[t].texture);
        ASSERT_EQ(32u * 16, level.size());
        EXPECT_EQ(std::vector<uint32_t>(32 * 16, 0xFF000000), level);
    }
    EXPECT_EQ(nullptr, renderer->renderTargets[2].texture);
}

TEST_F(RendererTest, NothingWithoutADevice)
{
    EXPECT_EQ(0, renderer->createTexture(0, 2, 2, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
    EXPECT_EQ(0, renderer->createRenderTarget(0, 2, 2, D3DFMT_A8R8G8B8));
    EXPECT_EQ(0, renderer->graphics.beginScene(1));
    EXPECT_EQ(0, renderer->graphics.endScene(1));
}

TEST_F(RendererTest, CopyTexture)
{
    ASSERT_EQ(1, startScreen());
    makePicture(1, 5, 3); // an 8 x 4 texture
    EXPECT_EQ(0, renderer->copyTexture(1, 1));
    EXPECT_EQ(0, renderer->copyTexture(2, 1)); // empty source

    // Onto a destination of another texture size: made anew.
    makePicture(2, 20, 20);
    // 20 x 20 pixels sit on a 32 x 32 texture and 5 x 3 on 8 x 4, so the destination's texture
    // can't be kept.
    ASSERT_EQ(1, renderer->copyTexture(1, 2));
    EXPECT_EQ(8u, renderer->textures[2].textureWidth);
    EXPECT_EQ(slotPixels(1), slotPixels(2));
    // The copy holds the source's picture and so its image size.
    EXPECT_EQ(5u, renderer->textures[2].width);
    EXPECT_EQ(3u, renderer->textures[2].height);

    // Onto one of the same texture size but another image size: reused.
    makePicture(3, 6, 4);
    IDirect3DTexture9* reused = renderer->textures[3].texture;
    ASSERT_EQ(1, renderer->copyTexture(1, 3));
    EXPECT_EQ(reused, renderer->textures[3].texture);
    EXPECT_EQ(image(1), image(3));

    // A copy that cannot lock its source copies nothing and says so.
    d3dTestFailCall(D3dCall::LockRect, E_FAIL);
    EXPECT_EQ(0, renderer->copyTexture(1, 3));
}

TEST_F(RendererTest, LostDeviceComesBackWithEveryPicture)
{
    ASSERT_EQ(1, startScreen());
    TempFolder folder(true);
    std::vector<uint32_t> grpPixels(30 * 10, 0xFF204060);
    grpPixels[15] = 0xFFFFFFFF;
    GrpEncodeOptions options;
    options.withAlpha = false;
    const std::vector<uint8_t> grp = encodeGrp(grpPixels, 30, 10, options);
    folder.write("pic.grp", std::string(grp.begin(), grp.end()));
    ASSERT_EQ(1, renderer->loadTexture(4095, "pic.grp", 0, D3DPOOL_MANAGED));
    makePicture(0, 3, 3);
    makePicture(17, 100, 1);
    // This slot starts in system memory but returns in the managed pool like the others, as the
    // loop below checks.
    makePicture(900, 1, 33, D3DPOOL_SYSTEMMEM);
    const std::vector<int> slots = {0, 17, 900, 4095};
    std::vector<std::vector<uint32_t>> before;
    for (int slot : slots)
        before.push_back(image(slot));
    // Three settings are changed before the loss: the capture mode has to survive the recovery,
    // while the drawer goes back to sprite mode and white.
    renderer->renderTargets[1].setCaptureMode(1);
    renderer->drawer.setMode(SpriteDrawer::SpriteModeWorld);
    renderer->drawer.colour = 0xFF00FF00;

    loseDevice(1);
    hostHeadlessClearSleepLog();
    EXPECT_EQ(0, check()); // still lost: wait a second
    ASSERT_EQ(1, hostHeadlessSleepCount());
    EXPECT_EQ(1000u, hostHeadlessSleepAt(0));
    EXPECT_EQ(1, check()); // ready to be reset

    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(slots[i]);
        const Texture& t = renderer->textures[slots[i]];
        ASSERT_NE(nullptr, t.texture);
        EXPECT_EQ(before[i], image(slots[i]));
        D3DSURFACE_DESC desc;
        ASSERT_EQ(D3D_OK, t.texture->GetLevelDesc(0, &desc));
        EXPECT_EQ(D3DFMT_A8R8G8B8, desc.Format);
        EXPECT_EQ(D3DPOOL_MANAGED, desc.Pool);
    }
    EXPECT_EQ(nullptr, renderer->textures[1].texture); // empty stays empty
    EXPECT_EQ(nullptr, renderer->textureBackup);
    // What was drawn on the screen targets isn't brought back: they return cleared to black.
    for (int t = 0; t < 2; ++t)
        EXPECT_EQ(std::vector<uint32_t>(32 * 16, 0xFF000000), d3dTestTexturePixels(renderer->renderTargets[t].texture));
    EXPECT_EQ(1u, renderer->renderTargets[1].captureMode);
    EXPECT_EQ(SpriteDrawer::SpriteModeSprite, renderer->drawer.mode);
    EXPECT_EQ(0xFFFFFFFFu, renderer->drawer.colour);
    EXPECT_EQ(renderer->graphics.device, renderer->drawer.device);
    EXPECT_EQ(1, renderer->graphics.beginScene(1));
    EXPECT_EQ(1, renderer->graphics.endScene(1));
}

TEST_F(RendererTest, FailedResetKeepsTheFirstBackupAndLaterPictures)
{
    ASSERT_EQ(1, startScreen());
    makePicture(5, 4, 4);
    makePicture(6, 2, 2);
    const std::vector<uint32_t> five = image(5);
    loseUntilResettable();
    hostHeadlessCaptureDebug(1);
    // Fails one reset, after the textures have been saved and released; from here the backup holds
    // the renderer's only copy of slots 5 and 6.
    d3dTestFailCall(D3dCall::Reset, E_FAIL, 0, 1);
    EXPECT_EQ(0, check());
    ASSERT_NE(nullptr, renderer->textureBackup);
    EXPECT_EQ(nullptr, renderer->textures[5].texture);
    ASSERT_NE(nullptr, renderer->graphics.device); // the device is kept

    // A picture made between the two recoveries is newer than the backup.
    makePicture(7, 3, 1);
    // Slot 6 is also in the backup, as 2 x 2. Restoring must skip slots that are filled by now, or
    // the older picture would replace this one.
    makePicture(6, 1, 1);
    const std::vector<uint32_t> seven = image(7), six = image(6);
    EXPECT_EQ(1, check());
    EXPECT_EQ(five, image(5)); // from the first backup
    EXPECT_EQ(seven, image(7));
    EXPECT_EQ(six, image(6));
    EXPECT_EQ(1u, renderer->textures[6].width);
}

TEST_F(RendererTest, RecreationFailureIsRetriedByTheNextCheck)
{
    ASSERT_EQ(1, startScreen());
    makePicture(9, 6, 2);
    const std::vector<uint32_t> nine = image(9);
    loseUntilResettable();
    // The next check uses up all of these failures, which leaves the one after it free to create a
    // device.
    d3dTestFailCall(D3dCall::CreateDevice, E_FAIL, 0, 14);
    hostHeadlessQueueBoxAnswer(IDOK); // the device-creation failure box
    EXPECT_EQ(0, check());
    EXPECT_EQ(nullptr, renderer->graphics.device);
    ASSERT_NE(nullptr, renderer->textureBackup);
    EXPECT_EQ(0, renderer->graphics.beginScene(1));
    EXPECT_EQ(0, renderer->graphics.endScene(1));
    // Without a device the backup cannot be used up.
    EXPECT_EQ(0, renderer->restoreResources(window));
    ASSERT_NE(nullptr, renderer->textureBackup);

    // With no device left to poll, check has to create one first and can then restore from the
    // backup.
    EXPECT_EQ(1, check());
    EXPECT_EQ(nine, image(9));
    EXPECT_NE(nullptr, renderer->renderTargets[0].texture);
    EXPECT_EQ(1, hostHeadlessBoxCount());
}

// A present that failed while the device still works must not freeze the screen.
TEST_F(RendererTest, PresentFailureOnAWorkingDeviceClearsLost)
{
    ASSERT_EQ(1, startScreen());
    d3dTestFailCall(D3dCall::Present, E_FAIL, 0, 1);
    ASSERT_EQ(1, renderer->graphics.beginScene(1));
    ASSERT_EQ(0, renderer->graphics.endScene(1));
    EXPECT_EQ(1, check());
    EXPECT_EQ(0u, renderer->graphics.lost);
    EXPECT_EQ(1, renderer->graphics.beginScene(1));
    EXPECT_EQ(1, renderer->graphics.endScene(1));
    // Unlike the check before the frame, this one finds no lost mark and so returns 0.
    EXPECT_EQ(0, check()); // nothing to recover
}

// The switch between windowed and full screen goes through the same backup.
TEST_F(RendererTest, DisplaySwitchKeepsPictures)
{
    ASSERT_EQ(1, startScreen());
    makePicture(12, 9, 9);
    const std::vector<uint32_t> twelve = image(12);
    ASSERT_EQ(1, renderer->backupResources());
    EXPECT_EQ(0, renderer->backupResources()); // not taken twice
    // Called with 0, shutdown leaves the backup alone, which the restore after init depends on.
    ASSERT_EQ(1, renderer->shutdown(0));
    ASSERT_EQ(1, renderer->init(window, nullptr, 32, 16, 1));
    for (int t = 0; t < 2; ++t) {
        ASSERT_EQ(1, renderer->createRenderTarget(t, 32, 16, D3DFMT_A8R8G8B8));
        ASSERT_EQ(1, renderer->clearRenderTarget(t));
    }
    // Needs the new device, so it comes after init; success uses up the backup.
    ASSERT_EQ(1, renderer->restoreResources(window));
    EXPECT_EQ(twelve, image(12));
    EXPECT_EQ(nullptr, renderer->textureBackup);
}

} // namespace
