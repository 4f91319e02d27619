// Base of tests that run the game object: a fresh host, a temporary game folder
// as the current folder, and the shell's module state back to program load.
#pragma once

#include <memory>
#include <string>

#include "game/system/game_system.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_folder.h"

class GameFixture : public HostFixture {
protected:
    GameFixture() : folder(true) {}
    void SetUp() override;
    void TearDown() override;

    // script/start.sct holding an empty label and a record that stops the
    // run: enough for the start to succeed and for frames to run it.
    void writeStartScript();
    // "_system" with a GAMESYSTEM section made of the given key lines, written
    // as given (the game's tests are compiled to Shift-JIS like the game).
    void writeSystemConfig(const std::string& keyLines);
    // The game object is large: it lives on the heap. Constructing it reads the folder.
    std::unique_ptr<GameSystem> makeGame();

    TempFolder folder;
};
