#include "fuzz/fuzz_support.h"

#include "engine/platform/message_handler_table.h"
#include "engine/platform/program_shell.h"
#include "engine/sound/stream_player.h"
#include "game/system/game_system.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/backend/backend.h"
#include "host/backend/headless.h"
#include "host/d3d9/d3d9_test_controls.h"
#include "host/win32/entry.h"
#include "host/win32/message_box.h"
#include "host/win32/module.h"

namespace {

std::string& folder()
{
    static std::string path;
    return path;
}

int quietBox(const HostBoxRecord& box)
{
    return hostBoxEscapeAnswer(box.flags);
}

// Small pictures under the names the game's screens and the minigame load,
// so that they open and lay out their buttons instead of failing at once.
void writePictures()
{
    static const char* const names[] = {"system/sys_backlog_base", "system/sys_backlog_button",
        "system/sys_charaview_button", "system/sys_click_wait", "system/sys_load_base", "system/sys_load_button",
        "system/sys_message_base_01", "system/sys_message_base_02", "system/sys_message_base_03",
        "system/sys_message_button", "system/sys_mode_menu_base", "system/sys_mode_menu_button", "system/sys_number",
        "system/sys_save_base", "system/sys_save_button", "system/sys_select", "system/sys_system_base_01",
        "system/sys_system_base_02", "system/sys_system_button_01", "system/sys_system_button_02",
        "system/sys_window_button", "system/sys_window_menu", "grp/MG_Base_01",
        "grp/MG_Base_03", "chr/mg_card01", "chr/MG_MessageBox", "chr/MG_Message", "chr/MG_Retry", "chr/MG_DrawText",
        "chr/MG_Effect_01"};
    // A 16 by 16 picture of 32-bit pixels, top row first.
    uint8_t picture[18 + 16 * 16 * 4] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 16, 0, 32, 0x28};
    for (size_t i = 18; i < sizeof picture; ++i)
        picture[i] = (uint8_t)(i * 37);
    for (const char* name : names) {
        // Loose system pictures are found as TGA files, backgrounds as BMP
        // files; the loader tells the format from the bytes.
        const std::string path = std::string(name) + (name[0] == 'g' ? ".bmp" : ".tga");
        fuzzWriteFile(path.c_str(), picture, sizeof picture);
    }
    // The message window and a character are larger, their visible texels
    // only in the middle half of each row: the software device draws such
    // pictures, once unchanged for some draws, from a packed copy.
    const int width = 192, height = 96;
    std::vector<uint8_t> large(18 + (size_t)width * height * 4, 0);
    std::copy(picture, picture + 18, large.begin());
    large[12] = (uint8_t)width;
    large[14] = (uint8_t)height;
    for (int y = 0; y < height; ++y)
        for (int x = width / 4; x < width * 3 / 4; ++x) {
            uint8_t* texel = &large[18 + ((size_t)y * width + x) * 4];
            texel[0] = (uint8_t)(x * 5);
            texel[1] = (uint8_t)(y * 3);
            texel[2] = (uint8_t)(x + y);
            texel[3] = (uint8_t)(y < height / 2 ? 255 : x * 7);
        }
    for (const char* name : {"system/sys_window_base.tga", "chr/mg_chara_normal.tga"})
        fuzzWriteFile(name, large.data(), large.size());
}

void removeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
}

// The window shows what the back buffer holds: the device presented every
// pixel that changed.
void checkShownFrame(GameSystem* game)
{
    int width = 0, height = 0;
    const uint32_t* shown = hostHeadlessLastFrame(game->window.window, &width, &height);
    UINT backWidth = 0, backHeight = 0;
    const std::vector<uint32_t> back = d3dTestBackBufferPixels(game->renderer.graphics.device, &backWidth, &backHeight);
    if (shown == nullptr || (int)backWidth != width || (int)backHeight != height)
        return;
    for (size_t i = 0; i < back.size(); ++i)
        if ((shown[i] | 0xFF000000u) != (back[i] | 0xFF000000u)) {
            std::fprintf(stderr, "the window shows %08x at (%zu, %zu), the back buffer holds %08x\n", shown[i],
                i % (size_t)width, i / (size_t)width, back[i]);
            std::abort();
        }
}

} // namespace

