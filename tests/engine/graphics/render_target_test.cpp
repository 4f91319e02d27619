/*
 * Drives the renderer's render targets on the software device and judges them by their pixels, the
 * device's call log and the count of live objects. A test starts the device, creates a target
 * under one of the renderer's numbers, then draws into it between begin and end, captures the back
 * buffer into it or moves pixels to and from system memory. The surface helpers return borrowed
 * pointers, and picture reads a target's image without the texture's padding.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/engine/graphics/graphics_fixture.h"

namespace {

class RenderTargetTest : public GraphicsTest {
protected:
    RenderTarget& target(int i) { return renderer->renderTargets[i]; }

    // The returned pointer is borrowed. Direct3D adds a reference for the caller, and keeping it
    // would leave the surface alive at shutdown and fail the fixture's count of live objects.
    IDirect3DSurface9* currentTarget()
    {
        IDirect3DSurface9* surface = nullptr;
        device()->GetRenderTarget(0, &surface);
        if (surface != nullptr)
            surface->Release(); // only compared, the target keeps its own reference
        return surface;
    }

    IDirect3DSurface9* ownBackBuffer()
    {
        IDirect3DSurface9* surface = nullptr;
        device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
        if (surface != nullptr)
            surface->Release();
        return surface;
    }

    // With a last argument of 1 readPixels allocates the buffer, which is freed here; with 0 it
    // fills the caller's. A failed read that sets no buffer gives an empty vector. The size is
    // that of the picture, not of the padded texture.
    std::vector<uint32_t> picture(int i)
    {
        uint32_t* pixels = nullptr;
        EXPECT_EQ(1, target(i).readPixels(device(), &pixels, 1));
        std::vector<uint32_t> out;
        if (pixels != nullptr)
            out.assign(pixels, pixels + (size_t)target(i).width * target(i).height);
        std::free(pixels);
        return out;
    }
};

TEST_F(RenderTargetTest, CreationSizes)
{
    ASSERT_EQ(1, start(800, 600));
    ASSERT_EQ(1, renderer->createRenderTarget(2, 800, 600, D3DFMT_A8R8G8B8));
    // Texture sides go up to a power of two, 800 and 600 both to 1024, while the viewport keeps
    // the picture's size.
    EXPECT_EQ(1024u, target(2).textureWidth);
    EXPECT_EQ(1024u, target(2).textureHeight);
    EXPECT_EQ(800u, target(2).viewport.Width);
    EXPECT_EQ(600u, target(2).viewport.Height);
    EXPECT_EQ(1.0f, target(2).viewport.MaxZ);
    bool sawTexture = false, sawDepth = false;
    for (const D3dCallRecord& r : d3dTestCallLog()) {
        if (r.call == D3dCall::CreateTexture && r.usage == D3DUSAGE_RENDERTARGET) {
            sawTexture = true;
            EXPECT_EQ(1024u, r.width);
            // Zero levels asks Direct3D for the whole mipmap chain.
            EXPECT_EQ(0u, r.levels);
            EXPECT_EQ(D3DPOOL_DEFAULT, r.pool);
        }
        if (r.call == D3dCall::CreateDepthStencilSurface) {
            sawDepth = true;
            // Direct3D needs a depth buffer at least as large as the render target it is used
            // with, so it follows the texture's size and not the picture's.
            EXPECT_EQ(1024u, r.width);
            EXPECT_EQ(1024u, r.height);
            EXPECT_EQ(D3DFMT_D16, r.format);
        }
    }
    EXPECT_TRUE(sawTexture);
    EXPECT_TRUE(sawDepth);

    // Re-creating releases what the target held.
    const int live = d3dTestLiveObjects();
    ASSERT_EQ(1, renderer->createRenderTarget(2, 100, 50, D3DFMT_A8R8G8B8));
    EXPECT_EQ(live, d3dTestLiveObjects());
    EXPECT_EQ(128u, target(2).textureWidth);
    EXPECT_EQ(64u, target(2).textureHeight);
}

TEST_F(RenderTargetTest, FailedCreationLeavesItEmpty)
{
    ASSERT_EQ(1, start());
    const int live = d3dTestLiveObjects();
    // Set beforehand to show that a failed creation returns the mode to 0, unlike release, which
    // keeps it.
    target(3).setCaptureMode(1);
    d3dTestFailCall(D3dCall::CreateDepthStencilSurface, E_FAIL);
    EXPECT_EQ(0, renderer->createRenderTarget(3, 16, 16, D3DFMT_A8R8G8B8));
    EXPECT_EQ(nullptr, target(3).texture);
    EXPECT_EQ(nullptr, target(3).surface);
    EXPECT_EQ(0u, target(3).captureMode);
    EXPECT_EQ(live, d3dTestLiveObjects());
}

TEST_F(RenderTargetTest, BeginAndEndRedirectOnce)
{
    ASSERT_EQ(1, start(16, 8));
    ASSERT_EQ(1, renderer->createRenderTarget(0, 16, 8, D3DFMT_A8R8G8B8));
    IDirect3DSurface9* own = ownBackBuffer();
    EXPECT_EQ(0, renderer->endRenderTarget(0)); // no begin yet
    EXPECT_EQ(own, currentTarget());
    ASSERT_EQ(1, renderer->beginRenderTarget(0, 1));
    // The second begin finds the target already current. Were it to save the current surface
    // again, end would put back the target itself instead of the back buffer.
    ASSERT_EQ(1, renderer->beginRenderTarget(0, 0));
    EXPECT_EQ(target(0).surface, currentTarget());
    EXPECT_EQ(1, renderer->endRenderTarget(0));
    EXPECT_EQ(own, currentTarget()); // the device's own target, not the target itself
    EXPECT_EQ(0, renderer->endRenderTarget(0));
    D3DVIEWPORT9 viewport;
    device()->GetViewport(&viewport);
    EXPECT_EQ(16u, viewport.Width);
}

TEST_F(RenderTargetTest, DrawingGoesIntoTheTarget)
{
    ASSERT_EQ(1, start(16, 8));
    ASSERT_EQ(1, renderer->createRenderTarget(1, 16, 8, D3DFMT_A8R8G8B8));
    ASSERT_EQ(1, renderer->createTexture(5, 2, 2, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
    ASSERT_EQ(1, renderer->textures[5].fill(0, 0, 255, 255));
    ASSERT_EQ(1, renderer->graphics.beginScene(1));
    ASSERT_EQ(1, renderer->beginRenderTarget(1, 1));
    ASSERT_EQ(1, renderer->drawTexture(5, 3, 4, 0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0));
    ASSERT_EQ(1, renderer->endRenderTarget(1));
    ASSERT_EQ(1, renderer->graphics.endScene(1));
    const std::vector<uint32_t> pixels = picture(1);
    ASSERT_EQ(16u * 8, pixels.size());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 3 && x < 5 && y >= 4 && y < 6;
            EXPECT_EQ(inside ? 0xFF0000FFu : 0xFF000000u, pixels[(size_t)y * 16 + x]) << x << ", " << y;
        }
    EXPECT_EQ(std::vector<uint32_t>(16 * 8, 0xFF000000), backBuffer());
}

TEST_F(RenderTargetTest, CaptureModes)
{
    ASSERT_EQ(1, start(8, 4));
    ASSERT_EQ(1, renderer->createRenderTarget(0, 8, 4, D3DFMT_A8R8G8B8));
    EXPECT_EQ(0, target(0).setCaptureMode(2));
    EXPECT_EQ(0u, target(0).captureMode);
    for (uint32_t mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(1, target(0).setCaptureMode(mode));
        // Painted anew on each turn, because mode 0 blackens the back buffer.
        device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 0.0f, 0);
        ASSERT_EQ(1, target(0).captureBackBuffer(device()));
        EXPECT_EQ(std::vector<uint32_t>(32, 0xFF336699), picture(0));
        // Mode 0 leaves the back buffer black for the next drawing, mode 1 as it was.
        EXPECT_EQ(std::vector<uint32_t>(32, mode == 0 ? 0xFF000000 : 0xFF336699), backBuffer());
    }
    // The capture mode survives release and re-creation.
    target(0).release();
    ASSERT_EQ(1, renderer->createRenderTarget(0, 8, 4, D3DFMT_A8R8G8B8));
    // Mode 1 is left from the last turn of the loop; 0 would mean that re-creation had reset it.
    EXPECT_EQ(1u, target(0).captureMode);
    RenderTarget empty;
    EXPECT_EQ(0, empty.captureBackBuffer(device()));
}

// A device of the second parameter set has no depth buffer of its own.
TEST_F(RenderTargetTest, WorksOnADeviceWithoutDepthBuffer)
{
    // Queued before start, which is where the device is created; start still succeeds once it has
    // moved on to the second parameter set.
    d3dTestFailCall(D3dCall::CreateDevice, E_FAIL, 0, 7);
    ASSERT_EQ(1, start(8, 4));
    ASSERT_EQ(1, renderer->createRenderTarget(0, 8, 4, D3DFMT_A8R8G8B8));
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 0.0f, 0);
    ASSERT_EQ(1, target(0).captureBackBuffer(device()));
    // The new target's mode is 0, so capturing blackens the back buffer. Direct3D refuses a Clear
    // that names a depth buffer when none is attached, so the clearing must do without one on this
    // device.
    EXPECT_EQ(std::vector<uint32_t>(32, 0xFF000000), backBuffer());
    ASSERT_EQ(1, renderer->beginRenderTarget(0, 1));
    EXPECT_EQ(1, renderer->endRenderTarget(0));
    // The target brings a depth buffer of its own, and end must detach it again to leave the
    // device as it was.
    IDirect3DSurface9* depth = nullptr;
    EXPECT_TRUE(FAILED(device()->GetDepthStencilSurface(&depth)) || depth == nullptr);
}

TEST_F(RenderTargetTest, WriteThenReadKeepsPixelsOutsideThePicture)
{
    ASSERT_EQ(1, start(8, 4));
    ASSERT_EQ(1, renderer->createRenderTarget(4, 3, 2, D3DFMT_A8R8G8B8));
    ASSERT_EQ(1, renderer->clearRenderTarget(4));
    // Taken after the clear, so that the fourth texture column, which a write must not touch, has
    // settled contents to compare with.
    const std::vector<uint32_t> before = d3dTestTexturePixels(target(4).texture);
    const std::vector<uint32_t> written = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(1, target(4).writePixels(device(), written.data()));
    // Into a buffer of the caller's.
    std::vector<uint32_t> read(6, 0xEE);
    uint32_t* into = read.data();
    ASSERT_EQ(1, target(4).readPixels(device(), &into, 0));
    EXPECT_EQ(written, read);
    const std::vector<uint32_t> level = d3dTestTexturePixels(target(4).texture);
    ASSERT_EQ(8u, level.size()); // 4 x 2
    EXPECT_EQ(before[3], level[3]); // column 3, outside the picture
    EXPECT_EQ(before[7], level[7]);
    // Pixel (1, 1) is element 1 * 3 + 1 = 4 of the written picture, value 5, but element 1 * 4 + 1
    // = 5 of the texture. Copying all six values in one piece would put 6 here.
    EXPECT_EQ(5u, level[5]);
    uint32_t* none = nullptr;
    EXPECT_EQ(0, target(4).readPixels(device(), &none, 0));
    EXPECT_EQ(0, target(4).writePixels(device(), nullptr));
}

// One system-memory picture serves every read and write of a target: each
// still gives the target's picture of that moment, drawing in between included.
TEST_F(RenderTargetTest, ReadsAndWritesInTurnEachSeeTheirOwnPicture)
{
    ASSERT_EQ(1, start(8, 4));
    ASSERT_EQ(1, renderer->createRenderTarget(4, 3, 2, D3DFMT_A8R8G8B8));
    ASSERT_EQ(1, renderer->clearRenderTarget(4));
    const uint32_t outside = d3dTestTexturePixels(target(4).texture)[3];
    const std::vector<uint32_t> first = {1, 2, 3, 4, 5, 6}, second = {7, 8, 9, 10, 11, 12};
    ASSERT_EQ(1, target(4).writePixels(device(), first.data()));
    EXPECT_EQ(first, picture(4));
    ASSERT_EQ(1, renderer->beginRenderTarget(4, 0));
    // Clear without rectangles fills the viewport, which is the picture's 3 x 2, so the texture's
    // fourth column keeps its value for the check below.
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 0.0f, 0);
    renderer->endRenderTarget(4);
    EXPECT_EQ(std::vector<uint32_t>(6, 0xFF123456), picture(4));
    ASSERT_EQ(1, target(4).writePixels(device(), second.data()));
    EXPECT_EQ(second, picture(4));
    EXPECT_EQ(outside, d3dTestTexturePixels(target(4).texture)[3]);
    // A failed copy leaves the target's picture as it was.
    d3dTestFailCall(D3dCall::UpdateSurface, E_FAIL);
    EXPECT_EQ(0, target(4).writePixels(device(), first.data()));
    EXPECT_EQ(second, picture(4));
}

// The kept copy of the last pixels written puts them back over later drawing
// until a read or another buffer's write takes its place.
TEST_F(RenderTargetTest, RewritePutsTheLastWrittenPixelsBack)
{
    ASSERT_EQ(1, start(8, 4));
    ASSERT_EQ(1, renderer->createRenderTarget(4, 3, 2, D3DFMT_A8R8G8B8));
    const std::vector<uint32_t> first = {1, 2, 3, 4, 5, 6}, second = {7, 8, 9, 10, 11, 12};
    EXPECT_EQ(0, target(4).rewritePixels(device(), first.data())); // nothing written yet
    ASSERT_EQ(1, target(4).writePixels(device(), first.data()));
    auto paint = [&] {
        ASSERT_EQ(1, renderer->beginRenderTarget(4, 0));
        device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 0.0f, 0);
        renderer->endRenderTarget(4);
    };
    paint();
    // Put back before anything reads the target, since a read reuses the memory the copy is kept
    // in.
    ASSERT_EQ(1, target(4).rewritePixels(device(), first.data()));
    EXPECT_EQ(first, picture(4));
    EXPECT_EQ(0, target(4).rewritePixels(device(), second.data()));
    ASSERT_EQ(1, target(4).writePixels(device(), second.data()));
    // No read came in between here: writing second was enough to displace the pixels of first.
    EXPECT_EQ(0, target(4).rewritePixels(device(), first.data()));
    paint();
    EXPECT_EQ(std::vector<uint32_t>(6, 0xFF123456), picture(4));
    EXPECT_EQ(0, target(4).rewritePixels(device(), second.data())); // the read took the copy's place
    // A write that fails keeps nothing to put back.
    d3dTestFailCall(D3dCall::LockRect, E_FAIL);
    // A write whose lock fails leaves no complete copy of first, so the rewrite after it has to
    // refuse.
    EXPECT_EQ(0, target(4).writePixels(device(), first.data()));
    EXPECT_EQ(0, target(4).rewritePixels(device(), first.data()));
}

} // namespace
