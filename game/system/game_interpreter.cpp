// The interpreter: the run loop of each frame, the single step with its
// read-text bookkeeping, returning from script calls, the way back to the
// title, and the check that gathers picture changes into one transition.
#include <cstring>

#include "engine/platform/debug_print.h"
#include "game/system/game_system.h"

namespace {

enum CommandGroup : uint16_t {
    GroupText = 0x00,
    GroupFlow = 0x10,
    GroupImage = 0x20,
    GroupSound = 0x30,
    GroupSystem = 0x40,
    GroupVariable = 0x50,
};

const uint32_t TitleTransition = 20;

// A script that never stops (a jump back to itself with nothing between)
// would hold the frame for ever; past this many records the run pauses and
// goes on in the next frame, so the program stays responsive. A run between
// two stops is a few hundred records at most; a loop of heavy commands (a
// gallery opened each time round) held each frame for seconds at ten times
// this.
const int RunStepLimit = 10000;

bool inRange(uint16_t code, uint16_t first, uint16_t last)
{
    return code >= first && code <= last;
}

// Background commands that also take the characters away.
bool clearsCharacters(uint16_t imageCode)
{
    switch (imageCode) {
    case 0: case 1: case 4: case 5: case 8: case 9: case 12: case 13: case 50:
        return true;
    default:
        return false;
    }
}

// Whether the record after an image command joins the same run, by the
// image command's code and the next record's group and code.
bool joinsRun(uint16_t imageCode, const ScriptRecord& next)
{
    const bool text = next.group == GroupText;
    const bool character = next.group == GroupImage && (inRange(next.code, 100, 107) || next.code == 150);
    switch (imageCode) {
    case 2: case 3: case 6: case 7: case 10: case 11: case 14: case 15:
        return (text && next.code <= 7) || character || (next.group == GroupImage && next.code == 200);
    case 100: case 101: case 102: case 103: case 104: case 105: case 106: case 107: case 108: case 150:
        return text || character || (next.group == GroupVariable && (next.code == 40 || next.code == 41));
    case 200: case 202:
        return text;
    default:
        return false;
    }
}

}  // namespace

int GameSystem::runScript()
{
    if (!script.runRequest)
        return 0;
    script.frame.resumeIndex = script.frame.index;
    int steps = 0;
    bool endReached = false;
    for (;;) {
        // Reaching the end twice in one run means no record between stops
        // it: the box would come back for ever, so the run ends there.
        const bool atEnd = script.frame.index < 0 || script.frame.index >= script.recordCount;
        if (atEnd && endReached)
            break;
        endReached = endReached || atEnd;
        if (!stepScript())
            break;
        if (++steps >= RunStepLimit) {
            debugPrintf("script %s runs on without stopping at record %d\n", script.frame.name,
                        (int)script.frame.index);
            startTransition();
            return 1;  // the run request stays: the script goes on next frame
        }
    }
    script.runRequest = 0;
    startTransition();
    return 1;
}

int GameSystem::stepScript()
{
    ScriptFrame& frame = script.frame;
    script.pageAlreadyRead = 1;
    if (!vars.isRead(frame.scriptNumber, frame.index)) {
        if (vars.kind5[SettingSkipUnread] == 0)
            endSkipMode();
        script.pageAlreadyRead = 0;
    }
    vars.setReadBit(frame.scriptNumber, frame.index);

    ScriptRecord record;
    if (!script.readRecord(&record, 1)) {
        MessageBoxA(window.window, "スクリプトの最終端に到達しました。\n先頭から開始します。", "Script Error", MB_OK);
        frame.index = 0;
        frame.resumeIndex = 0;
        return 1;
    }

    switch (record.group) {
    case GroupFlow:
        return execFlowCommand(record);
    case GroupVariable:
        return execVariableCommand(record);
    case GroupText:
        return execTextCommand(record);
    case GroupImage:
        return execImageCommand(record);
    case GroupSound:
        return execSoundCommand(record);
    case GroupSystem:
        return execSystemCommand(record);
    default:
        return 0;
    }
}

int GameSystem::canRunNextCommand(uint16_t code)
{
    // No next record reads as all zero: a text record of code 0.
    ScriptRecord next;
    std::memset(&next, 0, sizeof(next));
    script.readRecord(&next, 0);
    transition.waitFlag = 1;
    if (!joinsRun(code, next)) {
        // A scene without its characters shows its transition alone: the
        // window goes at once, also when it was recorded as hidden already.
        if (clearsCharacters(code)) {
            messageWindow.windowVisible = 1;
            setMessageWindowVisible(0, 1);
        }
        return 0;
    }
    transition.waitFlag = 0;
    return 1;
}

// A full call stack would make the later return go to an older caller: the
// call is refused (0) and the caller runs on.
int GameSystem::pushCallFrame()
{
    if (script.pushFrame())
        return 1;
    debugPrintf("script %s: call stack full at record %d\n", script.frame.name, (int)script.frame.index - 1);
    return 0;
}

int GameSystem::returnFromScript()
{
    ScriptFrame caller;
    if (!script.peekFrame(&caller))
        return 0;
    if (!loadScript(caller.name))
        return 0;
    script.popFrame();
    return 1;
}

int GameSystem::restartGame()
{
    closeScreenLayers();
    // A script wait left behind would hold the new game's first auto-advance.
    wait.clear();
    closeScript();
    startScript();
    loadSpriteImage("bl", 0, 0, 0, 1, 0, 0, 1);
    screenMode = ScreenNone;
    activeLayer = 0;
    showOrderedGroups(0);
    requestTransition(TitleTransition, 0);
    transition.waitFlag = 1;
    startTransition();
    buttonCount = messageWindow.buttonCount;
    hideMessageWindowNow();
    resumeSave(1);
    return 1;
}

// Skip mode goes off with the look of its SKIP button.
int GameSystem::endSkipMode()
{
    messageWindow.skipMode = 0;
    setButtonStateById(MessageWindow::SkipButtonId, 0);
    return 1;
}
