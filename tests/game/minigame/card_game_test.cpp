// The card game played in the started game: the script command starts it,
// clicks on the table play it, and its end hands the result to the script.
#include "game/minigame/card_minigame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/backend/headless.h"
#include "host/d3d9/d3d9_test_controls.h"
#include "host/win32/crt.h"
#include "tests/support/script_fixture.h"
#include "tests/support/sound_files.h"
#include "tools/vorlinde-grp/grp_encoder.h"
#include "tools/vorlinde-pack/pac_writer.h"

namespace {

constexpr uint32_t SheetColour = 0xFF20C040;
constexpr uint32_t FlashSlot = CardMinigame::FirstTexture + 11;

// Screen points of the controls (800 x 600, positions centred on the screen).
struct Point {
    int x, y;
};
Point playerCard(int k)
{
    return {166 + 109 * k, 595};
}
constexpr Point PassPoint = {719, 577};
constexpr Point RestartPoint = {81, 578};
constexpr Point RetryPoint = {238, 400};
constexpr Point EndPoint = {562, 400};

// A section with every key; extra lines follow the entries.
std::string sectionText(const std::string& name, const std::string& extra = "")
{
    std::string text = "[" + name + "]\r\nSTART_CHARA=mg_start,v_start\r\nBGM=mg_bgm\r\n";
    for (int i = 1; i <= 5; ++i) {
        text += "OK0" + std::to_string(i) + "=mg_ok,,yes " + std::to_string(i) + "\r\n";
        text += "NG0" + std::to_string(i) + "=mg_ng,,no " + std::to_string(i) + "\r\n";
    }
    for (int i = 1; i <= 4; ++i)
        text += "FIN_CHARA_0" + std::to_string(i) + "=mg_fin,\r\n";
    return text + extra;
}

class CardGameTest : public ScriptFixture {
protected:
    void writeTable()
    {
        writePicture("chr/mg_card01.grp", 960, 880, SheetColour);
        for (const char* name : {"MG_Base_01", "MG_Base_03", "MG_Base_04", "MG_Base_05"})
            writePicture(std::string("grp/") + name + ".grp", 16, 16, 0xFF102030);
        for (const char* name : {"mg_start", "mg_ok", "mg_ng", "mg_fin", "MG_MessageBox", "MG_Message", "MG_Retry",
                                 "MG_DrawText", "MG_Effect_01", "MG_Effect_02"})
            writePicture(std::string("chr/") + name + ".grp", 16, 16, 0xFF806040);
        const std::string sound = waveFile(1, 2, 44100, 16, stereoPattern(0, 64));
        for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 22, 23})
            folder.write("se/MG_SE_" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + ".wav", sound);
        folder.write("mus/mg_bgm.wav", sound);
    }

    void TearDown() override
    {
        if (game && started)
            game->shutdown();
        ScriptFixture::TearDown();
    }

    void writePicture(const std::string& relative, uint32_t width, uint32_t height, uint32_t colour)
    {
        GrpEncodeOptions options;
        options.crop = false;
        const std::vector<uint8_t> file =
            encodeGrp(std::vector<uint32_t>((size_t)width * height, colour), width, height, options);
        folder.write(relative, std::string(file.begin(), file.end()));
    }

    // The script: the minigame of the section, then a page that reads on.
    void begin(const std::string& section = "GAME1", const std::string& mgSys = sectionText("GAME1"))
    {
        if (!bareTable)
            writeTable();
        if (!mgSys.empty())
            folder.write("script/_mg_sys.txt", mgSys);
        startGameWith({scriptRecord(0x50, 100, section), pageRecord("after"), stopRecord()});
        window = game->window.window;
        pump();
        frame();
    }

    void pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }

    // Long frames keep the test short; every animation runs on the clock.
    void frame(uint32_t ms = 100)
    {
        hostHeadlessAdvanceMs(ms);
        pump();
        game->frame();
    }

    CardMinigame& table() { return *game->minigame; }

    // Frames until the condition holds; false after a minute of game time.
    bool until(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 1800; ++i) {
            if (condition())
                return true;
            frame();
        }
        return condition();
    }

    bool untilState(uint16_t state)
    {
        return until([&] { return game->minigame != nullptr && table().state == state; });
    }

    bool untilEnded()
    {
        return until([&] { return game->minigame == nullptr; });
    }

    void click(Point at)
    {
        hostHeadlessMouseMove(window, at.x, at.y);
        hostHeadlessMouseButton(window, VK_LBUTTON, 1, at.x, at.y);
        frame();
        hostHeadlessMouseButton(window, VK_LBUTTON, 0, at.x, at.y);
        hostHeadlessMouseMove(window, 400, 200);
    }

    void setOpponentHand(const std::vector<uint16_t>& values)
    {
        for (int k = 0; k < CardMinigame::HandSize; ++k)
            table().opponentHand[k].value = values[(size_t)k];
    }

    uint32_t presented(int x, int y)
    {
        int width = 0, height = 0;
        const uint32_t* pixels = hostHeadlessLastFrame(window, &width, &height);
        return pixels && x < width && y < height ? pixels[(size_t)y * width + x] | 0xFF000000u : 0;
    }

    HWND window = nullptr;
    bool bareTable = false;
};

