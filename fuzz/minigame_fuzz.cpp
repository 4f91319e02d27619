// The card minigame's "_mg_sys": its section read at the start, then frames
// of the game with clicks on the player's cards, the pass button and the
// retry and end buttons in turn, so that turns are played and the texts and
// endings the section holds are shown.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "game/minigame/card_minigame.h"
#include "game/system/game_system.h"
#include "host/backend/headless.h"

namespace {

// The middle of a centred button, in client pixels.
void clickButton(GameSystem* game, const Button& button)
{
    const int x = Button::hitScreenWidth / 2 + (int)button.positionX() + button.hitRect[0];
    const int y = Button::hitScreenHeight / 2 + (int)button.positionY() + button.hitRect[1];
    fuzzRunFrames(game, 1, x, y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameSystem* game = fuzzGame();
    fuzzWriteFile("script/_mg_sys.txt", data, size);
    std::strcpy(game->textSlots[4], "DEMO");
    if (!game->startMinigame())
        return 0;
    for (int frame = 0; frame < 60 && game->minigame != nullptr; ++frame) {
        // Its animations take seconds: a quarter of one passes between frames.
        hostHeadlessAdvanceMs(250);
        const CardMinigame& table = *game->minigame;
        switch (frame % 4) {
        case 0: clickButton(game, table.cards[frame / 4 % CardMinigame::HandSize]); break;
        case 1: clickButton(game, table.passButton); break;
        case 2: clickButton(game, frame % 8 == 2 ? table.retryButton : table.endButton); break;
        default: fuzzRunFrames(game, 1, 0, 0); break;
        }
    }
    if (game->minigame != nullptr)
        game->endMinigame();
    return 0;
}
