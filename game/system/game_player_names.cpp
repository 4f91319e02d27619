// The hero's catchphrase: two lines in text slots 0 and 1 with their
// defaults in slots 2 and 3, edited in dialog 115.
#include <cstring>

#include "game/system/game_system.h"

namespace {

// The built-in lines, twelve full-width characters at most each.
const char* const DefaultLine1 = "この勝負、もらった！";
const char* const DefaultLine2 = "俺の本気を見せてやる！";

void copySlot(char (&slot)[256], const char* text)
{
    std::memset(slot, 0, sizeof(slot));
    std::memcpy(slot, text, std::strlen(text));
}

}  // namespace

int GameSystem::setDefaultCatchphrases()
{
    copySlot(textSlots[0], DefaultLine1);
    copySlot(textSlots[2], DefaultLine1);
    copySlot(textSlots[1], DefaultLine2);
    copySlot(textSlots[3], DefaultLine2);
    minigame = nullptr;
    return 1;
}

int GameSystem::editCatchphrase()
{
    nameDialog.setEntry(0, textSlots[0], textSlots[2]);
    nameDialog.setEntry(1, textSlots[1], textSlots[3]);
    nameDialog.count = 2;
    nameDialog.mode = PlayerNames::ModeCatchphrase;
    PlayerNames::runDialog(hInstance, window.window, CatchphraseDialogId, &nameDialog);
    // Whatever the dialog left in the entries, the close box included.
    copySlot(textSlots[0], nameDialog.current[0]);
    copySlot(textSlots[1], nameDialog.current[1]);
    return 1;
}
