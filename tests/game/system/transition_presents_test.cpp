// Whole transitions played by the game on the recording device present, frame
// by frame, exactly the pixels of the device that runs every call at once:
// the mosaics read the screen back, pixelate it and copy it in again, and the
// scene under the new screen's mosaic is overwritten unseen. The scene is
// composed both ways the game composes it: in the back buffer and captured,
// and in the screen target itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/program_shell.h"
#include "host/backend/headless.h"
#include "host/d3d9/d3d9_test_controls.h"
#include "host/win32/entry.h"
#include "tests/support/game_fixture.h"

namespace {

const int W = 80;
const int H = 60;

struct Played {
    uint32_t id; // 9999: the flash
    bool intoTarget; // the scene drawn into the screen target, not captured
};

class TransitionPresentsTest : public GameFixture, public testing::WithParamInterface<Played> {
protected:
    void TearDown() override
    {
        d3dTestSetImmediate(false);
        GameFixture::TearDown();
    }

    // A scene with some structure for the mosaic, different every frame, into
    // the current render target.
    static void drawScene(IDirect3DDevice9* device, int k)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | (uint32_t)(k * 0x030507), 1.0f, 0);
        for (int i = 0; i < 4; ++i) {
            const LONG x = (LONG)((i * 23 + k * 3) % W), y = (LONG)((i * 17 + k) % H);
            const D3DRECT stripe = {x, y, x + 7 + i, y + 5 + 2 * i};
            device->Clear(1, &stripe, D3DCLEAR_TARGET, 0xFF000000u | (0x40u << (i * 6)) | (uint32_t)k, 1.0f, 0);
        }
    }

    // Every presented frame of one run of transition `id` (9999: the flash).
    std::vector<std::vector<uint32_t>> play(uint32_t id, bool intoTarget, bool immediate)
    {
        // Each run is a start of its own, on a host set back to the start.
        GameFixture::TearDown();
        GameFixture::SetUp();
        writeStartScript();
        writeSystemConfig("DEF_WINDOW_WIDTH=80\r\nDEF_WINDOW_HEIGHT=60\r\n");
        d3dTestSetImmediate(immediate);
        std::vector<std::vector<uint32_t>> frames;
        std::unique_ptr<GameSystem> game = makeGame();
        EXPECT_EQ(1, startGame(*game, hostModuleInstance()));
        game->vars.kind5[10] = 1; // graphics effects on
        Renderer& r = game->renderer;
        uint32_t now = timeGetTime();
        game->frameTime = now;
        if (id == 9999) {
            game->startFlash(0, 250, 240, 40, 100, 100, 300);
        } else {
            EXPECT_EQ(0, game->requestTransition(id, 0));
            // The old screen: a picture of its own.
            std::vector<uint32_t> old((size_t)W * H);
            for (size_t i = 0; i < old.size(); ++i)
                old[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
            const int fresh = (int)game->transition.bufferIndex;
            r.renderTargets[1 - fresh].writePixels(r.graphics.device, old.data());
            EXPECT_EQ(1, r.beginRenderTarget(fresh, 0));
            drawScene(r.graphics.device, 0);
            r.endRenderTarget(fresh);
            EXPECT_EQ(1, game->startTransition());
        }
        for (int k = 1; k < 400 && (game->transition.running || game->effects.flashActive); ++k) {
            now += 16;
            hostHeadlessSetTimeMs(now);
            game->frameTime = timeGetTime();
            game->update();
            // The game's frame: the scene into the back buffer, captured
            // into the new screen's target (or drawn there), then the
            // transition.
            r.graphics.beginScene(1);
            const int target = (int)game->transition.bufferIndex;
            if (intoTarget) {
                EXPECT_EQ(1, r.beginRenderTarget(target, 1));
            }
            drawScene(r.graphics.device, k % 5 == 0 ? k - 1 : k); // now and then a scene like the last
            game->drawFlash();
            if (intoTarget)
                r.endRenderTarget(target);
            else
                r.renderTargets[target].captureBackBuffer(r.graphics.device);
            game->drawTransition();
            r.graphics.endScene(1);
            int width = 0, height = 0;
            const uint32_t* shown = hostHeadlessLastFrame(game->window.window, &width, &height);
            EXPECT_NE(shown, nullptr);
            if (!shown)
                break;
            frames.emplace_back(shown, shown + (size_t)width * height);
        }
        game->shutdown();
        return frames;
    }
};

TEST_P(TransitionPresentsTest, EveryFrameIsTheImmediateDevicesFrame)
{
    const std::vector<std::vector<uint32_t>> recorded = play(GetParam().id, GetParam().intoTarget, false);
    const std::vector<std::vector<uint32_t>> immediate = play(GetParam().id, GetParam().intoTarget, true);
    ASSERT_GT(immediate.size(), 10u);
    ASSERT_EQ(recorded.size(), immediate.size());
    for (size_t i = 0; i < recorded.size(); ++i)
        ASSERT_EQ(recorded[i], immediate[i]) << "frame " << i;
}

// A cross-fade, a wipe, strips, both mosaics, a zoom and the flash; into the
// target also tiles, the other zooms and the halves.
INSTANTIATE_TEST_SUITE_P(Transitions, TransitionPresentsTest,
    testing::Values(Played{1, false}, Played{12, false}, Played{4, false}, Played{32, false}, Played{33, false},
        Played{34, false}, Played{9999, false}, Played{1, true}, Played{12, true}, Played{4, true}, Played{20, true},
        Played{32, true}, Played{33, true}, Played{34, true}, Played{35, true}, Played{36, true}, Played{37, true},
        Played{16, true}, Played{9999, true}),
    [](const testing::TestParamInfo<Played>& info) {
        return std::to_string(info.param.id) + (info.param.intoTarget ? "IntoTarget" : "Captured");
    });

} // namespace
