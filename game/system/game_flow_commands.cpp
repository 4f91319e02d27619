// Flow commands (group 0x10): labels, jumps and calls within a script or into
// another, returns, conditional jumps and returns, and the choices.
#include "engine/platform/text_utils.h"
#include "game/script/script_payload.h"
#include "game/system/game_system.h"

namespace {

// Flow texts are at most 1023 bytes, their fields as long.
const size_t FlowTextSize = 1024;

enum JumpMode : uint8_t {
    JumpLabel = 1,
    JumpScript = 2,
};

// The condition's seven bytes: operator, kinds of A and B, index of A, index
// of B or the literal.
int conditionHolds(const VariableStore& vars, const ScriptRecord& record)
{
    return vars.compare(payloadU8(record, 0), payloadU8(record, 1), payloadU16(record, 3), payloadU8(record, 2),
                        payloadU16(record, 5));
}

}  // namespace

int GameSystem::execFlowCommand(const ScriptRecord& record)
{
    char text[FlowTextSize];
    char field[FlowTextSize];
    switch (record.code) {
    case 2:
        // A call that cannot be made: the script runs on after it.
        if (!pushCallFrame())
            return 1;
        [[fallthrough]];
    case 1: {
        payloadText(record, 2, text, sizeof(text));
        getField(text, 0, ',', field, sizeof(field));
        const uint8_t mode = payloadU8(record, 1);
        if (mode == JumpLabel) {
            script.jumpToLabel(field);
        } else if (mode == JumpScript && loadScript(field) && payloadU8(record, 0) > 1) {
            getField(text, 1, ',', field, sizeof(field));
            script.jumpToLabel(field);
        }
        return 1;
    }
    case 3:
        returnFromScript();
        return 1;
    case 4:
        if (conditionHolds(vars, record)) {
            // The whole text is the target: a script name is not split at commas.
            payloadText(record, 8, text, sizeof(text));
            const uint8_t mode = payloadU8(record, 7);
            if (mode == JumpLabel)
                script.jumpToLabel(text);
            else if (mode == JumpScript)
                loadScript(text);
        }
        return 1;
    case 5:
        if (conditionHolds(vars, record))
            returnFromScript();
        return 1;
    case 20:
    case 22:
        if (vars.kind5[SettingSkipStopAtChoice] == 1)
            endSkipMode();
        script.frame.resumeIndex = script.frame.index - 1;
        autoSave();
        payloadText(record, 3, text, sizeof(text));
        return showChoices(payloadU16(record, 0), payloadU8(record, 2), text, record.code == 22);
    case 40:
        vars.resetGroup(1);
        return 1;
    case 41:
    case 42:
    case 91:
        showOrderedGroups(0);
        script.frame.resumeIndex = script.frame.index - 1;
        requestTransition(payloadU16(record, 0), 0);
        // The commands that add the choices then run on.
        payloadText(record, 4, text, sizeof(text));
        getField(text, 0, ',', field, sizeof(field));
        {
            char second[FlowTextSize];
            getField(text, 1, ',', second, sizeof(second));
            if (record.code == 42) {
                char overlay[FlowTextSize];
                getField(text, 2, ',', overlay, sizeof(overlay));
                openClickScreen(payloadU16(record, 2), field, second, overlay);
            } else {
                openChoiceScreen(payloadU16(record, 2), field, field, second, second, record.code == 41);
            }
        }
        autoSave();
        return 1;
    case 50:
        payloadText(record, 8, text, sizeof(text));
        return addChoice(payloadS16(record, 0), payloadS16(record, 2), payloadS16(record, 4), payloadS16(record, 6),
                         text);
    case 51:
        return addChoiceLayout(payloadU16(record, 0), record);
    default:
        return 1;
    }
}
