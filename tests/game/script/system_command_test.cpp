// System commands: skip mode, the script's auto-play, the permission to save,
// the skip-stop points, the gallery's opening steps, and the codes that stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/backend/headless.h"
#include "tests/support/script_fixture.h"
#include "tools/vorlinde-grp/grp_encoder.h"

namespace {

class SystemCommandTest : public ScriptFixture {};

// Each value becomes a single byte, whatever its type in the list. Commands with 16-bit operands,
// such as 42 and 60, are therefore built from Payload directly. An empty list gives a record
// without payload.
ScriptToolRecord systemRecord(uint16_t code, std::initializer_list<uint32_t> bytes)
{
    Payload payload;
    for (uint32_t b : bytes)
        payload.u8(b);
    return payload.record(0x40, code);
}

// Code 40 asks for skip mode before a page that was never read. With the setting at 0 the mode is
// off by the end of the run, with 1 it is still on; index 3 shows that all three records ran
// either way.
TEST_F(SystemCommandTest, SkipModeTurnedOnByTheScriptLastsOnlyWhereSkippingMayRunThroughUnreadText)
{
    for (uint8_t skipUnread : {0, 1}) {
        SCOPED_TRACE(skipUnread);
        startWith({systemRecord(40, {1}), systemRecord(44, {0}), pageRecord()});
        game->vars.kind5[SettingSkipUnread] = skipUnread;
        run();
        EXPECT_EQ(3, game->script.frame.index);
        EXPECT_EQ((uint32_t)skipUnread, game->messageWindow.skipMode);
    }
}

TEST_F(SystemCommandTest, TheSkipButtonShowsSkipModeAsTheScriptSetsIt)
{
    startWith({systemRecord(40, {1}), systemRecord(40, {0}), pageRecord()});
    game->vars.kind5[SettingSkipUnread] = 1;
    // One button is put in by hand under the skip button's id, so the test needs no window
    // pictures. Its selected flag must follow skipMode both on and off.
    game->buttonCount = 1;
    game->buttons[0].id = MessageWindow::SkipButtonId;
    for (uint32_t on : {1u, 0u}) {
        SCOPED_TRACE(on);
        ASSERT_EQ(1, game->stepScript());
        EXPECT_EQ(on, game->messageWindow.skipMode);
        EXPECT_EQ(on, game->buttons[0].selected);
    }
}

TEST_F(SystemCommandTest, SkipStopPointsEndSkipModeOnlyWhenThePlayerAskedForThem)
{
    struct Case {
        uint8_t kind;
        uint8_t eventStop, sceneStop;
        uint32_t skipAfter;
    };
    // Kind 1 obeys only the event setting and kind 2 only the scene setting: {1, 1, 0} ends skip
    // mode, {1, 0, 1} keeps it. Kinds 3 and 0 keep it even with both settings on.
    const Case cases[] = {
        {1, 1, 0, 0}, {1, 0, 1, 1}, {2, 0, 1, 0}, {2, 1, 0, 1}, {3, 1, 1, 1}, {0, 1, 1, 1},
    };
    ScriptRecords records;
    for (const Case& c : cases)
        records.push_back(systemRecord(44, {c.kind}));
    records.push_back(pageRecord());
    startWith(records);
    // Allows skipping through unread text, so that only the stop points can end skip mode.
    game->vars.kind5[SettingSkipUnread] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << (int)c.kind << " event " << (int)c.eventStop << " scene "
                                        << (int)c.sceneStop);
        // Turned on again for each case, since the case before may have ended it.
        game->messageWindow.skipMode = 1;
        game->vars.kind5[SettingSkipStopEvent] = c.eventStop;
        game->vars.kind5[SettingSkipStopScene] = c.sceneStop;
        ASSERT_EQ(1, game->stepScript());
        EXPECT_EQ(c.skipAfter, game->messageWindow.skipMode);
    }
}

// Code 41 sets both flags to its byte. Code 42 with byte 1 sets just one and keeps the other:
// scriptAuto when the named variable is 0, scriptAutoCancelable otherwise.
TEST_F(SystemCommandTest, ScriptAutoPlayIsCancelableUnlessItsVariableIsZero)
{
    struct Case {
        const char* what;
        ScriptToolRecord record;
        uint8_t variable;  // variable (4, 44)
        uint32_t autoBefore, cancelableBefore;
        uint32_t autoAfter, cancelableAfter;
    };
    // The payload of 42 is on/off, variable kind, then a 16-bit index. Kind 0 with index 0 and the
    // missing variable (3, 5000) both count as not zero, so they end at 0 and 1 like a set
    // variable. With byte 0 both flags are cleared, even though the variable is zero.
    const Case cases[] = {
        {"41 on", systemRecord(41, {1}), 0, 0, 1, 1, 1},
        {"41 off", systemRecord(41, {0}), 0, 1, 1, 0, 0},
        {"42 variable zero", Payload().u8(1).u8(4).u16(44).record(0x40, 42), 0, 0, 0, 1, 0},
        {"42 variable set", Payload().u8(1).u8(4).u16(44).record(0x40, 42), 1, 0, 0, 0, 1},
        {"42 keeps the other flag", Payload().u8(1).u8(4).u16(44).record(0x40, 42), 1, 1, 0, 1, 1},
        {"42 kind 0", Payload().u8(1).u8(0).u16(0).record(0x40, 42), 0, 0, 0, 0, 1},
        {"42 no such variable", Payload().u8(1).u8(3).u16(5000).record(0x40, 42), 0, 0, 0, 0, 1},
        {"42 off", Payload().u8(0).u8(4).u16(44).record(0x40, 42), 0, 1, 1, 0, 0},
    };
    ScriptRecords records;
    for (const Case& c : cases)
        records.push_back(c.record);
    records.push_back(pageRecord());
    startWith(records);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one game, so the variable and both flags are laid down afresh before
        // every step.
        game->vars.kind4[44] = c.variable;
        game->messageWindow.scriptAuto = c.autoBefore;
        game->messageWindow.scriptAutoCancelable = c.cancelableBefore;
        ASSERT_EQ(1, game->stepScript());
        EXPECT_EQ(c.autoAfter, game->messageWindow.scriptAuto);
        EXPECT_EQ(c.cancelableAfter, game->messageWindow.scriptAutoCancelable);
    }
}

