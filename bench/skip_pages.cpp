// Skip mode in pages a second: the headless game in a copy of the demo game
// folder runs a script of spoken two-line pages with voices (over a
// background and a character) in a loop, skip mode on, through the game's
// own frame step. Figures, medians of five runs:
// - pages a second of work: the pages over the time the frame steps took,
//   without the loop's sleep; its reference in the same run is a still frame
//   of the same screen (skip off, the page complete, a frame due and nothing
//   new to lay out), so the ratio is what a skipped page costs over showing it;
// - pages a second as the player sees it: each frame step followed by the
//   5 ms sleep of a pass of the program's loop, slept for real.
//
// usage: skip_pages DEMO_GAME_FOLDER
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "bench/headless_game.h"
#include "host/win32/codepage.h"
#include "tools/vorlinde-script/script_codec.h"

namespace {

const int PagesPerRun = 300;
const int StillFrames = 100;
const uint32_t LoopSleepMs = 5;

const char* const Lines[] = {
    "ミナ,今日はとてもいい天気ですね。窓の外では鳥が歌っています。\\nどこかへ出かけてみませんか？",
    "ソウ,そうだな。川沿いの道を歩いて、駅前の喫茶店まで行こうか。\\nあそこのケーキはうまいらしいぞ。",
    "ミナ,いいですね！　でも、その前に少しだけ部屋を片付けさせてください。\\n本が床に積み上がったままなんです。",
    "ソウ,手伝うよ。二人でやれば、すぐに終わるさ。\\nそれにしても、ずいぶんたくさん読んだんだな。",
    "ミナ,気になった本は、つい全部買ってしまうんです。\\n読み終わったら、ソウさんにも貸しますね。",
};
const char* const Voices[] = {"mina_001", "sou_001", "mina_002", "sou_002", "mina_003"};

// The script's bytes of a text: Shift-JIS, as the game reads it.
std::vector<uint8_t> text(const std::string& utf8)
{
    std::vector<char> out(utf8.size() * 2 + 1);
    if (!hostUtf8ToCp932(utf8.c_str(), out.data(), out.size()))
        return {};
    return std::vector<uint8_t>(out.data(), out.data() + std::strlen(out.data()));
}

std::vector<uint8_t> u16(unsigned v) { return {(uint8_t)v, (uint8_t)(v >> 8)}; }

std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Forty pages between a label and the jump back to it, skip mode on.
int writeScript(const std::filesystem::path& path)
{
    std::vector<ScriptToolRecord> records;
    records.push_back({0x50, 20, u16(1)});
    records.push_back({0x20, 2, join({u16(0), text("bg_night")})});
    records.push_back({0x20, 100, join({u16(0), {1, 1}, text("ch_mina_1")})});
    records.push_back({0x40, 40, {1}});
    records.push_back({0x10, 0, text("pages")});
    for (int i = 0; i < 40; ++i)
        records.push_back({0x00, 2, text(std::string(Lines[i % 5]) + "," + Voices[i % 5])});
    records.push_back({0x10, 1, join({{1, 1}, text("pages")})});
    std::vector<uint8_t> bytes;
    if (!encodeScript(records, bytes))
        return 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    return out.good() ? 1 : 0;
}

struct Bench {
    GameSystem* game;

    // One frame step, the clock moved on first; returns its seconds.
    double step(uint64_t advanceUs)
    {
        hostHeadlessAdvanceUs(advanceUs);
        const auto start = std::chrono::steady_clock::now();
        game->frame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Frame steps until `pages` pages went by: {seconds of work, wall
    // seconds}; {0, 0} when skip mode stopped turning pages.
    std::pair<double, double> skip(int pages, bool sleeping)
    {
        game->messageWindow.skipMode = 1;
        double work = 0;
        int32_t last = game->script.frame.index;
        int seen = 0, frames = 0;
        const auto start = std::chrono::steady_clock::now();
        while (seen < pages) {
            if (++frames > pages * 2 || !game->messageWindow.skipMode)
                return {0, 0};
            work += step(16000);
            if (sleeping)
                std::this_thread::sleep_for(std::chrono::milliseconds(LoopSleepMs));
            if (game->script.frame.index != last)
                ++seen;
            last = game->script.frame.index;
        }
        return {work, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
    }

    // The page's text layer holds the glyphs of a page.
    bool textDrawn()
    {
        Texture& layer = game->renderer.textSurfaces[MessageWindow::PageSurface];
        uint8_t* pixels = nullptr;
        if (!layer.copyPixels(&pixels))
            return false;
        size_t covered = 0;
        for (size_t i = 3; i < (size_t)layer.width * layer.height * 4; i += 4)
            covered += pixels[i] != 0;
        std::free(pixels);
        return covered > 1000;
    }

    // The same screen held: skip off, the page typed out, frames due.
    double still(int frames)
    {
        game->endSkipMode();
        for (int i = 0; i < 200; ++i)
            step(16000);
        double total = 0;
        for (int i = 0; i < frames; ++i)
            total += step(16000);
        return total / frames;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: skip_pages DEMO_GAME_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vorlinde-skip-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::copy(argv[1], folder, std::filesystem::copy_options::recursive);
    if (!writeScript(folder / "script" / "start.sct")) {
        std::fprintf(stderr, "the script could not be written\n");
        return 1;
    }
    HeadlessGame headless(folder);
    if (!headless.game)
        return 1;
    Bench bench{headless.game.get()};
    bench.game->vars.kind5[SettingSkipUnread] = 1;
    for (int i = 0; i < 300 && !bench.game->messageWindow.skipMode; ++i)
        bench.step(16000);
    if (!bench.game->messageWindow.skipMode) {
        std::fprintf(stderr, "the script did not reach skip mode\n");
        return 1;
    }
    std::vector<double> work, seen, still, ratio;
    for (int run = 0; run < 6; ++run) {
        const double page = bench.skip(PagesPerRun, false).first / PagesPerRun;
        const double frame = bench.still(StillFrames);
        const double wall = bench.skip(PagesPerRun / 3, true).second;
        if (page == 0 || wall == 0 || !bench.textDrawn()) {
            std::fprintf(stderr, "skip mode stopped turning pages, or drew no text\n");
            return 1;
        }
        if (run == 0)
            continue; // warming up
        work.push_back(1 / page);
        still.push_back(frame);
        ratio.push_back(page / frame);
        seen.push_back(PagesPerRun / 3 / wall);
    }
    std::printf("%-44s %6.1f pages a second (median of 5; goal >= 150; %.2f ms a page, %.2f x a still frame of "
                "%.3f ms)\n",
                "skip mode, work", median(work), 1000 / median(work), median(ratio), median(still) * 1000);
    std::printf("%-44s %6.1f pages a second (median of 5; each page and a %u ms sleep of the loop)\n",
                "skip mode, as the player sees it", median(seen), LoopSleepMs);
    return 0;
}
