// The character viewer's "_charaview": its lists, parts and buttons read when
// it opens, then every choice stepped both ways and frames drawn.
#include <initializer_list>

#include "fuzz/fuzz_support.h"
#include "game/system/game_system.h"

namespace {

// The plates' ids, each stepped forward, forward and back.
constexpr uint32_t plates[] = {0x910120, 0x9101A0, 0x910190, 0x9101B0, 0x9101C0, 0x910110};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameSystem* game = fuzzGame();
    fuzzWriteFile("script/_charaview.txt", data, size);
    if (game->openCharaViewer()) {
        for (uint32_t id : plates) {
            for (uint16_t value : {1, 1, 0}) {
                game->charaViewAction(id, value);
                game->buildCharaViewButtons();
            }
            fuzzRunFrames(game, 1, 40, 30);
        }
        game->charaViewAction(0x910180, 0);
        fuzzRunFrames(game, 1, 40, 30);
    }
    game->closeScreenLayers();
    return 0;
}
