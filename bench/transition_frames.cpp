// Transition frames against a plain frame in the same run: the headless game
// at 800 x 600 composes a scene that changes every frame (the screen target
// cleared to a new colour) and shows it plainly, through a whole zoom with
// fade (effect 35) and through a whole mosaic (effect 32, the old screen
// pixelated up to blocks of 10, then the new one back down). Each figure is
// the mean frame time over the effect against the plain frame's; the median
// of five runs is printed (the machine is shared).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/program_shell.h"
#include "game/system/game_system.h"
#include "host/backend/backend.h"
#include "host/backend/headless.h"
#include "host/win32/entry.h"

namespace {

const uint32_t FrameMs = 16;

struct Bench {
    std::unique_ptr<GameSystem> game;
    uint32_t now = 1000;
    uint32_t colour = 0;

    // One frame: update, the scene into the current screen target, the
    // transition's composition of the screen, present. Returns seconds.
    double frame()
    {
        now += FrameMs;
        hostHeadlessSetTimeMs(now);
        game->frameTime = timeGetTime();
        const auto start = std::chrono::steady_clock::now();
        game->update();
        Renderer& r = game->renderer;
        r.graphics.beginScene(1);
        const int target = (int)game->transition.bufferIndex;
        r.beginRenderTarget(target, 0);
        colour = (colour + 0x010305) & 0xFFFFFF;
        r.graphics.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | colour, 1.0f, 0);
        r.endRenderTarget(target);
        game->drawTransition();
        r.graphics.endScene(1);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    double plain(int frames)
    {
        double total = 0;
        for (int i = 0; i < frames; ++i)
            total += frame();
        return total / frames;
    }

    // The mean frame over one whole run of the effect.
    double effect(uint32_t id)
    {
        game->requestTransition(id, 0);
        hostHeadlessSetTimeMs(now);
        game->startTransition();
        double total = 0;
        int frames = 0;
        while (game->transition.running || game->transition.armed) {
            total += frame();
            ++frames;
        }
        return frames > 0 ? total / frames : 0;
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vorlinde-transition-bench";
    std::filesystem::create_directories(folder / "script");
    static const char script[] = {2, 0, 0, 0, 4, 0, 0x10, 0, 0, 0, 4, 0, 0x7F, 0, 0, 0};
    std::ofstream(folder / "script" / "start.sct", std::ios::binary).write(script, sizeof(script));
    std::ofstream(folder / "script" / "_system.txt", std::ios::binary)
        << "[GAMESYSTEM]\r\nDEF_WINDOW_WIDTH=800\r\nDEF_WINDOW_HEIGHT=600\r\n";
    const std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::current_path(folder);

    hostSelectBackend(HostBackendKind::Headless);
    hostHeadlessReset();
    Bench bench;
    bench.game = std::make_unique<GameSystem>();
    if (!startGame(*bench.game, hostModuleInstance())) {
        std::fprintf(stderr, "the game did not start\n");
        return 1;
    }
    bench.game->vars.kind5[10] = 1; // graphics effects on
    std::vector<double> plain, zoom, mosaic, zoomRatio, mosaicRatio;
    bench.plain(20);
    for (int run = 0; run < 5; ++run) {
        plain.push_back(bench.plain(60));
        zoom.push_back((bench.effect(35) + bench.effect(35)) / 2);
        mosaic.push_back(bench.effect(32));
        const double after = bench.plain(60);
        plain.back() = (plain.back() + after) / 2;
        zoomRatio.push_back(zoom.back() / plain.back());
        mosaicRatio.push_back(mosaic.back() / plain.back());
    }
    std::printf("%-44s %6.2f x a plain frame (median of 5; goal <= 2; zoom %.2f ms, plain %.2f ms)\n",
                "transition frame, zoom with fade", median(zoomRatio), median(zoom) * 1000, median(plain) * 1000);
    std::printf("%-44s %6.2f x a plain frame (median of 5; goal <= 2; mosaic %.2f ms, plain %.2f ms)\n",
                "transition frame, mosaic", median(mosaicRatio), median(mosaic) * 1000, median(plain) * 1000);
    bench.game->shutdown();
    bench.game.reset();
    hostHeadlessReset();
    std::filesystem::current_path(back);
    std::filesystem::remove_all(folder);
    return 0;
}
