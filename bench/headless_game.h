// The game object of a bench: started with the headless backend in a game
// folder (the current folder while it runs), shut down and the folder
// removed at the end.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/platform/program_shell.h"
#include "game/system/game_system.h"
#include "host/backend/backend.h"
#include "host/backend/headless.h"
#include "host/win32/entry.h"

class HeadlessGame {
public:
    explicit HeadlessGame(const std::filesystem::path& gameFolder) : folder(gameFolder)
    {
        std::filesystem::current_path(folder);
        hostSelectBackend(HostBackendKind::Headless);
        hostHeadlessReset();
        game = std::make_unique<GameSystem>();
        if (!startGame(*game, hostModuleInstance())) {
            std::fprintf(stderr, "the game did not start\n");
            game.reset();
        }
    }

    ~HeadlessGame()
    {
        if (game)
            game->shutdown();
        game.reset();
        hostHeadlessReset();
        std::filesystem::current_path(back);
        std::filesystem::remove_all(folder);
    }

    std::unique_ptr<GameSystem> game; // null when the start failed

private:
    std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::path folder;
};

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
