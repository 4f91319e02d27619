// Scripts run by the game: each record's command with the arguments the input
// gives, over some frames with clicks. The input is a list of records, each a
// group byte (taken modulo 6, times 16), a 16-bit little-endian code, a
// payload length byte and that many payload bytes; it is written as a
// compiled script, so the fuzzer spends its time in the commands rather than
// in the file's counts and lengths.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/script/script_scramble.h"
#include "game/system/game_system.h"

namespace {

void putU16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back((uint8_t)value);
    out.push_back((uint8_t)(value >> 8));
}

// A minigame section "DEMO" and a character viewer with one choice of each,
// for the scripts that start them.
void writeMinigameAndViewer()
{
    std::string minigame = "[DEMO]\r\nSTART_CHARA = mg_chara_normal, v\r\n";
    for (const char* kind : {"OK", "NG"})
        for (int i = 1; i <= 5; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "%s%02d = mg_chara_normal, v, %s\r\n", kind, i, kind);
            minigame += line;
        }
    minigame += "EXTRA_SETTING = 1\r\nFIN_CHARA_01 = mg_chara_normal, v\r\n";
    fuzzWriteFile("script/_mg_sys.txt", reinterpret_cast<const uint8_t*>(minigame.data()), minigame.size());
    static const char viewer[] = "[CHARAVIEW]\r\nBGStat = 1,10,10,0,0,16,16\r\nCharaStat = 1,10,30,0,0,16,16\r\n"
                                 "CharaName = A\r\nB_End = 40,40,0,0,16,16\r\n[BG]\r\nBG01 = MG_Base_01,B\r\n"
                                 "[CHARA01]\r\nCharaName = mg_\r\nCharaFileList = CharaName,CharaCostume,CharaExpression\r\n"
                                 "CharaCostume = 1\r\nCharaCostumeName = C\r\nCharaCostumeList = chara\r\n"
                                 "CharaExpressionP01 = 1\r\nCharaExpressionNameP01 = E\r\n"
                                 "CharaExpressionListP01 = _normal\r\n";
    fuzzWriteFile("script/_charaview.txt", reinterpret_cast<const uint8_t*>(viewer), sizeof viewer - 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzGame();
    writeMinigameAndViewer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(4);
    uint32_t count = 0;
    for (size_t at = 0; size - at >= 4;) {
        const uint32_t group = data[at] % 6 * 16;
        const uint32_t code = data[at + 1] | (uint32_t)data[at + 2] << 8;
        size_t length = data[at + 3];
        at += 4;
        if (length > size - at)
            length = size - at;
        putU16(file, 4 + (uint32_t)length);
        putU16(file, group);
        putU16(file, code);
        for (size_t i = 0; i < length; ++i)
            file.push_back(scrambleScriptByte(data[at + i]));
        at += length;
        ++count;
    }
    if (count == 0)
        return 0;
    for (int i = 0; i < 4; ++i)
        file[(size_t)i] = (uint8_t)(count >> (8 * i));
    fuzzWriteFile("script/b.sct", file.data(), file.size());

    GameSystem* game = fuzzGame();
    if (game->minigame != nullptr)
        game->endMinigame();
    game->restartGame();
    if (game->loadScript("b")) {
        game->script.runRequest = 1;
        fuzzRunFrames(game, 12, 40, 30);
    }
    return 0;
}
