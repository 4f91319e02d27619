// System commands (group 0x40): skip mode, the script's own auto-play of
// pages, the permission to save, the points where skipping may end, and the
// screens the script opens (quit question, save, load, settings, gallery,
// character viewer).
#include "engine/platform/text_utils.h"
#include "game/script/script_payload.h"
#include "game/system/game_system.h"

namespace {

const int QuitQuestionPicture = 1;
const uint16_t QuitYesState = 0xFFFF;

int setScriptAuto(GameSystem& game, int on)
{
    MessageWindow& mw = game.messageWindow;
    mw.scriptAuto = on ? 1 : 0;
    if (!on)
        mw.scriptAutoCancelable = 0;
    return game.setButtonStateById(MessageWindow::AutoButtonId, on ? 1 : 0);
}

// Code 42: auto-play that a click cuts short, unless the variable is 0.
void startScriptAutoByVariable(GameSystem& game, const ScriptRecord& record)
{
    if (payloadU8(record, 0) == 0) {
        setScriptAuto(game, 0);
        return;
    }
    // A variable that is not there compares false: the cancelable form.
    if (game.vars.compare(0, payloadU8(record, 1), payloadU16(record, 2), 0, 0))
        game.messageWindow.scriptAuto = 1;
    else
        game.messageWindow.scriptAutoCancelable = 1;
    game.setButtonStateById(MessageWindow::AutoButtonId, 1);
}

// Code 44: a point where skip mode ends when the player asked for it.
void skipStopPoint(GameSystem& game, uint8_t kind)
{
    const uint8_t* settings = game.vars.kind5;
    if ((kind == 1 && settings[SettingSkipStopEvent]) || (kind == 2 && settings[SettingSkipStopScene]))
        game.endSkipMode();
}

// Code 60: the gallery takes the characters away and shows itself through
// the transition; its entries follow as code-70 records in the same run.
void openGalleryCommand(GameSystem& game, const ScriptRecord& record)
{
    game.showOrderedGroups(0);
    game.script.frame.resumeIndex = game.script.frame.index - 1;
    game.requestTransition(payloadU16(record, 0), 0);
    char text[ScriptFile::payloadMax];
    payloadText(record, 4, text, sizeof text);
    char fields[4][260];
    for (uint32_t i = 0; i < 4; ++i)
        getField(text, i, ',', fields[i], sizeof fields[i]);
    // The background is also the normal look of the entries, the third
    // picture both their highlighted and pressed looks.
    game.openGallery(payloadU16(record, 2), fields[2], fields[2], fields[3], fields[3], fields[0], fields[1]);
}

// Code 70: one entry of the gallery; the last one stops the run.
int addGalleryEntryCommand(GameSystem& game, const ScriptRecord& record)
{
    char text[ScriptFile::payloadMax];
    payloadText(record, 10, text, sizeof text);
    return game.addGalleryEntry(payloadU16(record, 0), payloadU32(record, 2), payloadU32(record, 6), text);
}

}  // namespace

int GameSystem::execSystemCommand(const ScriptRecord& record)
{
    switch (record.code) {
    case 0:
        // Yes ends the game, no lets the script run on past this record.
        if (openSystemMessageBox(QuitQuestionPicture, QuitYesState, 0))
            return 0;
        // Without its pictures the game asks with the Windows question, so
        // the script does not wait for an answer that can never come.
        return askQuitQuestion(window.window) ? 0 : 1;
    case 40: {
        const int on = payloadU8(record, 0) != 0;
        messageWindow.skipMode = on;
        setButtonStateById(MessageWindow::SkipButtonId, on);
        return 1;
    }
    case 41:
        setScriptAuto(*this, payloadU8(record, 0) != 0);
        return 1;
    case 42:
        startScriptAutoByVariable(*this, record);
        return 1;
    case 43:
        vars.kind5[SettingSaveAllowed] = payloadU8(record, 0) ? 0 : 1;
        return 1;
    case 44:
        skipStopPoint(*this, payloadU8(record, 0));
        return 1;
    case 20:
        openSaveScreen(1);
        return 0;
    case 21:
        openLoadScreen(1);
        return 0;
    case 22:
        openSettingsScreen(1);
        return 0;
    case 60:
        openGalleryCommand(*this, record);
        return 1;
    case 62:
        // The run waits for the viewer to close (its layer lets it run on); a
        // viewer that cannot open leaves nothing to wait for.
        return openCharaViewer() ? 0 : 1;
    case 70:
        return addGalleryEntryCommand(*this, record);
    // Every code not defined here stops the run.
    default:
        return 0;
    }
}
