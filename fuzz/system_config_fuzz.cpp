// "_system" as the running game reads it beyond the configuration reader
// itself: names, save layout, indicators, gallery, voice table, defaults, the
// message window and the choices, then the screens laid out from it, each opened and
// run for some frames with clicks.
#include "fuzz/fuzz_support.h"
#include "game/system/game_system.h"

namespace {

void runScreen(GameSystem* game, int opened)
{
    if (opened)
        fuzzRunFrames(game, 4, 40, 30);
    game->closeScreenLayers();
    game->screenMode = ScreenMessage;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameSystem* game = fuzzGame();
    fuzzWriteFile("script/_system.txt", data, size);
    if (!game->files.locate("_system", 0, 1) || !game->config.open(game->files.path, game->files.offset, game->files.size))
        return 0;
    game->readPlayerNames(0);
    game->readSaveLayout();
    game->readCalendarConfig();
    game->readNaviConfig();
    game->readGalleryConfig();
    // The voice table is read once per run: a fresh one reads this file.
    game->voices = CharacterVoiceTable();
    game->loadCharacterVoices();
    game->loadSystemDefaults();
    game->loadMessageWindow(0, 1);
    game->initSelect();
    fuzzRunFrames(game, 2, 40, 30);
    runScreen(game, game->openSaveScreen(1));
    runScreen(game, game->openLoadScreen(1));
    runScreen(game, game->openSettingsScreen(1));
    runScreen(game, game->openBacklog(0));
    runScreen(game, game->openSystemMessageBox(1, ScreenLayer::StateClosed, 1));
    return 0;
}
