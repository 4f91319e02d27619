#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "game/system/game_modes.h"
#include "host/d3d9/d3d9_test_controls.h"
#include "tests/support/script_fixture.h"
#include "tests/support/sound_files.h"

namespace {

class TextCommandPageTest : public ScriptFixture {
protected:
    // The newest page of the text log: the page as the window took it, voice included.
    const BacklogEntry& newestPage() const
    {
        const Backlog& log = game->backlog;
        return log.entries[(log.writeIndex + Backlog::EntryCount - 1) % Backlog::EntryCount];
    }

    // The colours of the inked pixels of the page surface, as drawn.
    std::set<uint32_t> inkColours() const
    {
        const Texture& surface = game->renderer.textSurfaces[MessageWindow::PageSurface];
        std::set<uint32_t> colours;
        for (uint32_t pixel : d3dTestTexturePixels(surface.texture))
            if (pixel >> 24)
                colours.insert(pixel & 0xFFFFFF);
        return colours;
    }
};

// 0x50/1: variable (1, index) := 1, to see how far the run went.
ScriptToolRecord markRecord(uint16_t index)
{
    Payload payload;
    return operands(payload, 0, 1, index, 0, 1).record(0x50, 1);
}

TEST_F(TextCommandPageTest, EachPageCodeShowsItsTextSpeakerAndVoice)
{
    struct Case {
        uint16_t code;
        const char* payload;
        const char* line;  // a page without brackets starts indented
        const char* speaker;
        const char* voice;
    };
    const Case cases[] = {
        {0, "こんにちは。", "　こんにちは。", "", ""},
        {0, "前まで,後ろ", "　前まで", "", ""},
        {0, "前まで;後ろ", "　前まで", "", ""},
        {1, "声つき,v001", "　声つき", "", "v001"},
        {1, "声なし", "　声なし", "", ""},
        {1, "声つき,v404", "　声つき", "", ""},  // a voice that cannot play is not kept
        {2, "花子,こんにちは,v002", "「こんにちは」", "花子", "v002"},
        {3, "花子, こんにちは ,v003", "「こんにちは」", "花子", "v003"},
        {4, "太郎,手紙,", "『手紙』", "太郎", ""},
        {5, "太郎,手紙", "『手紙』", "太郎", ""},
        {6, "花子,心の声,v006", "（心の声）", "花子", "v006"},
        {7, "花子", "（）", "花子", ""},
    };
    for (const char* voice : {"v001", "v002", "v003", "v006"})
        folder.write(std::string("voice/") + voice + ".wav", waveFile(1, 1, 22050, 16, std::string(400, '\1')));
    // One page after the other; each run stops at its page.
    ScriptRecords records = {numberRecord(10)};
    for (const Case& c : cases)
        records.push_back(scriptRecord(0x00, c.code, c.payload));
    records.push_back(markRecord(1));
    startGameWith(records);
    for (int i = 0; i < (int)std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(c.code) + " " + c.payload);
        run();
        EXPECT_EQ(game->script.frame.index, i + 2);
        EXPECT_EQ(game->script.frame.resumeIndex, i + 1);  // a save shows the page again
        EXPECT_EQ(game->screenMode, ScreenMessage);
        EXPECT_EQ(game->backlog.count, i + 1);
        const BacklogEntry& page = newestPage();
        EXPECT_STREQ(page.lines[0], c.line);
        EXPECT_STREQ(page.speaker, c.speaker);
        EXPECT_STREQ(page.voice, c.voice);
        EXPECT_STREQ(game->messageWindow.page.lines[0], c.line);
    }
    EXPECT_EQ(game->vars.kind1[1], 0);
}

TEST_F(TextCommandPageTest, TheRunGoesOnOnlyAfterThePlayerFinishesThePage)
{
    startGameWith({numberRecord(10), pageRecord("一枚目"), markRecord(1), pageRecord("二枚目"), markRecord(2)});
    game->runScript();
    EXPECT_EQ(game->vars.kind1[1], 0);
    // The page types itself out, then waits for the player however long it takes.
    uint32_t now = timeGetTime();
    for (int frame = 0; frame < 60; ++frame) {
        game->frameTime = now += 33;
        game->updateMessageMode(0);
    }
    EXPECT_EQ(game->script.runRequest, 0u);
    EXPECT_TRUE(game->messageWindow.pageComplete());
    for (int frame = 0; frame < 5 && !game->script.runRequest; ++frame) {
        game->frameTime = now += 33;
        game->updateMessageMode(1);
    }
    ASSERT_EQ(game->script.runRequest, 1u);
    game->runScript();
    EXPECT_EQ(game->vars.kind1[1], 1);
    EXPECT_EQ(game->vars.kind1[2], 0);
    EXPECT_EQ(game->script.frame.resumeIndex, 3);
    EXPECT_EQ(game->backlog.count, 2);
    EXPECT_STREQ(newestPage().lines[0], "　二枚目");
}

TEST_F(TextCommandPageTest, TheUnreadColourRunsOnAndAnUnknownCodeStopsWithNoEffect)
{
    startGameWith({numberRecord(10), Payload().u8(255).u8(128).u8(0).record(0x00, 40), markRecord(1),
                   scriptRecord(0x00, 99, "見えない"), markRecord(2)});
    const uint16_t modeBefore = game->screenMode;
    game->runScript();
    EXPECT_EQ(game->messageWindow.textColor, 0xFF8000u);
    EXPECT_EQ(game->vars.kind1[1], 1);
    EXPECT_EQ(game->vars.kind1[2], 0);  // code 99 stopped the run
    EXPECT_EQ(game->script.frame.index, 4);
    EXPECT_EQ(game->script.frame.resumeIndex, 0);
    EXPECT_EQ(game->screenMode, modeBefore);
    EXPECT_EQ(game->backlog.count, 0);
}

TEST_F(TextCommandPageTest, PagesNotReadBeforeAreDrawnInTheColourTheScriptSetAndReadOnesInTheReadColour)
{
    startGameWith({numberRecord(10), Payload().u8(255).u8(128).u8(0).record(0x00, 40), labelRecord("again"),
                   pageRecord("あいう"), Payload().u8(0).u8(255).u8(0).record(0x00, 40), pageRecord("えお"),
                   jumpRecord(1, 1, 1, "again")});
    run();
    EXPECT_EQ(inkColours(), std::set<uint32_t>{0xFF8000});
    // A new colour leaves the page on screen as it was drawn.
    ASSERT_EQ(game->stepScript(), 1);
    EXPECT_EQ(inkColours(), std::set<uint32_t>{0xFF8000});
    ASSERT_EQ(game->stepScript(), 0);
    EXPECT_EQ(inkColours(), std::set<uint32_t>{0x00FF00});
    // Back at the first page, now read.
    run();
    EXPECT_EQ(game->script.frame.index, 4);
    EXPECT_EQ(inkColours(), std::set<uint32_t>{game->messageWindow.readTextColor});
    EXPECT_NE(game->messageWindow.readTextColor, 0x00FF00u);
}

}  // namespace