constexpr uint16_t Ok = CardOk, Ng = CardNg;

TEST_F(CardGameTest, TheScriptCommandStartsItAndTheScriptRunsOnWithTheResult)
{
    begin();
    ASSERT_NE(game->minigame, nullptr);
    EXPECT_EQ(game->gameMode, ModeMinigame);
    EXPECT_EQ(game->script.frame.index, 1);
    setOpponentHand({Ok, Ng, Ok, Ng, Ok});

    // The deal, the cards turned up, the pass button shown: the table is on screen.
    ASSERT_TRUE(untilState(6));
    ASSERT_TRUE(until([&] { return table().passButton.sprite.current.alpha >= 1.0f; }));
    frame();
    EXPECT_EQ(presented(PassPoint.x, PassPoint.y), SheetColour);
    EXPECT_EQ(table().opponentIndex, 0);
    EXPECT_TRUE(table().message.visible);
    // Nothing of the novel frame runs meanwhile.
    EXPECT_EQ(game->script.frame.index, 1);

    click(playerCard(3));
    ASSERT_TRUE(untilState(8));
    // The showdown card's special effect: spinning pictures and a white flash.
    EXPECT_EQ(table().effectMode, 1u);
    EXPECT_TRUE(table().effects[2].active);
    EXPECT_EQ(d3dTestTexturePixels(game->renderer.textures[FlashSlot].texture)[0], 0xFFFFFFFFu);
    ASSERT_TRUE(untilState(14));
    EXPECT_EQ(game->vars.kind2[0], 1);

    // The frame in which it closes draws nothing; the next one is a novel frame.
    ASSERT_TRUE(untilState(25));
    int presents = 0;
    ASSERT_TRUE(until([&] {
        if (game->minigame == nullptr)
            return true;
        presents = hostHeadlessPresentCount(window);
        return false;
    }));
    EXPECT_EQ(hostHeadlessPresentCount(window), presents);
    EXPECT_EQ(game->gameMode, ModeNovel);
    EXPECT_EQ(game->renderer.textures[CardMinigame::FirstTexture + 4].texture, nullptr);
    frame();
    EXPECT_EQ(game->script.frame.index, 2);
    EXPECT_EQ(game->vars.kind2[0], 1);
}

TEST_F(CardGameTest, TheCardsPlayedDecideTheResult)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> hand;
        int extra;
        std::vector<int> moves;  // player positions 0..4, 5 for the pass button
        int result;
    };
    const Case cases[] = {
        {"showdown against OK", {Ok, Ng, Ok, Ng, Ok}, 0, {3}, 1},
        {"showdown against NG", {Ng, Ok, Ok, Ng, Ok}, 0, {3}, 0},
        {"OK taken, extra on", {Ok, Ok, Ng, Ng, Ok}, 1, {0, 3}, 2},
        {"OK taken, extra off", {Ok, Ok, Ng, Ng, Ok}, 0, {0, 3}, 1},
        {"NG taken, extra on", {Ng, Ok, Ng, Ok, Ok}, 1, {1, 3}, 1},
        {"pass, then showdown", {Ng, Ok, Ng, Ok, Ok}, 0, {5, 3}, 1},
        {"value-3 card against NG", {Ng, Ok, Ok, Ng, Ok}, 0, {4}, 3},
        {"value-3 card against OK", {Ok, Ng, Ok, Ng, Ok}, 1, {0, 4}, 3},
    };
    begin("GAME1", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("script/_mg_sys.txt", sectionText("GAME1", "EXTRA_SETTING=" + std::to_string(c.extra)));
        std::strcpy(game->textSlots[4], "GAME1");
        game->vars.kind2[0] = 99;
        ASSERT_EQ(game->startMinigame(), 1);
        setOpponentHand(c.hand);
        for (int move : c.moves) {
            ASSERT_TRUE(untilState(6));
            click(move == 5 ? PassPoint : playerCard(move));
            ASSERT_NE(game->minigame, nullptr);
            EXPECT_EQ(table().state, 7);
        }
        if (c.result == 0) {
            ASSERT_TRUE(untilState(21));
            ASSERT_TRUE(until([&] { return table().retryButton.sprite.current.alpha >= 1.0f; }));
            click(EndPoint);
        }
        ASSERT_TRUE(untilEnded());
        EXPECT_EQ(game->vars.kind2[0], c.result);
        EXPECT_EQ(game->gameMode, ModeNovel);
        EXPECT_EQ(game->script.runRequest, 1u);
    }
}

