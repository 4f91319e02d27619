// Transition frames against a plain frame in the same run: the headless game
// at 800 x 600 composes a scene that changes every frame (the screen target
// cleared to a new colour) and shows it plainly, then through whole runs of
// one transition of every drawing technique (cross-fade, wipe, slide, halves,
// strips, tiles, the middle opening, mosaic, the zooms) and of the flash and
// the shake. Each figure is the mean frame time over the effect against the
// plain frame's; the median of seven runs is printed. The machine is shared:
// its load changes from one tenth of a second to the next, so the plain
// frames each run is measured against are played just before and after it.
//
// usage: transition_frames [ID]   (ID: run only that transition, "flash",
// "shake" or "plain" frames, many times over, for a profiler)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/headless_game.h"

namespace {

const uint32_t FrameMs = 16;

enum class Start { Transition, Flash, Shake };

struct Effect {
    Start start;
    uint32_t id;
    const char* label;
};

const Effect Effects[] = {
    {Start::Transition, 1, "cross-fade (1)"},
    {Start::Transition, 12, "wipe (12)"},
    {Start::Transition, 24, "slide in (24)"},
    {Start::Transition, 16, "halves apart (16)"},
    {Start::Transition, 4, "strips (4)"},
    {Start::Transition, 20, "tiles (20)"},
    {Start::Transition, 39, "opening from the middle (39)"},
    {Start::Transition, 32, "mosaic (32)"},
    {Start::Transition, 33, "mosaic then fade (33)"},
    {Start::Transition, 34, "zoom swap (34)"},
    {Start::Transition, 35, "zoom with fade (35)"},
    {Start::Transition, 36, "zoom out of the old (36)"},
    {Start::Transition, 37, "zoom up from half (37)"},
    {Start::Flash, 0, "flash"},
    {Start::Shake, 0, "shake"},
};
const int EffectCount = (int)(sizeof(Effects) / sizeof(Effects[0]));

struct Bench {
    GameSystem* game;
    uint32_t now = 1000;
    uint32_t colour = 0;

    // One frame: update, the scene (and a flash) into the current screen
    // target, the transition's composition of the screen, present. Returns
    // seconds.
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
        game->drawFlash();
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

    bool busy(const Effect& effect) const
    {
        switch (effect.start) {
        case Start::Transition:
            return game->transition.running || game->transition.armed;
        case Start::Flash:
            return game->effects.flashActive != 0;
        case Start::Shake:
            return game->effects.shakeActive != 0;
        }
        return false;
    }

    // The mean frame over one whole run of the effect.
    double run(const Effect& effect)
    {
        hostHeadlessSetTimeMs(now);
        game->frameTime = timeGetTime();
        switch (effect.start) {
        case Start::Transition:
            game->requestTransition(effect.id, 0);
            game->startTransition();
            break;
        case Start::Flash:
            game->startFlash(0, 255, 255, 255, 200, 200, 600);
            break;
        case Start::Shake:
            game->startShake(3, 10);
            break;
        }
        double total = 0;
        int frames = 0;
        while (busy(effect)) {
            total += frame();
            ++frames;
        }
        return frames > 0 ? total / frames : 0;
    }
};

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vorlinde-transition-bench";
    std::filesystem::create_directories(folder / "script");
    static const char script[] = {2, 0, 0, 0, 4, 0, 0x10, 0, 0, 0, 4, 0, 0x7F, 0, 0, 0};
    std::ofstream(folder / "script" / "start.sct", std::ios::binary).write(script, sizeof(script));
    std::ofstream(folder / "script" / "_system.txt", std::ios::binary)
        << "[GAMESYSTEM]\r\nDEF_WINDOW_WIDTH=800\r\nDEF_WINDOW_HEIGHT=600\r\n";
    HeadlessGame headless(folder);
    if (!headless.game)
        return 1;
    Bench bench{headless.game.get()};
    bench.game->vars.kind5[10] = 1; // graphics effects on
    bench.plain(20);
    if (argc > 1 && std::string(argv[1]) == "plain") {
        std::printf("plain: %.3f ms a frame\n", bench.plain(5000) * 1000);
    } else if (argc > 1) {
        Effect only = {Start::Transition, (uint32_t)std::atoi(argv[1]), argv[1]};
        for (const Effect& effect : Effects)
            if (std::string(effect.label) == argv[1])
                only = effect;
        double total = 0;
        for (int i = 0; i < 100; ++i)
            total += bench.run(only);
        std::printf("%s: %.3f ms a frame\n", argv[1], total / 100 * 1000);
    } else {
        const int rounds = 7;
        std::vector<std::vector<double>> times(EffectCount), plain(EffectCount), ratios(EffectCount);
        for (int round = 0; round < rounds; ++round) {
            for (int i = 0; i < EffectCount; ++i) {
                const double before = bench.plain(30);
                times[i].push_back(bench.run(Effects[i]));
                plain[i].push_back((before + bench.plain(30)) / 2);
                ratios[i].push_back(times[i].back() / plain[i].back());
            }
        }
        for (int i = 0; i < EffectCount; ++i) {
            const std::string label = std::string("transition frame, ") + Effects[i].label;
            std::printf("%-50s %6.2f x a plain frame (median of %d; goal <= 2; %.2f ms, plain %.2f ms)\n",
                        label.c_str(), median(ratios[i]), rounds, median(times[i]) * 1000, median(plain[i]) * 1000);
        }
    }
    return 0;
}
