// The load screen over slot saves the input gives: each slot's date and texts
// read from its save, made into caption lines and drawn glyph by glyph. The
// first byte picks the caption style (bit 0) and the caption's pixel size;
// then each 144-byte block is the head of the save of slots 1, 2, 3 and 4
// (a slot without a whole block has no save).
#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/system/game_system.h"

namespace {

const int SummaryBytes = 144;
const int SlotCount = 4;

void writeConfig(int style, int pixelSize)
{
    char text[512];
    const int length = std::snprintf(text, sizeof text,
        "[GAMESYSTEM]\r\nDEF_WINDOW_WIDTH = 80\r\nDEF_WINDOW_HEIGHT = 60\r\n"
        "[LOAD]\r\nLOAD_TYPE = %d\r\nLOAD_PAGE_MAX = 2\r\nLOAD_COUNT_MAX = %d\r\n"
        "LOAD_BASE_POS = 0,0,0,0,40,30,%d,2,2,40,0,0,0,0,30,0,0\r\nLOAD_B_TEXT_POS = 1,1,%d,%d\r\n",
        style, SlotCount, SlotCount, pixelSize, pixelSize + 1);
    fuzzWriteFile("script/_system.txt", reinterpret_cast<const uint8_t*>(text), (size_t)length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    GameSystem* game = fuzzGame();
    // Sizes from tiny to larger than the window.
    writeConfig(data[0] & 1, 1 + (data[0] >> 1) % 96);
    if (!game->files.locate("_system", 0, 1) || !game->config.open(game->files.path, game->files.offset, game->files.size))
        return 0;
    game->readSaveLayout();
    for (int slot = 1; slot <= SlotCount; ++slot) {
        char path[32];
        std::snprintf(path, sizeof path, "save/savedata.%03d", slot);
        const size_t at = 1 + (size_t)(slot - 1) * SummaryBytes;
        if (size >= at + SummaryBytes)
            fuzzWriteFile(path, data + at, SummaryBytes);
        else
            std::remove(path);
    }
    if (game->openLoadScreen(1))
        fuzzRunFrames(game, 2, 20, 15);
    game->closeScreenLayers();
    game->screenMode = ScreenMessage;
    return 0;
}