TEST_F(CardGameTest, PassesShowTheWholeCycleThenReplayItAndCostAValueOneCard)
{
    begin();
    setOpponentHand({Ok, Ng, Ok, Ng, Ok});
    std::vector<int> shown;
    std::vector<int32_t> lines;
    for (int pass = 0; pass < 5; ++pass) {
        ASSERT_TRUE(untilState(6));
        shown.push_back(table().opponentIndex);
        lines.push_back(table().messageIndex);
        ASSERT_TRUE(until([&] { return table().passButton.sprite.current.alpha >= 1.0f; }));
        click(PassPoint);
        // The pass at the cycle's last card sounds apart.
        EXPECT_STREQ(game->channels[2].name, pass == 4 ? "MG_SE_007" : "MG_SE_006");
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_TRUE(untilState(6));
    EXPECT_EQ(table().replay, 1u);
    EXPECT_EQ(table().opponentIndex, 0);
    EXPECT_EQ(table().messageIndex, lines[0]);
    EXPECT_EQ(table().playerHand[0].present, 0u);
    EXPECT_EQ(table().playerHand[1].present, 1u);
    EXPECT_FLOAT_EQ(table().cards[0].sprite.current.alpha, 0.0f);
}

TEST_F(CardGameTest, AShorterCycleRepeatsSoonerAndTheLostCardCannotBePlayed)
{
    begin();
    setOpponentHand({Ng, Ng, Ok, Ok, Ok});
    // Two cards taken: the opponent holds three.
    for (int move : {0, 1}) {
        ASSERT_TRUE(untilState(6));
        click(playerCard(move));
    }
    std::vector<int> shown;
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_TRUE(untilState(6));
        shown.push_back(table().opponentIndex);
        ASSERT_TRUE(until([&] { return table().passButton.sprite.current.alpha >= 1.0f; }));
        click(PassPoint);
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 2}));
    EXPECT_EQ(table().cycleLength, 3u);
    ASSERT_TRUE(untilState(6));
    EXPECT_EQ(table().replay, 1u);
    // A card that has left the hand does not react.
    click(playerCard(0));
    EXPECT_EQ(table().state, 6);
}

TEST_F(CardGameTest, RestartDealsANewHandWithTheRuntimeRandomSequence)
{
    begin();
    ASSERT_TRUE(untilState(6));
    crtSrand(77);
    click(RestartPoint);
    EXPECT_EQ(table().state, 1);
    std::string hand;
    for (const CardSlot& card : table().opponentHand)
        hand += card.value == CardOk ? "O" : "N";
    EXPECT_EQ(hand, "ONNOO");
    for (int k = 0; k < CardMinigame::HandSize; ++k)
        EXPECT_EQ(table().playerHand[k].present, 1u);
    EXPECT_STREQ(game->channels[2].name, "MG_SE_009");
    ASSERT_TRUE(untilState(6));
}

TEST_F(CardGameTest, ALossOffersARetryThatDealsAgainAndThenAnEnd)
{
    begin();
    setOpponentHand({Ng, Ok, Ok, Ng, Ok});
    ASSERT_TRUE(untilState(6));
    click(playerCard(3));
    ASSERT_TRUE(untilState(21));
    EXPECT_EQ(game->vars.kind2[0], 0);
    EXPECT_EQ(table().retryMode, 1u);
    ASSERT_TRUE(until([&] { return table().retryButton.sprite.current.alpha >= 1.0f; }));
    // The restart button rests while the panel is up.
    click(RestartPoint);
    EXPECT_EQ(table().state, 21);

    click(RetryPoint);
    EXPECT_EQ(table().state, 22);
    ASSERT_TRUE(untilState(1));
    EXPECT_EQ(table().result, -1);
    EXPECT_EQ(game->vars.kind2[0], 0);  // until a new result is written
    setOpponentHand({Ng, Ok, Ok, Ng, Ok});
    ASSERT_TRUE(untilState(6));
    click(playerCard(3));
    ASSERT_TRUE(untilState(21));
    ASSERT_TRUE(until([&] { return table().endButton.sprite.current.alpha >= 1.0f; }));
    click(EndPoint);
    ASSERT_TRUE(untilEnded());
    frame();
    EXPECT_EQ(game->script.frame.index, 2);
    EXPECT_EQ(game->vars.kind2[0], 0);
}