// The byte is the reverse of the setting: 43 with 1 forbids saving and leaves 0, 43 with 0 leaves
// 1. A page after each command ends the run there, so both states can be seen.
TEST_F(SystemCommandTest, SavingIsForbiddenAndAllowedAgainByTheScript)
{
    startWith({systemRecord(43, {1}), pageRecord(), systemRecord(43, {0}), pageRecord()});
    game->vars.kind5[SettingSaveAllowed] = 1;
    run();
    EXPECT_EQ(0, game->vars.kind5[SettingSaveAllowed]);
    run();
    EXPECT_EQ(1, game->vars.kind5[SettingSaveAllowed]);
    EXPECT_EQ(4, game->script.frame.index);
}

TEST_F(SystemCommandTest, TheGalleryTakesTheCharactersAwayAndRunsOnToItsEntries)
{
    startWith({pageRecord(), systemRecord(43, {0}), Payload().u16(5).u16(3).text("lock,part,bg,button").record(0x40, 60),
               systemRecord(999, {})});
    game->vars.kind5[SettingTransitions] = 1;
    run();  // past the page
    // Enabled only after the first run has stopped at the page, so the sprite that is gone at the
    // end was taken by the second run.
    game->planes[0].orderedGroups[2].setAllEnabled(1);
    run();
    EXPECT_EQ(4, game->script.frame.index);  // 60 ran on; the next code stopped
    // Records count from 0, so 2 is the gallery command itself, although the run has gone on to
    // index 4.
    EXPECT_EQ(2, game->script.frame.resumeIndex);  // a save shows the gallery again
    EXPECT_EQ(nullptr, game->planes[0].orderedGroups[2].sprite(0));
    EXPECT_EQ(5u, game->transition.effectId);
}

// With both pictures in the folder the game opens its own box. The run stops at index 1, before
// the page, and the screen mode changes to the one for system messages.
TEST_F(SystemCommandTest, TheQuitQuestionOpensTheBoxWhoseYesEndsTheGame)
{
    // Both names get the same plain grey picture of 64 x 32, uncropped; the test needs them to
    // load, not to look right.
    GrpEncodeOptions options;
    options.crop = false;
    const std::vector<uint8_t> picture = encodeGrp(std::vector<uint32_t>(64 * 32, 0xFF808080u), 64, 32, options);
    for (const char* name : {"sys_message_base_01", "sys_message_button"})
        folder.write(std::string("system/") + name + ".grp", std::string(picture.begin(), picture.end()));
    startGameWith({systemRecord(0, {}), pageRecord()});
    run();
    EXPECT_EQ(1, game->script.frame.index);
    EXPECT_EQ(1u, game->messageBox.open);
    EXPECT_EQ(0xFFFFu, game->messageBox.yesState);
    EXPECT_EQ(ScreenSystemMessage, game->screenMode);
}

TEST_F(SystemCommandTest, WithoutItsPicturesTheQuitQuestionIsTheWindowsOne)
{
    // No goes on past the question; the script does not wait for an answer
    // that the missing box could never give.
    startWith({systemRecord(0, {}), pageRecord()});
    // Queued before the run, because the question is asked and answered inside it.
    hostHeadlessQueueBoxAnswer(IDNO);
    run();
    EXPECT_EQ(1, hostHeadlessBoxCount());
    EXPECT_EQ(2, game->script.frame.index);
    EXPECT_EQ(1u, game->running);

    startWith({systemRecord(0, {}), pageRecord()});
    hostHeadlessQueueBoxAnswer(IDYES);
    run();
    // Yes stops the run at the question and clears running, whereas No reached the page at index
    // 2.
    EXPECT_EQ(1, game->script.frame.index);
    EXPECT_EQ(0u, game->running);
}

// Index 1 means the command was passed but the page after it never ran. Undefined codes such as
// 999 stop here, unlike those of the sound group 0x30 and the variable group 0x50, which run on.
TEST_F(SystemCommandTest, ScreensAndUndefinedCodesStopTheRun)
{
    for (uint16_t code : {20, 21, 22, 70, 1, 45, 999}) {
        SCOPED_TRACE(code);
        startWith({systemRecord(code, {}), pageRecord()});
        run();
        EXPECT_EQ(1, game->script.frame.index);
    }
}

TEST_F(SystemCommandTest, ACharacterViewerThatCannotOpenLetsTheScriptRunOn)
{
    // No "_charaview" here: waiting for a viewer that never opened would stop the game for good.
    startWith({systemRecord(62, {}), pageRecord()});
    run();
    EXPECT_EQ(2, game->script.frame.index);
}

}  // namespace
