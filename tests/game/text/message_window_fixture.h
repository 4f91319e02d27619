// A started game whose message window is driven frame by frame.
#pragma once

#include <cstdint>
#include <string>

#include "tests/game/system/scene_plane_fixture.h"

constexpr uint16_t PageTyping = 2;
constexpr uint16_t PageComplete = 272;

class MessageWindowGameTest : public ScenePlaneGameTest {
protected:
    // _system with an empty GAMESYSTEM section and the given MESSAGEWINDOW lines.
    void writeWindowSection(const std::string& lines)
    {
        folder.write("script/_system.txt", "[GAMESYSTEM]\r\n[MESSAGEWINDOW]\r\n" + lines);
    }

    void startQuiet()
    {
        start();
        game->script.runRequest = 0;
        now = game->frameTime = timeGetTime();
    }

    // One message screen frame, `ms` after the last one.
    void step(int click, uint32_t ms = 33)
    {
        now += ms;
        game->frameTime = now;
        game->updateMessageMode(click);
    }

    // A page on screen with its show animation over.
    void showPage(const char* text, const char* voice = nullptr)
    {
        game->showMessage(text, nullptr, voice);
        step(0, 0);
        step(0, 200);
        ASSERT_EQ(game->messageWindow.windowShown, 1u);
        ASSERT_EQ(game->layers[1].state, PageTyping);
    }

    uint32_t now = 0;
};
