// The card game in a started game: a script that starts it, the pictures,
// sounds and "_mg_sys" of a table, and frames, clicks and the presented
// picture to play it by.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/minigame/card_minigame.h"
#include "host/backend/headless.h"
#include "tests/support/script_fixture.h"
#include "tests/support/sound_files.h"
#include "tools/vorlinde-grp/grp_encoder.h"

constexpr uint32_t SheetColour = 0xFF20C040;
constexpr uint32_t FlashSlot = CardMinigame::FirstTexture + 11;

// Screen points of the controls (800 x 600, positions centred on the screen).
struct Point {
    int x, y;
};
inline Point playerCard(int k)
{
    return {166 + 109 * k, 595};
}
constexpr Point PassPoint = {719, 577};
constexpr Point RestartPoint = {81, 578};
constexpr Point RetryPoint = {238, 400};
constexpr Point EndPoint = {562, 400};

// A section with every key; extra lines follow the entries.
inline std::string sectionText(const std::string& name, const std::string& extra = "")
{
    std::string text = "[" + name + "]\r\nSTART_CHARA=mg_start,v_start\r\nBGM=mg_bgm\r\n";
    for (int i = 1; i <= 5; ++i) {
        text += "OK0" + std::to_string(i) + "=mg_ok,,yes " + std::to_string(i) + "\r\n";
        text += "NG0" + std::to_string(i) + "=mg_ng,,no " + std::to_string(i) + "\r\n";
    }
    for (int i = 1; i <= 4; ++i)
        text += "FIN_CHARA_0" + std::to_string(i) + "=mg_fin,\r\n";
    return text + extra;
}

class CardGameTest : public ScriptFixture {
protected:
    void writeTable()
    {
        if (sheet.empty())
            writePicture("chr/mg_card01.grp", 960, 880, SheetColour);
        else
            writePicture("chr/mg_card01.grp", 960, 880, sheet);
        for (const char* name : {"MG_Base_01", "MG_Base_03", "MG_Base_04", "MG_Base_05"})
            writePicture(std::string("grp/") + name + ".grp", 16, 16, 0xFF102030);
        for (const char* name : {"mg_start", "mg_ok", "mg_ng", "mg_fin", "MG_MessageBox", "MG_Message", "MG_Retry",
                                 "MG_DrawText", "MG_Effect_01", "MG_Effect_02"})
            writePicture(std::string("chr/") + name + ".grp", 16, 16, 0xFF806040);
        const std::string sound = waveFile(1, 2, 44100, 16, stereoPattern(0, 64));
        for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 22, 23})
            folder.write("se/MG_SE_" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + ".wav", sound);
        folder.write("mus/mg_bgm.wav", sound);
    }

    void TearDown() override
    {
        if (game && started)
            game->shutdown();
        ScriptFixture::TearDown();
    }

    void writePicture(const std::string& relative, uint32_t width, uint32_t height, uint32_t colour)
    {
        writePicture(relative, width, height, std::vector<uint32_t>((size_t)width * height, colour));
    }

    void writePicture(const std::string& relative, uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
    {
        GrpEncodeOptions options;
        options.crop = false;
        const std::vector<uint8_t> file = encodeGrp(pixels, width, height, options);
        folder.write(relative, std::string(file.begin(), file.end()));
    }

    // The script: the minigame of the section, then a page that reads on.
    void begin(const std::string& section = "GAME1", const std::string& mgSys = sectionText("GAME1"))
    {
        if (!bareTable)
            writeTable();
        if (!mgSys.empty())
            folder.write("script/_mg_sys.txt", mgSys);
        startGameWith({scriptRecord(0x50, 100, section), pageRecord("after"), stopRecord()});
        window = game->window.window;
        pump();
        frame();
    }

    void pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }

    // Long frames keep the test short; every animation runs on the clock.
    // While listening, the sound that a frame starts on the minigame's
    // channel is kept with the frame's time (a second one in the same frame
    // replaces the first, as the player hears it).
    void frame(uint32_t ms = 0)
    {
        hostHeadlessAdvanceMs(ms != 0 ? ms : frameMs);
        pump();
        char* const playing = game->channels[2].name;
        if (listening)
            std::memset(playing, 0, sizeof game->channels[2].name);
        game->frame();
        if (listening && playing[0] != '\0')
            heard.push_back({game->frameTime, playing});
    }

    CardMinigame& table() { return *game->minigame; }

    // Frames until the condition holds; false after a minute of game time.
    bool until(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 1800; ++i) {
            if (condition())
                return true;
            frame();
        }
        return condition();
    }

    bool untilState(uint16_t state)
    {
        return until([&] { return game->minigame != nullptr && table().state == state; });
    }

    bool untilEnded()
    {
        return until([&] { return game->minigame == nullptr; });
    }

    void click(Point at)
    {
        hostHeadlessMouseMove(window, at.x, at.y);
        hostHeadlessMouseButton(window, VK_LBUTTON, 1, at.x, at.y);
        frame();
        hostHeadlessMouseButton(window, VK_LBUTTON, 0, at.x, at.y);
        hostHeadlessMouseMove(window, 400, 200);
    }

    void setOpponentHand(const std::vector<uint16_t>& values)
    {
        for (int k = 0; k < CardMinigame::HandSize; ++k)
            table().opponentHand[k].value = values[(size_t)k];
    }

    uint32_t presented(int x, int y)
    {
        int width = 0, height = 0;
        const uint32_t* pixels = hostHeadlessLastFrame(window, &width, &height);
        return pixels && x < width && y < height ? pixels[(size_t)y * width + x] | 0xFF000000u : 0;
    }

    HWND window = nullptr;
    bool bareTable = false;
    uint32_t frameMs = 100;
    bool listening = false;
    struct Heard {
        uint32_t time;
        std::string name;
    };
    std::vector<Heard> heard;
    // The card sheet's 960 x 880 pixels; empty: all of it SheetColour.
    std::vector<uint32_t> sheet;
};

constexpr uint16_t Ok = CardOk, Ng = CardNg;
