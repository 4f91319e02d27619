/*
 * Runs short scripts put together record by record and checks where control ends up after jumps,
 * calls, returns, conditions and choices. Mark records placed along the possible paths set
 * variables (1, n), and the tests read vars.kind1 afterwards to see which path was taken.
 * writeScript supplies further scripts, startWith loads the one named "start", and runScript goes
 * on until a record such as a page or a stop halts it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/script_fixture.h"

namespace {

class FlowCommandsTest : public ScriptFixture {};

// Marks where the run went: 0x50/1 assigning value to variable (1, index).
ScriptToolRecord markRecord(uint16_t index, uint16_t value)
{
    // Operand kind 1 names a variable and kind 0 a plain number, so this puts the value itself
    // into variable (1, index).
    Payload payload;
    return operands(payload, 0, 1, index, 0, value).record(0x50, 1);
}

TEST_F(FlowCommandsTest, JumpsWithinTheScriptAndIntoOthers)
{
    struct Case {
        const char* name;
        ScriptToolRecord jump;
        const char* script;
        uint8_t markSet;  // the variable (1, n) that the run reached
    };
    // The label lies between the two marks: a run from the top sets variable 1, a run from the
    // label variable 2.
    writeScript("other", {numberRecord(20), markRecord(1, 1), pageRecord(), labelRecord("there"),
                          markRecord(2, 1), pageRecord()});
    // The first number of jumpRecord is 1 for a jump and 2 for a call, the third is the mode: 1
    // for a label here, 2 for another script. The second must be 2 for the label behind the comma
    // to count. A jump without a target falls through to the next record, but a script that is
    // found without its label starts from the top.
    const Case cases[] = {
        {"label here", jumpRecord(1, 1, 1, "here"), "start", 3},
        {"missing label: next record", jumpRecord(1, 1, 1, "nowhere"), "start", 4},
        {"other script at its label", jumpRecord(1, 2, 2, "other, there"), "other", 2},
        {"other script, label not asked for", jumpRecord(1, 1, 2, "other,there"), "other", 1},
        {"other script, label missing", jumpRecord(1, 2, 2, "other,nowhere"), "other", 1},
        {"missing script", jumpRecord(1, 2, 2, "gone,there"), "start", 4},
        {"unknown mode", jumpRecord(1, 1, 3, "here"), "start", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWith({numberRecord(10), c.jump, markRecord(4, 1), pageRecord(), labelRecord("here"),
                   markRecord(3, 1), pageRecord()});
        game->runScript();
        EXPECT_STREQ(game->script.frame.name, c.script);
        // All four variables are compared, so a run that passes a second mark on its way fails as
        // well.
        for (uint16_t i = 1; i <= 4; ++i)
            EXPECT_EQ(game->vars.kind1[i], i == c.markSet ? 1 : 0) << "variable " << i;
    }
}

TEST_F(FlowCommandsTest, CallAndReturnAcrossScriptsContinueAfterTheCall)
{
    // The mark behind the return would overwrite variable 1 with 99 if the scene ran on.
    writeScript("scene", {numberRecord(30), labelRecord("entry"), markRecord(1, 1), scriptRecord(0x10, 3),
                          markRecord(1, 99)});
    startWith({numberRecord(10), stopRecord(), jumpRecord(2, 2, 2, "scene,entry"), markRecord(2, 1), stopRecord()});
    // This first run halts at the stop in record 1. The call is therefore made by a run that
    // resumes at record 2, the value that has to come back with the caller's frame.
    game->runScript();
    run();  // from record 2: the call, the scene, its return, then the caller again
    EXPECT_EQ(game->vars.kind1[1], 1);
    EXPECT_EQ(game->vars.kind1[2], 1);
    EXPECT_STREQ(game->script.frame.name, "start");
    EXPECT_EQ(game->script.frame.index, 5);
    EXPECT_EQ(game->script.frame.scriptNumber, 10);
    EXPECT_EQ(game->script.frame.resumeIndex, 2);  // the caller's, as saved at the call
    EXPECT_EQ(game->script.depth, 0u);
    // What was read in the scene stays noted under its own number 30 after the return to script
    // 10.
    EXPECT_EQ(game->vars.isRead(30, 2), 1);
}

TEST_F(FlowCommandsTest, CallToAMissingScriptKeepsThePushedFrame)
{
    startWith({numberRecord(10), jumpRecord(2, 1, 2, "gone"), markRecord(1, 1), pageRecord()});
    game->runScript();
    EXPECT_EQ(game->vars.kind1[1], 1);
    // The frame is pushed before the script is looked up and is not taken back when that fails, so
    // the depth stays at 1 although the run simply continues.
    EXPECT_EQ(game->script.depth, 1u);
}

TEST_F(FlowCommandsTest, ACallWithAFullStackIsRefusedAndTheScriptRunsOn)
{
    startWith({numberRecord(10), jumpRecord(2, 1, 1, "far"), markRecord(1, 1), pageRecord(), labelRecord("far"),
               markRecord(2, 1), pageRecord()});
    // The label "far" exists, so once the stack is filled its size is the only reason left to
    // refuse the call.
    for (uint32_t i = 0; i < ScriptFile::callStackSize; ++i)
        ASSERT_EQ(game->script.pushFrame(), 1);
    game->runScript();
    EXPECT_EQ(game->vars.kind1[1], 1);
    EXPECT_EQ(game->vars.kind1[2], 0);
    EXPECT_EQ(game->script.depth, ScriptFile::callStackSize);
}

// Code 4: the condition's bytes, then mode and target text.
ScriptToolRecord conditionalJump(uint8_t op, uint8_t kindA, uint16_t indexA, uint8_t kindB, uint16_t indexB,
                                 uint8_t mode, const std::string& target)
{
    Payload payload;
    return operands(payload, op, kindA, indexA, kindB, indexB).u8(mode).text(target).record(0x10, 4);
}

TEST_F(FlowCommandsTest, ConditionalJumpTakesItsBranchOnlyWhenTheComparisonHolds)
{
    struct Case {
        uint8_t op, kindA;
        uint16_t indexA;
        uint8_t kindB;
        uint16_t indexB;
        uint8_t value5;  // variable (1, 5)
        bool jumps;
    };
    // Op 2 holds for 4 against 3 but not for 3 against 3, op 0 holds for equal values and op 1
    // does not. In the last row the variable index 300 and the op 9 make the comparison fail
    // although both sides are 0, and the script runs on behind the jump.
    const Case cases[] = {
        {2, 1, 5, 0, 3, 4, true},   {2, 1, 5, 0, 3, 3, false},   {0, 1, 5, 0, 3, 3, true},
        {1, 1, 5, 0, 3, 3, false},  {5, 1, 5, 1, 6, 9, false},  {4, 1, 5, 1, 6, 0, true},
        {0, 0, 5, 0, 0, 0, false},  {0, 1, 300, 0, 0, 0, false}, {9, 1, 5, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << (int)c.op << " kind " << (int)c.kindA << " value "
                                        << (int)c.value5);
        startWith({numberRecord(10), conditionalJump(c.op, c.kindA, c.indexA, c.kindB, c.indexB, 1, "yes"),
                   markRecord(1, 1), pageRecord(), labelRecord("yes"), markRecord(2, 1), pageRecord()});
        game->vars.kind1[5] = c.value5;
        game->runScript();
        EXPECT_EQ(game->vars.kind1[2], c.jumps ? 1 : 0);
        EXPECT_EQ(game->vars.kind1[1], c.jumps ? 0 : 1);
    }
}

TEST_F(FlowCommandsTest, ConditionalLoadTakesTheWholeTextAsTheScriptName)
{
    // The comma is part of this script's name. A plain jump would split the text into script and
    // label there; the conditional one in mode 2 does not.
    writeScript("a,b", {numberRecord(21), markRecord(3, 1), pageRecord()});
    startWith({numberRecord(10), conditionalJump(0, 1, 0, 0, 0, 2, "a,b"), markRecord(1, 1), pageRecord()});
    game->runScript();
    EXPECT_STREQ(game->script.frame.name, "a,b");
    EXPECT_EQ(game->vars.kind1[3], 1);
}

TEST_F(FlowCommandsTest, ConditionalReturnReturnsOnlyWhenTheComparisonHolds)
{
    Payload condition;
    // Holds when variable (1, 0) equals 1, so the flag set below decides alone whether the scene
    // returns.
    operands(condition, 0, 1, 0, 0, 1);
    writeScript("scene", {numberRecord(30), condition.record(0x10, 5), markRecord(2, 1), pageRecord()});
    for (uint8_t flag : {0, 1}) {
        SCOPED_TRACE(flag);
        startWith({numberRecord(10), jumpRecord(2, 1, 2, "scene"), markRecord(1, 1), pageRecord()});
        game->vars.kind1[0] = flag;
        game->runScript();
        EXPECT_STREQ(game->script.frame.name, flag ? "start" : "scene");
        // With flag 1 the caller goes on and sets variable 1; with flag 0 the scene runs on and
        // sets variable 2.
        EXPECT_EQ(game->vars.kind1[1], flag);
        EXPECT_EQ(game->vars.kind1[2], 1 - flag);
    }
}

TEST_F(FlowCommandsTest, ChoicesEndSkipByTheSettingAndResumeAtTheirOwnRecord)
{
    for (uint8_t stopAtChoice : {0, 1}) {
        SCOPED_TRACE(stopAtChoice);
        startWith({numberRecord(10), Payload().u16(0).u8(1).text("SEL *yes,L").record(0x10, 20), pageRecord()});
        game->vars.kind5[40] = 1;  // no stop at unread text
        game->vars.kind5[41] = stopAtChoice;
        game->buttonCount = 1;
        game->buttons[0].id = 0x200101;
        game->setButtonStateById(0x200101, 1);
        // Puts the script directly on the choice record, so a single step executes it.
        game->script.frame.index = 1;
        game->stepScript();
        // The button set as pressed above is released only when the setting is 1; with 0 it stays
        // down through the choice.
        EXPECT_EQ(game->buttons[0].selected, stopAtChoice ? 0u : 1u);
        // Resuming at the choice itself, and not behind it, brings the choice up again.
        EXPECT_EQ(game->script.frame.resumeIndex, 1);
    }
}

TEST_F(FlowCommandsTest, EveryChoiceBecomesAvailableAgain)
{
    startWith({scriptRecord(0x10, 40), pageRecord()});
    game->runScript();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(game->vars.kind3[i], 1) << i;
}

TEST_F(FlowCommandsTest, UndefinedCodesAndLabelsRunOn)
{
    startWith({labelRecord("x"), scriptRecord(0x10, 7), scriptRecord(0x10, 9999), markRecord(1, 1), pageRecord()});
    game->runScript();
    // The mark lies behind the label and both undefined codes, so it is set only if none of them
    // stops the run.
    EXPECT_EQ(game->vars.kind1[1], 1);
}

}  // namespace
