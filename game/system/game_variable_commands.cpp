// Variable and wait commands (group 0x50): arithmetic on the script's
// variables, the gallery flags, the script number, the slot texts, a random
// number, the waits and the start of the card minigame.
#include <cstring>

#include "game/script/script_payload.h"
#include "game/system/game_system.h"
#include "host/win32/crt.h"

namespace {

// Wait commands and the wait kind each starts; the value of the timed and
// music waits is the u32 at 0.
struct WaitCommand {
    uint16_t code;
    uint32_t kind;
    bool hasValue;
};

const WaitCommand WaitCommands[] = {
    {40, WaitTimeOrClick, true}, {41, WaitTime, true},    {42, WaitMusicPosition, true},
    {50, WaitVoice, false},      {51, WaitEffect2, false}, {52, WaitEffect3, false},
    {53, WaitEffect4, false},    {55, WaitClickOnly, false}, {60, WaitClick, false},
    {61, WaitForever, false},
};

const WaitCommand* findWaitCommand(uint16_t code)
{
    for (const WaitCommand& command : WaitCommands) {
        if (command.code == code)
            return &command;
    }
    return nullptr;
}

const int MinigameTextSlot = 4;

// The seven operand bytes from offset: operator, kinds of A and B, index of
// A, index of B or the literal.
int compareAt(const VariableStore& vars, const ScriptRecord& record, size_t at)
{
    return vars.compare(payloadU8(record, at), payloadU8(record, at + 1), payloadU16(record, at + 3),
                        payloadU8(record, at + 2), payloadU16(record, at + 5));
}

int calculateAt(VariableStore& vars, const ScriptRecord& record, size_t at)
{
    return vars.calculate(payloadU8(record, at), payloadU8(record, at + 1), payloadU16(record, at + 3),
                          payloadU8(record, at + 2), payloadU16(record, at + 5));
}

}  // namespace

int GameSystem::execVariableCommand(const ScriptRecord& record)
{
    char text[VariableStore::SlotTextSize];
    switch (record.code) {
    case 0:
        vars.resetGroup(2);
        return 1;
    case 1:
        calculateAt(vars, record, 0);
        return 1;
    case 2:
        if (compareAt(vars, record, 0))
            calculateAt(vars, record, 7);
        return 1;
    case 3:
        if (payloadU8(record, 0))
            vars.setAllGalleryFlags();
        else
            vars.clearAllGalleryFlags();
        return 1;
    case 4: {
        // A name in both lists is a CG: only its flag changes.
        char name[1024];
        payloadText(record, 1, name, sizeof(name));
        if (payloadU8(record, 0)) {
            if (!vars.setCgSeen(name))
                vars.setSceneSeen(name);
        } else if (!vars.clearCgSeen(name)) {
            vars.clearSceneSeen(name);
        }
        return 1;
    }
    case 20:
        script.frame.scriptNumber = payloadU16(record, 0);
        return 1;
    case 21:
    case 22:
        payloadText(record, 0, text, sizeof(text));
        vars.setName(record.code - 21, text);
        return 1;
    case 30: {
        const uint16_t n = payloadU16(record, 0);
        vars.kind2[0] = 0;
        if (n != 0)
            vars.kind2[0] = (uint8_t)(crtRand() % n);
        return 1;
    }
    case 100:
        std::memset(textSlots[MinigameTextSlot], 0, sizeof(textSlots[MinigameTextSlot]));
        payloadText(record, 0, textSlots[MinigameTextSlot], sizeof(textSlots[MinigameTextSlot]));
        // The minigame's end lets the script run on; one that cannot start
        // must not leave it stopped with nothing to wake it.
        return startMinigame() ? 0 : 1;
    default:
        break;
    }
    // The other codes between 40 and 61 are no waits: like every code not
    // defined here they do nothing and run on.
    const WaitCommand* waitCommand = findWaitCommand(record.code);
    if (!waitCommand)
        return 1;
    startWait(waitCommand->kind, waitCommand->hasValue ? payloadU32(record, 0) : 0);
    return 0;
}
