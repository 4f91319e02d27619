// The top-level modes and the screen modes of the game object.
#pragma once

#include <cstdint>

enum GameMode : uint16_t {
    ModeNovel = 0x10,
    ModeMinigame = 0xF10,
};

enum ScreenMode : uint16_t {
    ScreenNone = 0,
    ScreenMessage = 0x100,
    ScreenSelect = 0x200,
    ScreenBacklog = 0x400,
    ScreenSave = 0x500,
    ScreenLoad = 0x600,
    ScreenSettings = 0x700,
    ScreenChoice = 0x800,
    ScreenExtra = 0x900,
    ScreenWait = 0xF000,
    ScreenSystemMessage = 0xF100,
    ScreenMovie = 0xF200,
};
