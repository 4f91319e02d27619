/*
 * Runs small scripts through the interpreter and checks where each run stops, what it leaves
 * behind and what the next one starts from. A test builds its records, loads them with startWith
 * or startGameWith, and then lets the script run up to a stop, executes one record with
 * stepScript, or calls a single check directly. The script's frame carries the position from one
 * run to the next, and counting records leave their number in the variables to show how often they
 * were executed. Where a run raises a message box, its answer is queued beforehand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/backend/headless.h"
#include "tests/support/script_fixture.h"
#include "tools/vorlinde-pack/pac_writer.h"

namespace {

class InterpreterRunTest : public ScriptFixture {};

// Boxes come back in UTF-8, while this file's own texts are Shift-JIS.
const char* utf8(const char8_t* text)
{
    // Only the pointer type changes, not the bytes. Plain char may read the bytes of any type, and
    // the string comparison needs const char pointers.
    return reinterpret_cast<const char*>(text);
}

// A variable command that adds one to variable (1, index): shows how often a record ran.
ScriptToolRecord countRecord(uint16_t index)
{
    Payload payload;
    return operands(payload, 1, 1, index, 0, 1).record(0x50, 1);
}

TEST_F(InterpreterRunTest, RunsUntilAStopCommandAndOnlyWhenRequested)
{
    startWith({numberRecord(3), countRecord(0), stopRecord(), countRecord(1), stopRecord()});
    // Called directly, as the request made at construction is still open. The run uses it up,
    // which is why the next direct call returns 0 and leaves the index at 3, while run() goes on.
    EXPECT_EQ(game->runScript(), 1);  // construction asks for the first run
    EXPECT_EQ(game->vars.kind1[0], 1);
    EXPECT_EQ(game->vars.kind1[1], 0);
    EXPECT_EQ(game->script.frame.index, 3);
    EXPECT_EQ(game->script.frame.resumeIndex, 0);
    EXPECT_EQ(game->script.runRequest, 0u);

    EXPECT_EQ(game->runScript(), 0);
    EXPECT_EQ(game->script.frame.index, 3);

    run();
    EXPECT_EQ(game->vars.kind1[1], 1);
    EXPECT_EQ(game->script.frame.index, 5);
    EXPECT_EQ(game->script.frame.resumeIndex, 3);  // the first record of this run
}

TEST_F(InterpreterRunTest, EndOfScriptShowsTheBoxOnceAndGoesOnFromTheFirstRecord)
{
    startWith({numberRecord(1), countRecord(0), stopRecord()});
    run();
    ASSERT_EQ(game->script.frame.index, 3);
    // The answer must be waiting before the run begins, because the box comes up in the middle of
    // it.
    hostHeadlessQueueBoxAnswer(IDOK);
    run();
    ASSERT_EQ(hostHeadlessBoxCount(), 1);
    const HostBoxRecord* box = hostHeadlessBox(0);
    EXPECT_STREQ(box->caption, "Script Error");
    EXPECT_STREQ(box->text, utf8(u8"スクリプトの最終端に到達しました。\n先頭から開始します。"));
    // The low four bits of the flags hold the kind of buttons; the icon and other options lie
    // above them.
    EXPECT_EQ(box->flags & 0xF, (UINT)MB_OK);
    // Record 0 onwards ran in the same run, up to the page again.
    EXPECT_EQ(game->vars.kind1[0], 2);
    EXPECT_EQ(game->script.frame.index, 3);
    EXPECT_EQ(game->script.frame.resumeIndex, 0);
}

TEST_F(InterpreterRunTest, AScriptWithNothingThatStopsShowsTheEndBoxOncePerRun)
{
    // The first run counts, meets the end, shows the box, counts again from record 0 and gives up
    // at the second end: two so far. The second run starts at the end and counts once more, which
    // makes three.
    startWith({countRecord(0), labelRecord("a")});
    for (int runs = 1; runs <= 2; ++runs) {
        hostHeadlessQueueBoxAnswer(IDOK);
        run();
        EXPECT_EQ(hostHeadlessBoxCount(), runs);
        EXPECT_EQ(game->script.runRequest, 0u);
    }
    EXPECT_EQ(game->vars.kind1[0], 3);  // the first run went on from record 0 once
}

TEST_F(InterpreterRunTest, AScriptInAnArchiveIsReadOnlyFromItsEntry)
{
    startWith({stopRecord()});
    // "cut" claims two records and holds one; the entry after it begins with
    // the bytes of the missing record.
    std::vector<uint8_t> cut, second;
    ASSERT_TRUE(encodeScript({pageRecord("one"), pageRecord("two")}, cut));
    ASSERT_TRUE(encodeScript({pageRecord("two")}, second));
    // Leaves out the first four bytes of the file, so that just the record itself remains.
    const std::string secondRecord(second.begin() + 4, second.end());
    cut.resize(cut.size() - secondRecord.size());
    // The order of the entries matters. With "other" directly behind "cut", a loader reading past
    // the end of its entry would find a perfect second record and accept the damaged script.
    folder.write("srp.pac", buildPacArchive({{"cut", std::string(cut.begin(), cut.end())},
                                            {"other", secondRecord},
                                            {"whole", std::string(second.begin(), second.end())}}));
    EXPECT_EQ(game->loadScript("cut"), 0);
    EXPECT_STREQ(game->script.frame.name, "start") << "the held script stays";
    EXPECT_EQ(game->loadScript("whole"), 1);
    EXPECT_STREQ(game->script.frame.name, "whole");
}

TEST_F(InterpreterRunTest, NoScriptLoadedStopsAfterOneBox)
{
    startWith({pageRecord()});
    game->closeScript();
    hostHeadlessQueueBoxAnswer(IDOK);
    run();
    EXPECT_EQ(hostHeadlessBoxCount(), 1);
}

TEST_F(InterpreterRunTest, ReadMarksFollowTheScriptNumberAndSayWhetherARecordRanBefore)
{
    startWith({numberRecord(7), labelRecord("top"), pageRecord(), jumpRecord(1, 1, 1, "top")});
    run();
    // Record 0 counts as read under number 7 too, although it is the record that sets this number.
    EXPECT_EQ(game->script.pageAlreadyRead, 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(game->vars.isRead(7, i), 1) << i;
    EXPECT_EQ(game->vars.isRead(7, 3), 0);
    run();  // the jump back, then the page a second time
    EXPECT_EQ(game->script.frame.index, 3);
    EXPECT_EQ(game->script.pageAlreadyRead, 1u);
    EXPECT_EQ(game->vars.isRead(7, 3), 1);
}

// Skip mode ends with the look of its SKIP button.
TEST_F(InterpreterRunTest, SkipEndsAtTheFirstUnreadRecordUnlessSettingsSayRunThrough)
{
    struct Case {
        uint8_t skipUnread;
        bool recordRead;
        uint32_t expectedSelected;
    };
    // Skipping ends when the record is unread and the setting is 0. Either the setting or an
    // earlier reading is enough to keep it going.
    const Case cases[] = {
        {0, false, 0},
        {1, false, 1},
        {0, true, 1},
    };
    startWith({numberRecord(2), scriptRecord(0x30, 999)});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte 40 " << (int)c.skipUnread << " read " << c.recordRead);
        // Executing the record marks it as read, so without clearing the marks the second case
        // would no longer meet an unread one.
        std::memset(game->vars.readBits, 0, sizeof(game->vars.readBits));
        if (c.recordRead)
            game->vars.setReadBit(2, 1);
        game->vars.kind5[40] = c.skipUnread;
        game->buttonCount = 1;
        game->buttons[0].id = 0x200101;
        game->setButtonStateById(0x200101, 1);
        game->messageWindow.skipMode = 1;
        // The number record is passed over, yet the read mark under script 2 is found: the
        // script's number is known without executing that record.
        game->script.frame.index = 1;
        EXPECT_EQ(game->stepScript(), 1);
        EXPECT_EQ(game->buttons[0].selected, c.expectedSelected);
        EXPECT_EQ(game->messageWindow.skipMode, c.expectedSelected);
        EXPECT_EQ(game->script.pageAlreadyRead, c.recordRead ? 1u : 0u);
    }
}

TEST_F(InterpreterRunTest, GroupsWithoutAHandlerYetAndUnknownGroupsStopOrRunOnAsTheirUndefinedCodes)
{
    const struct {
        uint16_t group;
        int result;
    } cases[] = {{0x00, 0}, {0x20, 1}, {0x30, 1}, {0x40, 0}, {0x60, 0}, {0xFFFF, 0}};
    // A result of 1 lets the run go on and 0 ends it. The index moves past the record either way,
    // so an unknown command cannot hold the script in one place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        startWith({scriptRecord(c.group, 12345)});
        EXPECT_EQ(game->stepScript(), c.result);
        EXPECT_EQ(game->script.frame.index, 1);
    }
}

TEST_F(InterpreterRunTest, ARunThatNeverStopsPausesAndGoesOnNextFrame)
{
    startWith({labelRecord("loop"), countRecord(0), jumpRecord(1, 1, 1, "loop")});
    run();
    // The request stays set when the limit ends a run, so the next frame continues the loop
    // without being asked.
    EXPECT_EQ(game->script.runRequest, 1u);
    EXPECT_GT(game->vars.kind1[0], 0);
    // Three records a round: a frame holds at most ten thousand.
    EXPECT_LE(game->vars.kind1[0], 3334);
}

TEST_F(InterpreterRunTest, ReturnWithAnEmptyCallStackChangesNothing)
{
    startWith({numberRecord(4), pageRecord()});
    // The index is moved off 0 so that a return which reset the frame would be noticed.
    game->script.frame.index = 1;
    EXPECT_EQ(game->returnFromScript(), 0);
    EXPECT_STREQ(game->script.frame.name, "start");
    EXPECT_EQ(game->script.frame.index, 1);
    EXPECT_EQ(game->script.frame.scriptNumber, 4);
}

TEST_F(InterpreterRunTest, ReturnToACallerThatCannotBeLoadedKeepsTheStack)
{
    startWith({numberRecord(4), pageRecord()});
    ASSERT_EQ(game->script.pushFrame(), 1);
    // Only the saved copy is renamed, to a script that has no file. The failed return must leave
    // that entry on the stack, so depth stays 1, and the running script stays in place.
    std::strcpy(game->script.callStack[0].name, "gone");
    EXPECT_EQ(game->returnFromScript(), 0);
    EXPECT_EQ(game->script.depth, 1u);
    EXPECT_STREQ(game->script.frame.name, "start");
}

// Which record after an image command joins its run; a stop leaves the
// transition's wait flag set so that its end lets the script on, and the
// codes that clear the characters take the message window away at once.
TEST_F(InterpreterRunTest, RunOnCheckAfterAnImageCommand)
{
    struct Case {
        uint16_t imageCode;
        bool hasNext;
        uint16_t group;
        uint16_t code;
        int runsOn;
        bool windowGoes;
    };
    // What may follow depends on the image command: a variable command 40 stops after background 2
    // but joins after 108. A missing next record does not decide it alone, as 2 runs on there and
    // 13 stops. Stopping and taking the window away are separate too: 16 stops and keeps the
    // window.
    const Case cases[] = {
        {0, true, 0x00, 0, 0, true},      {50, true, 0x00, 0, 0, true},     {13, false, 0, 0, 0, true},
        {2, true, 0x00, 0, 1, false},     {2, true, 0x00, 7, 1, false},     {2, true, 0x00, 20, 0, false},
        {2, true, 0x20, 100, 1, false},   {2, true, 0x20, 108, 0, false},   {2, true, 0x20, 150, 1, false},
        {2, true, 0x20, 200, 1, false},   {2, true, 0x50, 40, 0, false},    {2, false, 0, 0, 1, false},
        {100, true, 0x00, 40, 1, false},  {100, true, 0x20, 107, 1, false}, {100, true, 0x20, 200, 0, false},
        {108, true, 0x50, 40, 1, false},  {150, true, 0x50, 41, 1, false},  {104, true, 0x50, 42, 0, false},
        {200, true, 0x00, 20, 1, false},  {202, true, 0x20, 100, 0, false}, {300, true, 0x00, 0, 0, false},
        {16, true, 0x00, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "image " << c.imageCode << " next " << c.group << "/" << c.code);
        ScriptRecords records = {scriptRecord(0x20, c.imageCode)};
        if (c.hasNext)
            records.push_back(scriptRecord(c.group, c.code));
        startWith(records);
        // Stands just behind the image command, as if it had been executed. The check looks at the
        // record there without consuming it, so the index is still 1 afterwards.
        game->script.frame.index = 1;
        game->transition.waitFlag = 0;
        // Recorded as hidden already, yet shown: the window still goes.
        game->messageWindow.windowVisible = 0;
        game->messageWindow.windowShown = 1;
        EXPECT_EQ(game->canRunNextCommand(c.imageCode), c.runsOn);
        EXPECT_EQ(game->messageWindow.windowShown, c.windowGoes ? 0u : 1u);
        EXPECT_EQ(game->transition.waitFlag, c.runsOn ? 0u : 1u);
        EXPECT_EQ(game->script.frame.index, 1);
    }
}

TEST_F(InterpreterRunTest, RestartGoesBackToTheTitleBehindATransition)
{
    writeScript("other", {numberRecord(9), pageRecord()});
    // This jump is a call: it saves the calling frame, so the restart has a stack of depth 1 to
    // empty.
    startGameWith({numberRecord(1), jumpRecord(2, 1, 2, "other")});
    game->runScript();
    ASSERT_STREQ(game->script.frame.name, "other");
    ASSERT_EQ(game->script.depth, 1u);
    game->vars.kind1[5] = 42;
    // Two layers with different open states, a running wait, extra buttons and a shown window:
    // each is something the restart has to undo. The variable set to 42 is the one thing here that
    // must outlast it.
    game->layers[2].state = 3;
    game->layers[7].state = 0x100;
    game->startWait(11, 0);
    game->buttonCount = game->messageWindow.buttonCount + 5;  // a screen's buttons after the window's
    game->messageWindow.windowVisible = 1;
    game->messageWindow.windowShown = 1;

    EXPECT_EQ(game->restartGame(), 1);
    EXPECT_EQ(game->buttonCount, game->messageWindow.buttonCount);
    EXPECT_EQ(game->messageWindow.windowShown, 0u);
    EXPECT_STREQ(game->script.frame.name, "start");
    // The first script is loaded but none of its records has run yet; the wait flag set by the
    // restart makes it wait for the transition.
    EXPECT_EQ(game->script.frame.index, 0);
    EXPECT_EQ(game->script.depth, 0u);
    for (int i = 2; i <= 10; ++i)
        EXPECT_FALSE(game->layers[i].isOpen()) << i;
    EXPECT_EQ(game->wait.kind, 0u);
    EXPECT_EQ(game->screenMode, ScreenNone);
    EXPECT_EQ(game->activeLayer, 0);
    EXPECT_EQ(game->transition.waitFlag, 1u);
    EXPECT_EQ(game->vars.kind1[5], 42);  // variables are kept
    EXPECT_NE(game->planes[0].fixedGroups[0].enabled[0], 0u);  // the black background
}

}  // namespace
