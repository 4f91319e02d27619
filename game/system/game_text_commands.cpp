// Text commands (group 0x00): message pages, spoken lines with a speaker and a
// voice, the hero-name dialog and the colour of text not read before.
#include <cstdio>

#include "engine/platform/text_utils.h"
#include "game/script/script_payload.h"
#include "game/system/game_system.h"

namespace {

constexpr size_t PageSize = 256;  // with its brackets
constexpr size_t NameSize = 64;
constexpr size_t VoiceSize = 64;

struct Brackets {
    const char* opening;
    const char* closing;
};

// Codes 2/3, 4/5 and 6/7.
const Brackets SpokenBrackets[] = {
    {"「", "」"},
    {"『", "』"},
    {"（", "）"},
};

// Asks for the hero's name (last 0) or family and given name (last 1) with
// the message window's names filled in, then hands them back to the window.
int runHeroNameDialog(GameSystem& game, uint8_t last)
{
    // Only these two templates exist.
    if (last > 1)
        return 1;
    MessageWindow& mw = game.messageWindow;
    PlayerNames& dialog = game.nameDialog;
    for (int i = 0; i <= last; ++i)
        dialog.setEntry(i, mw.names[i], mw.defaultNames[i]);
    dialog.count = last + 1;
    dialog.mode = PlayerNames::ModeNames;
    PlayerNames::runDialog(game.hInstance, game.window.window, last == 0 ? NameDialogId : FullNameDialogId, &dialog);
    for (int i = 0; i <= last; ++i)
        mw.setName(i, dialog.current[i]);
    return 1;
}

}  // namespace

int GameSystem::execTextCommand(const ScriptRecord& record)
{
    char text[ScriptFile::payloadMax + 1];
    char page[PageSize];
    char name[NameSize];
    char voice[VoiceSize];
    switch (record.code) {
    case 0:
    case 1:
        // A saved game shows this page again.
        script.frame.resumeIndex = script.frame.index - 1;
        payloadText(record, 0, text, sizeof text);
        getField(text, 0, ',', page, sizeof page);
        voice[0] = '\0';
        if (record.code == 1)
            getField(text, 1, ',', voice, sizeof voice);
        showMessage(page, "", voice);
        return 0;
    case 2: case 3: case 4: case 5: case 6: case 7: {
        script.frame.resumeIndex = script.frame.index - 1;
        const Brackets& brackets = SpokenBrackets[(record.code - 2) / 2];
        payloadText(record, 0, text, sizeof text);
        getField(text, 0, ',', name, sizeof name);
        char line[PageSize - 4];  // room for the two brackets
        getField(text, 1, ',', line, sizeof line);
        getField(text, 2, ',', voice, sizeof voice);
        std::snprintf(page, sizeof page, "%s%s%s", brackets.opening, line, brackets.closing);
        showMessage(page, name, voice);
        return 0;
    }
    case 20:
        return runHeroNameDialog(*this, payloadU8(record, 0));
    case 40:
        messageWindow.textColor =
            (uint32_t)payloadU8(record, 0) * 65536u + (uint32_t)payloadU8(record, 1) * 256u + payloadU8(record, 2);
        return 1;
    default:
        return 0;
    }
}
