/*
 * Builds games with and without a system configuration and checks what construction alone leaves
 * in the fields, since no game is started here. The configuration supplies title, brand and size,
 * and the window class name is put together from title and brand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/game_fixture.h"

namespace {

class GameConstructionTest : public GameFixture {};

TEST_F(GameConstructionTest, WithoutSystemConfigurationTheDefaultsStay)
{
    auto game = makeGame();
    EXPECT_STREQ(game->windowClassName, "");
    EXPECT_STREQ(game->gameTitle, "");
    EXPECT_EQ(game->windowWidth, 800);
    EXPECT_EQ(game->windowHeight, 600);
    EXPECT_EQ(game->screenMode, ScreenMessage);
    EXPECT_EQ(game->activeLayer, 1);
    EXPECT_EQ(game->gameMode, ModeNovel);
    EXPECT_EQ(game->running, 1u);
    // -1 stands for no button, because 0 is a valid index in the list.
    EXPECT_EQ(game->modalButtonFirst, -1);
    EXPECT_EQ(game->clickedButton, -1);
}

TEST_F(GameConstructionTest, SystemConfigurationGivesTitleClassNameAndSize)
{
    writeSystemConfig("GAME_TITLE = 体験版\r\nBRAND_NAME = BRAND\r\n"
                      "DEF_WINDOW_WIDTH = 1024\r\nDEF_WINDOW_HEIGHT = 768\r\n");
    auto game = makeGame();
    EXPECT_STREQ(game->gameTitle, "体験版"); // Shift-JIS, as this file is compiled
    EXPECT_STREQ(game->brandName, "BRAND");
    EXPECT_STREQ(game->windowClassName, "-ADV GAME ENGINE SYSTEM- GN[ 体験版 ] BN[ BRAND ]");
    EXPECT_EQ(game->windowWidth, 1024);
    EXPECT_EQ(game->windowHeight, 768);
}

TEST_F(GameConstructionTest, LongTitleAndBrandAreCutToTheClassName)
{
    const std::string title(200, 'T');
    const std::string brand(200, 'B');
    writeSystemConfig("GAME_TITLE = " + title + "\r\nBRAND_NAME = " + brand + "\r\n");
    auto game = makeGame();
    // Two names of 200 characters do not fit, so the text fills the array up to its last byte,
    // which is kept for the terminator.
    EXPECT_EQ(std::strlen(game->windowClassName), sizeof(game->windowClassName) - 1);
    EXPECT_EQ(std::string(game->windowClassName).rfind("-ADV GAME ENGINE SYSTEM- GN[ TTT", 0), 0u);
    // Only the class name is cut; the title field keeps all 200 characters.
    EXPECT_EQ(std::string(game->gameTitle), title);
}

} // namespace