void fuzzSetUp()
{
    if (!folder().empty())
        return;
    char pattern[] = "/tmp/vorlinde-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) {
        std::perror("fuzz folder");
        std::exit(1);
    }
    folder() = pattern;
    std::atexit(removeFolder);
    hostSelectBackend(HostBackendKind::Headless);
    hostHeadlessReset();
}

void fuzzWriteFile(const char* name, const uint8_t* data, size_t size)
{
    std::filesystem::path path(name);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror(name);
        std::abort();
    }
}

IDirectSound8* fuzzDirectSound()
{
    static IDirectSound8* device = nullptr;
    if (device == nullptr && (DirectSoundCreate8(nullptr, &device, nullptr) != DS_OK
                                 || device->SetCooperativeLevel(reinterpret_cast<HWND>(&device), DSSCL_NORMAL) != DS_OK)) {
        std::fprintf(stderr, "no headless DirectSound device\n");
        std::abort();
    }
    return device;
}

StreamPlayer* fuzzStreamPlayer()
{
    static StreamPlayer* stream = nullptr;
    if (stream == nullptr) {
        stream = new StreamPlayer();
        if (!stream->init(fuzzDirectSound())) {
            std::fprintf(stderr, "no music stream\n");
            std::abort();
        }
    }
    return stream;
}

GameSystem* fuzzGame()
{
    static GameSystem* game = nullptr;
    if (game != nullptr)
        return game;
    fuzzSetUp();
    hostSetModuleFileName((std::filesystem::current_path() / "Vorlinde").c_str());
    hostHeadlessSetUnexpectedBoxHandler(quietBox);
    releaseMessageHandlers();
    windowActive = 1;
    // An empty label, then a record that stops the run; a small window keeps frames cheap.
    static const uint8_t script[] = {2, 0, 0, 0, 4, 0, 0x10, 0, 0, 0, 4, 0, 0x7F, 0, 0, 0};
    fuzzWriteFile("script/start.sct", script, sizeof script);
    static const char config[] = "[GAMESYSTEM]\r\nDEF_WINDOW_WIDTH = 80\r\nDEF_WINDOW_HEIGHT = 60\r\n[SAVE]\r\nSAVE_PAGE_MAX = 3\r\nSAVE_COUNT_MAX = 4\r\n";
    fuzzWriteFile("script/_system.txt", reinterpret_cast<const uint8_t*>(config), sizeof config - 1);
    writePictures();
    game = new GameSystem();
    if (!startGame(*game, hostModuleInstance())) {
        std::fprintf(stderr, "the game did not start\n");
        std::abort();
    }
    return game;
}

void fuzzRunFrames(GameSystem* game, int count, int x, int y)
{
    const HWND window = game->window.window;
    for (int i = 0; i < count; ++i) {
        hostHeadlessMouseButton(window, VK_LBUTTON, 1, x, y);
        hostHeadlessMouseButton(window, VK_LBUTTON, 0, x, y);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        hostHeadlessAdvanceMs(34);
        hostHeadlessCaptureDebug(1);
        const int presents = hostHeadlessPresentCount(window);
        game->frame();
        if (hostHeadlessPresentCount(window) != presents)
            checkShownFrame(game);
        const bool ranOn = std::strstr(hostHeadlessDebugText(), "runs on without stopping") != nullptr;
        hostHeadlessCaptureDebug(0);
        // A quit question answered or a close ends the loop, not these frames.
        game->running = 1;
        // A script that never stops holds every frame as long as the first
        // (heavy commands in a loop for seconds): more of them find nothing new.
        if (ranOn)
            break;
    }
}
