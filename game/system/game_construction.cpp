/*
 * Brings the game object to its starting state and fills it from the game's configuration. The
 * constructor gives the members defaults and then calls loadConfiguration, which sets many of them
 * again, so it does not depend on a freshly built object. Settings come from "_system" if it can
 * be located; without it the defaults stand. Save folder, name lists, file macros, voices and
 * catchphrases follow in either case.
 */
#include <cstdio>
#include <cstring>

#include "engine/platform/debug_print.h"
#include "game/minigame/card_minigame.h"
#include "game/system/game_system.h"

GameSystem::GameSystem()
    : hInstance(nullptr), self(nullptr), running(1), closeRequested(0), gameMode(ModeNovel),
      frameTime(0), presentFlag(1), screenMode(ScreenMessage), activeLayer(1), composeMode(0),
      thumbnailMode(0), windowWidth(800), windowHeight(600), buttonCount(0),
      modalButtonFirst(-1), clickedButton(-1), hoveredButton(-1), clickConsumed(0), minigame(nullptr)
{
    // Cleared before loadConfiguration, which writes the title, brand and class name; clearing
    // afterwards would wipe them.
    std::memset(textSlots, 0, sizeof(textSlots));
    std::memset(windowClassName, 0, sizeof(windowClassName));
    std::memset(gameTitle, 0, sizeof(gameTitle));
    std::memset(brandName, 0, sizeof(brandName));
    loadConfiguration();
}

GameSystem::~GameSystem()
{
    // The object owns the minigame; deleting a null pointer does nothing, so none need be running.
    delete minigame;
}

int GameSystem::loadConfiguration()
{
    self = nullptr;
    running = 1;
    closeRequested = 0;
    gameMode = ModeNovel;
    frameTime = 0;
    presentFlag = 1;
    buttonCount = 0;
    modalButtonFirst = -1;
    clickedButton = -1;
    screenMode = ScreenMessage;
    activeLayer = 1;
    composeMode = 0;
    thumbnailMode = 0;

    vars.clear();
    files.clearResult();

    // Start values for prepareSaveFolder, which is called even when "_system" was not found.
    uint32_t saveType = 0;
    char brandFolder[128] = "";
    char gameFolder[128] = "";
    if (files.locate("_system", 0, 1)) {
        // The result of locate lies in files and is used at once, before the "_filemacro" lookup
        // replaces it.
        config.open(files.path, files.offset, files.size);
        config.getString("GAMESYSTEM", "GAME_TITLE", gameTitle, sizeof(gameTitle));
        config.getString("GAMESYSTEM", "BRAND_NAME", brandName, sizeof(brandName));
        config.getShort("GAMESYSTEM", "DEF_WINDOW_WIDTH", &windowWidth);
        config.getShort("GAMESYSTEM", "DEF_WINDOW_HEIGHT", &windowHeight);
        // Title and brand that do not fit the class name together are cut, not overrun.
        const int length = std::snprintf(windowClassName, sizeof(windowClassName),
                                         "-ADV GAME ENGINE SYSTEM- GN[ %s ] BN[ %s ]",
                                         gameTitle, brandName);
        // snprintf returns the length the whole text would need, without the terminator. In a
        // 64-byte buffer 63 characters fit, so a return of 64 already means a cut.
        if (length >= static_cast<int>(sizeof(windowClassName)))
            debugPrintf("window class name cut to %d bytes\n",
                        static_cast<int>(sizeof(windowClassName)) - 1);
        config.getInt("GAMESYSTEM", "SAVE_TYPE", &saveType);
        config.getString("GAMESYSTEM", "SAVE_FOLDER_BRAND", brandFolder, sizeof(brandFolder));
        config.getString("GAMESYSTEM", "SAVE_FOLDER_GAME", gameFolder, sizeof(gameFolder));
        readPlayerNames(0);
        readSaveLayout();

        uint32_t mediaRead = 0;
        config.getInt("GAMESYSTEM", "MEDIA_READ", &mediaRead);
        if (mediaRead) {
            char volume[64] = "";
            char mediaFolder[64] = "";
            config.getString("GAMESYSTEM", "MEDIA_VOLUME", volume, sizeof(volume));
            config.getString("GAMESYSTEM", "MEDIA_GAME_FOLDER", mediaFolder, sizeof(mediaFolder));
            files.setMedia(volume, mediaFolder);
            files.setMediaRead(1);
        } else {
            files.setMediaRead(0);
        }
        readCalendarConfig();
        readNaviConfig();
        readGalleryConfig();
    }
    files.prepareSaveFolder(saveType, brandFolder, gameFolder);
    vars.loadNameLists();
    if (files.locate("_filemacro", 0, 1))
        fileMacros.load(files.path, files.offset, files.size);
    loadCharacterVoices();
    setDefaultCatchphrases();
    return 1;
}
