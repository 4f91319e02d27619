/*
 * Runs commands of group 0x50 on a started game and checks the variables, texts, flags and waits
 * they leave. Most tests start a game on a lone page, prepare its state, then pass one command at
 * a time to exec, which loads it as a script of its own. State set on the game lasts across these
 * loads, so each case sets again what it depends on. A step result of 1 lets the script run on; 0
 * stops it to wait.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/win32/crt.h"
#include "tests/support/script_fixture.h"

namespace {

class VariableCommandTest : public ScriptFixture {
protected:
    // Runs one record of group 0x50 on the started game; returns its result.
    int exec(const ScriptToolRecord& record)
    {
        // The same script name is overwritten and loaded anew on every call, which puts the new
        // record first for stepScript. A game must have been started before.
        writeScript("single", {record});
        EXPECT_EQ(game->loadScript("single"), 1);
        return game->stepScript();
    }
};

ScriptToolRecord calculateRecord(uint8_t op, uint8_t kindA, uint16_t indexA, uint8_t kindB, uint16_t indexB)
{
    Payload payload;
    return operands(payload, op, kindA, indexA, kindB, indexB).record(0x50, 1);
}

TEST_F(VariableCommandTest, CalculateAndConditionalCalculate)
{
    struct Case {
        const char* name;
        ScriptToolRecord record;
        uint8_t before7;
        uint8_t after7;
    };
    // The inner call is evaluated first, so the condition's operands come before those of the
    // calculation in the payload.
    Payload holds, fails;
    operands(operands(holds, 0, 1, 8, 0, 2), 1, 1, 7, 0, 5);  // when (1,8) == 2: (1,7) += 5
    operands(operands(fails, 0, 1, 8, 0, 3), 1, 1, 7, 0, 5);
    // The remainder of 11 by 4 is 3; assigning from (1, 8) gives its 2. Kind 1 has no index 700,
    // so that command changes nothing, yet it still returns 1 like the failed condition: neither
    // stops a script.
    const Case cases[] = {
        {"add literal", calculateRecord(1, 1, 7, 0, 10), 5, 15},
        {"add clamps at 255", calculateRecord(1, 1, 7, 0, 10), 250, 255},
        {"subtract clamps at 0", calculateRecord(2, 1, 7, 0, 10), 5, 0},
        {"assign from a variable", calculateRecord(0, 1, 7, 1, 8), 5, 2},
        {"remainder", calculateRecord(5, 1, 7, 0, 4), 11, 3},
        {"target outside its kind", calculateRecord(0, 1, 700, 0, 9), 5, 5},
        {"condition holds", holds.record(0x50, 2), 1, 6},
        {"condition fails", fails.record(0x50, 2), 1, 1},
    };
    startWith({pageRecord()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->vars.kind1[7] = c.before7;
        game->vars.kind1[8] = 2;
        EXPECT_EQ(exec(c.record), 1);
        EXPECT_EQ(game->vars.kind1[7], c.after7);
        EXPECT_EQ(game->vars.kind1[8], 2);
    }
}

TEST_F(VariableCommandTest, ClearKeepsGlobalsAndClearsTheChoiceAvailability)
{
    startWith({pageRecord()});
    game->vars.kind1[1] = game->vars.kind2[2] = game->vars.kind3[3] = game->vars.kind4[4] = 9;
    EXPECT_EQ(exec(scriptRecord(0x50, 0)), 1);
    // The values are unsigned bytes, so a sum of 0 proves each of them 0.
    EXPECT_EQ(game->vars.kind1[1] + game->vars.kind2[2] + game->vars.kind3[3], 0);
    EXPECT_EQ(game->vars.kind4[4], 9);
}

// Seeding with 77 twice gives the test and the command the same draw. With n = 1000 a remainder of
// 300 would be stored as 44, since (2, 0) is one byte. The earlier 200 shows that a result of 0
// was really written, also for n = 0, where no remainder exists.
TEST_F(VariableCommandTest, RandomNumberIsTheLowByteOfRModN)
{
    startWith({pageRecord()});
    for (uint16_t n : {6, 1000, 1}) {
        SCOPED_TRACE(n);
        crtSrand(77);
        const int r = crtRand();
        crtSrand(77);
        game->vars.kind2[0] = 200;
        EXPECT_EQ(exec(Payload().u16(n).record(0x50, 30)), 1);
        EXPECT_EQ(game->vars.kind2[0], (uint8_t)(r % n));
    }
    game->vars.kind2[0] = 200;
    EXPECT_EQ(exec(Payload().u16(0).record(0x50, 30)), 1);
    EXPECT_EQ(game->vars.kind2[0], 0);
}

// Marks go by record index, counted from 0. The number change is record 2 and is still marked in
// row 3, the number in force when it was reached; the page after it, record 3, goes to row 44.
TEST_F(VariableCommandTest, ScriptNumberDecidesTheRowOfTheFollowingReadMarks)
{
    startWith({numberRecord(3), pageRecord(), Payload().u16(44).record(0x50, 20), pageRecord()});
    game->runScript();
    run();
    EXPECT_EQ(game->script.frame.scriptNumber, 44);
    EXPECT_EQ(game->vars.isRead(3, 2), 1);
    EXPECT_EQ(game->vars.isRead(44, 3), 1);
    EXPECT_EQ(game->vars.isRead(3, 3), 0);
}

TEST_F(VariableCommandTest, SlotTextsAreCutToTheirField)
{
    startWith({pageRecord()});
    EXPECT_EQ(exec(scriptRecord(0x50, 21, "chapter one")), 1);
    EXPECT_EQ(exec(scriptRecord(0x50, 22, std::string(100, 'x'))), 1);
    EXPECT_STREQ(game->vars.slotTexts[0], "chapter one");
    EXPECT_EQ(std::strlen(game->vars.slotTexts[1]), 63u);
}

// "both" stands in both lists and only its CG flag is set. Code 4 takes a name; code 3 takes none
// and reaches the CG entries "cg" and "both" with its single byte.
TEST_F(VariableCommandTest, GalleryFlagByNameTakesTheCgListFirst)
{
    folder.write("script/_var.txt", "[HCG]\r\nboth\r\ncg\r\n[HSC]\r\nscene\r\nboth\r\n[END]\r\n");
    startWith({pageRecord()});
    exec(Payload().u8(1).text("both").record(0x50, 4));
    exec(Payload().u8(1).text("scene").record(0x50, 4));
    EXPECT_EQ(game->vars.isCgSeen("both"), 1);
    EXPECT_EQ(game->vars.isSceneSeen("both"), 0);
    EXPECT_EQ(game->vars.isSceneSeen("scene"), 1);
    exec(Payload().u8(0).text("scene").record(0x50, 4));
    EXPECT_EQ(game->vars.isSceneSeen("scene"), 0);
    exec(Payload().u8(1).record(0x50, 3));
    EXPECT_EQ(game->vars.isCgSeen("cg"), 1);
    exec(Payload().u8(0).record(0x50, 3));
    EXPECT_EQ(game->vars.isCgSeen("both"), 0);
}

TEST_F(VariableCommandTest, WaitCodesStopAndTheOthersRunOn)
{
    struct Case {
        uint16_t code;
        int result;
        uint32_t kind;
        uint32_t duration;
    };
    // Every record carries 1500, but only 40, 41 and 42 keep it as a duration. The rows with
    // result 1 leave no wait and the screen mode unchanged.
    const Case cases[] = {
        {40, 0, 1, 1500}, {41, 0, 2, 1500}, {42, 0, 5, 1500}, {50, 0, 6, 0}, {51, 0, 7, 0},
        {52, 0, 8, 0},    {53, 0, 9, 0},    {55, 0, 12, 0},   {60, 0, 10, 0}, {61, 0, 11, 0},
        {43, 1, 0, 0},    {54, 1, 0, 0},    {56, 1, 0, 0},    {59, 1, 0, 0},  {62, 1, 0, 0},
        {999, 1, 0, 0},
    };
    startWith({pageRecord()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Removes the wait of the previous case, which would otherwise pass for one set by this
        // code.
        game->wait.clear();
        game->screenMode = ScreenMessage;
        game->frameTime = 5000;
        EXPECT_EQ(exec(Payload().u32(1500).record(0x50, c.code)), c.result);
        EXPECT_EQ(game->wait.kind, c.kind);
        EXPECT_EQ(game->wait.duration, c.duration);
        EXPECT_EQ(game->screenMode, c.result ? ScreenMessage : ScreenWait);
    }
}

TEST_F(VariableCommandTest, MinigameKeepsItsSectionAndRunsOnWhenItCannotStart)
{
    // No "_mg_sys" here: the minigame cannot start and the script goes on.
    startWith({pageRecord()});
    // Filled with non-zero bytes so that the end of the text and the zero in byte 255 must come
    // from the command. The 400-byte name is then cut to 255 plus its terminator.
    std::memset(game->textSlots[4], 'z', sizeof(game->textSlots[4]));
    EXPECT_EQ(exec(scriptRecord(0x50, 100, "game1")), 1);
    EXPECT_STREQ(game->textSlots[4], "game1");
    EXPECT_EQ(game->textSlots[4][255], 0);
    EXPECT_EQ(exec(scriptRecord(0x50, 100, std::string(400, 's'))), 1);
    EXPECT_EQ(std::strlen(game->textSlots[4]), 255u);
}

}  // namespace