TEST_F(CardGameTest, AMinigameThatCannotStartLetsTheScriptRunOn)
{
    struct Case {
        const char* name;
        std::string section;
        std::string mgSys;
    };
    std::string missingOk = sectionText("GAME1");
    missingOk.erase(missingOk.find("OK03"), missingOk.find("NG03") - missingOk.find("OK03"));
    const Case cases[] = {
        {"no _mg_sys", "GAME1", ""},
        {"no such section", "GAME2", sectionText("GAME1")},
        {"an entry missing", "GAME1", missingOk},
        {"a name of 32 bytes", std::string(32, 'G'), sectionText(std::string(32, 'G'))},
    };
    begin(cases[0].section, cases[0].mgSys);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.mgSys.empty()) {
            folder.write("script/_mg_sys.txt", c.mgSys);
            writeScript("again", {scriptRecord(0x50, 100, c.section), pageRecord("after"), stopRecord()});
            ASSERT_EQ(game->loadScript("again"), 1);
            game->script.runRequest = 1;
            frame();
        }
        // The command runs on to the page at once.
        EXPECT_EQ(game->minigame, nullptr);
        EXPECT_EQ(game->gameMode, ModeNovel);
        EXPECT_EQ(game->script.frame.index, 2);
    }
}

TEST_F(CardGameTest, MissingPicturesAndASmallCardSheetStillPlayToTheEnd)
{
    bareTable = true;
    writePicture("chr/mg_card01.grp", 64, 64, SheetColour);
    begin();
    setOpponentHand({Ok, Ng, Ok, Ng, Ok});
    ASSERT_TRUE(untilState(6));
    click(playerCard(3));
    ASSERT_TRUE(untilEnded());
    EXPECT_EQ(game->vars.kind2[0], 1);
}

TEST_F(CardGameTest, InsideAnArchiveTheSectionIsReadFromItsOwnEntryOnly)
{
    // The entry behind holds what the first one lacks.
    std::string partial = sectionText("GAME1");
    partial.erase(partial.find("NG05"));
    const std::string archive =
        buildPacArchive({{"_mg_sys", partial}, {"other", sectionText("GAME1") + sectionText("GAME2")}});
    folder.write("srp.pac", archive);
    begin("GAME1", "");
    EXPECT_EQ(game->minigame, nullptr);

    folder.write("srp.pac", buildPacArchive({{"_mg_sys", sectionText("GAME1")}, {"other", sectionText("GAME2")}}));
    std::strcpy(game->textSlots[4], "GAME2");
    EXPECT_EQ(game->startMinigame(), 0);
    std::strcpy(game->textSlots[4], "GAME1");
    ASSERT_EQ(game->startMinigame(), 1);
    EXPECT_NE(table().configSize, 0u);
    // A restart reads within the same bounds.
    ASSERT_TRUE(untilState(6));
    click(RestartPoint);
    EXPECT_EQ(table().state, 1);
}

TEST_F(CardGameTest, CloseButtonAndEscapeAskTheWindowsQuestion)
{
    begin();
    ASSERT_NE(game->minigame, nullptr);
    hostHeadlessQueueBoxAnswer(IDNO);
    hostHeadlessCloseButton(window);
    pump();
    ASSERT_EQ(hostHeadlessBoxCount(), 1);
    EXPECT_EQ(hostHeadlessBox(0)->flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(game->closeRequested, 0u);
    EXPECT_EQ(game->running, 1u);

    hostHeadlessQueueBoxAnswer(IDYES);
    ASSERT_TRUE(hostHeadlessKey(window, "Escape", 1, 0));
    pump();
    ASSERT_EQ(hostHeadlessBoxCount(), 2);
    EXPECT_EQ(game->running, 0u);
}

}  // namespace
