// A save file loaded by the running game, every block checked and applied:
// the system save (slot 0) or a slot save, chosen by SAVE_SLOT when built.
// The input is a list of patches laid over a save the game wrote itself, so
// that the fuzzer spends its time in the fields rather than on the size:
// each patch is a 32-bit little-endian offset (taken modulo the file size),
// a length byte, then that many bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/save/save_layout.h"
#include "game/system/game_system.h"

namespace {

GameSystem* game;
std::vector<uint8_t> original;
char savePath[64];

std::vector<uint8_t> readAll(const char* path)
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    game = fuzzGame();
    if (!game->saveSlot(SAVE_SLOT))
        abort();
    std::snprintf(savePath, sizeof savePath, "save/savedata.%03d", SAVE_SLOT);
    original = readAll(savePath);
    if (original.size() != (SAVE_SLOT == 0 ? SystemSaveFile::Size : SlotSaveFile::Size))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file = original;
    for (size_t at = 0; size - at >= 5;) {
        uint32_t offset;
        std::memcpy(&offset, data + at, 4);
        size_t length = data[at + 4];
        at += 5;
        if (length > size - at)
            length = size - at;
        offset %= (uint32_t)file.size();
        if (length > file.size() - offset)
            length = file.size() - offset;
        std::memcpy(file.data() + offset, data + at, length);
        at += length;
    }
    fuzzWriteFile(savePath, file.data(), file.size());
    game->loadSlot(SAVE_SLOT, 0);
    return 0;
}
