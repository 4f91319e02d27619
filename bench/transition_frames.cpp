// Transition frames against a plain frame in the same run: the headless game
// at 800 x 600 composes a scene that changes every frame and shows it
// plainly, then through whole runs of one transition of every drawing
// technique (cross-fade, wipe, slide, halves, strips, tiles, the middle
// opening, mosaic, the zooms) and of the flash and the shake. Two scenes: a
// bare clear of the screen target to a new colour (the cheapest plain frame:
// a fade to black, a blank screen), and a full-screen picture over it one
// pixel to the side every other frame (a scene as the game composes one).
// Each figure is the mean frame time over the effect against the plain
// frame's; the median of seven runs is printed. The machine is shared: its
// load changes from one tenth of a second to the next, so the plain frames
// each run is measured against are played just before and after it.
//
// usage: transition_frames [--picture] [ID]   (ID: run only that transition,
// "flash", "shake" or "plain" frames, many times over, for a profiler; with
// --picture over the picture scene)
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
// A texture slot the game leaves free, for the scene's picture.
const int PictureSlot = 3000;
const int PictureWidth = 801, PictureHeight = 600;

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
    bool picture = false;
    uint32_t now = 1000;
    uint32_t colour = 0;

    // An opaque picture of noise, so that no row or block of it repeats.
    int makePicture()
    {
        Texture& texture = game->renderer.textures[PictureSlot];
        if (!game->renderer.createTexture(PictureSlot, PictureWidth, PictureHeight, D3DFMT_A8R8G8B8,
                                          D3DPOOL_MANAGED))
            return 0;
        D3DLOCKED_RECT locked;
        if (!texture.lock(&locked))
            return 0;
        uint32_t seed = 1;
        for (int y = 0; y < PictureHeight; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < PictureWidth; ++x) {
                seed = seed * 1103515245u + 12345u;
                row[x] = 0xFF000000u | seed >> 8;
            }
        }
        texture.unlock();
        return 1;
    }

    void drawPicture()
    {
        SpriteState pose;
        pose.init(0);
        pose.x = (float)(colour & 1);
        pose.sourceRect[2] = PictureWidth;
        pose.sourceRect[3] = PictureHeight;
        game->drawSpriteTexture(PictureSlot, pose, 0);
    }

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
        if (picture)
            drawPicture();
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

// Every effect against the plain frames around it, medians of seven rounds.
void table(Bench& bench, const char* scene)
{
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
        const std::string label = std::string("transition frame, ") + scene + ", " + Effects[i].label;
        std::printf("%-60s %6.2f x a plain frame (median of %d; goal <= 2; %.2f ms, plain %.2f ms)\n",
                    label.c_str(), median(ratios[i]), rounds, median(times[i]) * 1000, median(plain[i]) * 1000);
    }
}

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
    if (!bench.makePicture()) {
        std::fprintf(stderr, "the scene's picture could not be made\n");
        return 1;
    }
    int arg = 1;
    if (arg < argc && std::string(argv[arg]) == "--picture") {
        bench.picture = true;
        ++arg;
    }
    bench.plain(20);
    if (arg < argc && std::string(argv[arg]) == "plain") {
        std::printf("plain: %.3f ms a frame\n", bench.plain(5000) * 1000);
    } else if (arg < argc) {
        Effect only = {Start::Transition, (uint32_t)std::atoi(argv[arg]), argv[arg]};
        for (const Effect& effect : Effects)
            if (std::string(effect.label) == argv[arg])
                only = effect;
        double total = 0;
        for (int i = 0; i < 100; ++i)
            total += bench.run(only);
        std::printf("%s: %.3f ms a frame\n", argv[arg], total / 100 * 1000);
    } else {
        table(bench, "bare clear");
        bench.picture = true;
        bench.plain(20);
        table(bench, "picture");
    }
    return 0;
}
