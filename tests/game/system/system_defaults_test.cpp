/*
 * Checks how the SYSTEM section of the configuration becomes settings bytes in vars.kind5, and how
 * those bytes reach the message window. loadSystemDefaults fills the bytes from the keys and takes
 * missing speeds from the window; applySavedSpeeds goes the other way, from bytes 20 and 30 to the
 * window. A configuration has to be written before loadSystemDefaults runs. One test starts a game
 * twice to show that saved speeds win over configured ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/program_shell.h"
#include "host/win32/entry.h"
#include "tests/support/game_fixture.h"

namespace {

class SystemDefaultsTest : public GameFixture {
protected:
    // The settings bytes after the defaults of a SYSTEM section with these lines.
    std::unique_ptr<GameSystem> defaultsFrom(const std::string& lines)
    {
        writeSystemConfig("[SYSTEM]\r\n" + lines);
        auto game = makeGame();
        game->loadSystemDefaults();
        return game;
    }
};

// The eleven keys get eleven different values, so two bytes exchanged by mistake would be noticed.
// Bytes 104, 170 and 175 have no key here and are expected to be 1 after the load.
TEST_F(SystemDefaultsTest, EachKeyFillsItsSettingsByte)
{
    auto game = defaultsFrom("SYS_DEF_GRAPHIC = 1\r\nSYS_DEF_FINISH_EFFECT = 2\r\nSYS_DEF_TEXTSPEED = 3\r\n"
                             "SYS_DEF_AUTOSPEED = 4\r\nSYS_DEF_SKIP = 5\r\nSYS_DEF_S_SKIP = 6\r\n"
                             "SYS_DEF_E_SKIP = 7\r\nSYS_DEF_H_SKIP = 8\r\nSYS_DEF_R_CLICK = 9\r\n"
                             "SYS_DEF_BWHEEL = 10\r\nSYS_DEF_VOICE_CUT = 11\r\n");
    const struct {
        int index;
        int value;
    } bytes[] = {{10, 1}, {11, 2}, {20, 3}, {30, 4}, {40, 5},  {41, 6},  {42, 7},
                 {43, 8}, {60, 9}, {61, 10}, {164, 11}, {104, 1}, {170, 1}, {175, 1}};
    for (const auto& b : bytes)
        EXPECT_EQ(game->vars.kind5[b.index], b.value) << "byte " << b.index;
}

TEST_F(SystemDefaultsTest, MissingKeysLeaveTheirBytesAndSpeedsComeFromTheWindow)
{
    writeSystemConfig("[SYSTEM]\r\nSYS_DEF_SKIP = 1\r\n");
    auto game = makeGame();
    // The window's speeds are set before the load because they fill bytes 20 and 30 when the keys
    // are missing. Byte 61 has no such source and keeps its 3.
    game->messageWindow.textSpeed = 2;
    game->messageWindow.autoSpeed = 1;
    game->vars.kind5[61] = 3;
    game->loadSystemDefaults();
    EXPECT_EQ(game->vars.kind5[40], 1);
    EXPECT_EQ(game->vars.kind5[20], 2);
    EXPECT_EQ(game->vars.kind5[30], 1);
    EXPECT_EQ(game->vars.kind5[61], 3);
}

// The window's speeds index tables whose last entry is 4, so the saved 9 and 200 both arrive as 4.
TEST_F(SystemDefaultsTest, SavedSpeedsReachTheWindowInsideItsTables)
{
    const struct {
        uint8_t text, autoSpeed;
        uint8_t windowText, windowAuto;
    } cases[] = {{3, 0, 3, 0}, {0, 4, 0, 4}, {9, 200, 4, 4}};
    auto game = makeGame();
    for (const auto& c : cases) {
        game->vars.kind5[20] = c.text;
        game->vars.kind5[30] = c.autoSpeed;
        // Cleared in each round, so that the 1 checked below comes from this call and not from the
        // one before.
        game->vars.kind5[104] = 0;
        game->applySavedSpeeds();
        EXPECT_EQ(game->messageWindow.textSpeed, c.windowText) << (int)c.text;
        EXPECT_EQ(game->messageWindow.autoSpeed, c.windowAuto) << (int)c.autoSpeed;
        EXPECT_EQ(game->vars.kind5[104], 1);
    }
}

// The speeds the settings screen shows are the ones the window types with,
// from the first start on; a later start takes the saved ones.
TEST_F(SystemDefaultsTest, TheFirstStartTypesAtTheConfiguredSpeeds)
{
    writeStartScript();
    writeSystemConfig("[SYSTEM]\r\nSYS_DEF_TEXTSPEED = 4\r\nSYS_DEF_AUTOSPEED = 0\r\n");
    auto game = makeGame();
    // If the window began at 4 already, the later check could not tell whether the configuration
    // was used.
    ASSERT_NE(game->messageWindow.textSpeed, 4);
    ASSERT_EQ(startGame(*game, hostModuleInstance()), 1);
    EXPECT_EQ(game->messageWindow.textSpeed, game->vars.kind5[20]);
    EXPECT_EQ(game->messageWindow.textSpeed, 4);
    EXPECT_EQ(game->messageWindow.autoSpeed, 0);
    // Changed after the start, so the value must be written out as the game ends for the next one
    // to find it.
    game->vars.kind5[20] = 1;
    game->shutdown();
    game.reset();

    // SetUp runs again with no TearDown between: the files of the first game must still be there,
    // or the saved 1 could not replace the configured 4.
    SetUp();
    auto next = makeGame();
    ASSERT_EQ(startGame(*next, hostModuleInstance()), 1);
    EXPECT_EQ(next->messageWindow.textSpeed, 1);
    EXPECT_EQ(next->messageWindow.autoSpeed, 0);
    next->shutdown();
}

// With three fields the fourth volume repeats the third, so 70 fills bytes 157 and 158. A single
// 300 becomes 300 - 256 = 44 and is repeated in all four; without the key they are 0.
TEST_F(SystemDefaultsTest, SoundVolumesRepeatAMissingField)
{
    const struct {
        const char* line;
        int music, voice, effects25, effects34;
    } cases[] = {
        {"SYS_DEF_SOUND_VOLUME = 80,90,70\r\n", 80, 90, 70, 70},
        {"SYS_DEF_SOUND_VOLUME = 10,20,30,40\r\n", 10, 20, 30, 40},
        {"SYS_DEF_SOUND_VOLUME = 300\r\n", 44, 44, 44, 44},  // only the low 8 bits are kept
        {"", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto game = defaultsFrom(c.line);
        EXPECT_EQ(game->vars.kind5[155], c.music) << c.line;
        EXPECT_EQ(game->vars.kind5[156], c.voice) << c.line;
        EXPECT_EQ(game->vars.kind5[157], c.effects25) << c.line;
        EXPECT_EQ(game->vars.kind5[158], c.effects34) << c.line;
    }
}

// No configuration is written, so the load returns 0. It still sets byte 104, but leaves byte 170
// as it was.
TEST_F(SystemDefaultsTest, WithoutSystemConfigurationOnlySavingIsAllowed)
{
    auto game = makeGame();
    game->vars.kind5[170] = 0;
    EXPECT_EQ(game->loadSystemDefaults(), 0);
    EXPECT_EQ(game->vars.kind5[104], 1);
    EXPECT_EQ(game->vars.kind5[170], 0);
}

} // namespace
