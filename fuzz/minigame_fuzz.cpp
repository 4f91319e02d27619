// The card minigame's "_mg_sys": its section read at the start, then frames
// of the game with clicks, through a restart and the end.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "game/system/game_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameSystem* game = fuzzGame();
    fuzzWriteFile("script/_mg_sys.txt", data, size);
    std::strcpy(game->textSlots[4], "DEMO");
    if (!game->startMinigame())
        return 0;
    fuzzRunFrames(game, 30, 40, 50);
    if (game->minigame != nullptr)
        game->endMinigame();
    return 0;
}
