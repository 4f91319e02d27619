// The one main object of the game: every engine and game component as a member,
// in a fixed order, and the scalars that steer the whole program.
#pragma once

#include <cstdint>

#include "engine/files/config_file.h"
#include "engine/files/file_locator.h"
#include "engine/graphics/renderer.h"
#include "engine/platform/frame_timer.h"
#include "engine/platform/input.h"
#include "engine/platform/main_window.h"
#include "game/script/script_file.h"
#include "game/script/variable_store.h"
#include "game/system/game_modes.h"
#include "host/win32/win32.h"

// Indices of the settings bytes (variables of kind 5) that the game object reads.
enum SettingsByte { SettingScreenForm = 0 };

class GameSystem {
public:
    GameSystem();
    virtual ~GameSystem();

    int loadConfiguration();

    int init(HINSTANCE instance);
    int shutdown();
    int createWindow(uint8_t mode, int first);

    int frame();
    int novelFrame();
    int update();
    int frameClick();
    int paint();
    int composeScene(int target);

    int startScript();
    int closeScript();
    int scriptExists(const char* name);
    int loadScript(const char* name);

    HINSTANCE hInstance;
    MainWindow window;
    Renderer renderer;
    FrameTimer timer;
    Input input;

    GameSystem* self;
    uint32_t running;
    uint32_t closeRequested;
    uint16_t gameMode;
    uint32_t frameTime;
    uint32_t presentFlag;
    uint16_t screenMode;
    uint16_t activeLayer;
    uint32_t composeMode;
    uint32_t thumbnailMode;

    char textSlots[10][256];
    FileLocator files;
    ConfigFile config;
    char windowClassName[256];
    char gameTitle[256];
    char brandName[256];
    uint16_t windowWidth;
    uint16_t windowHeight;

    uint32_t buttonCount;
    int32_t modalButtonFirst;
    int32_t clickedButton;
    int32_t hoveredButton;
    uint32_t clickConsumed;

    VariableStore vars;
    ScriptFile script;
};
