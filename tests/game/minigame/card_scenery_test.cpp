// What stands around the cards, as presented: her picture for each card and
// each result, the message box that opens with her line and closes with the
// player's choice, the drifting background, and the retry panel that must
// be gone before a new game is dealt.
#include <gtest/gtest.h>

#include <string>

#include "game/system/game_system.h"
#include "host/d3d9/d3d9_test_controls.h"
#include "tests/game/minigame/card_game_fixture.h"

namespace {

constexpr uint32_t StartColour = 0xFF800000, OkColour = 0xFF008000, NgColour = 0xFF000080;
constexpr uint32_t BoxColour = 0xFF808000, RetryColour = 0xFF008080;
constexpr uint32_t FinColours[4] = {0xFF400000, 0xFF004000, 0xFF000040, 0xFF404000};
constexpr Point Centre = {400, 300};
constexpr Point BoxCentre = {400, 500};  // the box rests at y = 200

class CardSceneryTest : public CardGameTest {
protected:
    // Her pictures, the box and the retry panel in colours of their own, and
    // a final picture per result; then a fresh game of that section.
    void startColoured(const std::vector<uint16_t>& hand)
    {
        writePicture("chr/mg_start.grp", 16, 16, StartColour);
        writePicture("chr/mg_ok.grp", 16, 16, OkColour);
        writePicture("chr/mg_ng.grp", 16, 16, NgColour);
        writePicture("chr/MG_MessageBox.grp", 480, 120, BoxColour);
        writePicture("chr/MG_Retry.grp", 16, 16, RetryColour);
        std::string section = sectionText("GAME1");
        for (int i = 1; i <= 4; ++i) {
            const std::string key = "FIN_CHARA_0" + std::to_string(i) + "=mg_fin";
            section.replace(section.find(key), key.size(), key + std::to_string(i));
            writePicture("chr/mg_fin" + std::to_string(i) + ".grp", 16, 16, FinColours[i - 1]);
        }
        folder.write("script/_mg_sys.txt", section);
        std::strcpy(game->textSlots[4], "GAME1");
        ASSERT_EQ(game->startMinigame(), 1);
        setOpponentHand(hand);
    }

    uint32_t seen(Point at) { return presented(at.x, at.y); }

    // Frames for the given time.
    void wait(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += frameMs)
            frame();
    }
};

// Her first picture, then one per card shown (a cross-fade of 500 ms), and
// the final picture of the result.
TEST_F(CardSceneryTest, HerPictureTellsTheCardAndTheResult)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> hand;
        int move;
        int result;
    };
    const Case cases[] = {
        {"value 2 against OK", {Ok, Ng, Ok, Ng, Ok}, 3, 1},
        {"value 2 against NG", {Ng, Ok, Ok, Ng, Ok}, 3, 0},
        {"value 3", {Ok, Ng, Ok, Ng, Ok}, 4, 3},
    };
    begin("GAME1", "");
    frameMs = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startColoured(c.hand);
        ASSERT_TRUE(untilState(3));
        frame();
        EXPECT_EQ(seen(Centre), StartColour);
        ASSERT_TRUE(untilState(6));
        wait(500);
        EXPECT_EQ(seen(Centre), c.hand[0] == Ok ? OkColour : NgColour);
        click(playerCard(c.move));
        ASSERT_TRUE(until([&] { return table().state == 14 || table().state == 16 || table().state == 19; }));
        // The value-3 card's picture came before the large cards' hold.
        if (c.result != 3)
            wait(500);
        EXPECT_EQ(table().result, c.result);
        EXPECT_EQ(seen(Centre), FinColours[c.result]);
        game->endMinigame();
    }
}

// The box grows out of the centre down to y = 200 in 500 ms with her line on
// it, and shrinks back when the player has chosen; then it is gone.
TEST_F(CardSceneryTest, TheMessageBoxOpensWithHerLineAndClosesWithTheChoice)
{
    begin("GAME1", "");
    frameMs = 50;
    startColoured({Ok, Ng, Ok, Ng, Ok});
    ASSERT_TRUE(untilState(6));
    EXPECT_NE(seen(BoxCentre), BoxColour);
    wait(550);
    EXPECT_EQ(seen(BoxCentre), BoxColour);
    EXPECT_FLOAT_EQ(table().message.sprite.current.y, 200.0f);
    EXPECT_FLOAT_EQ(table().message.sprite.current.scaleX, 1.0f);
    // Her line stands on the text surface that the box carries, centred on
    // the box: 38 cells of 12 pixels from x = 12, three lines from y = 15.
    const TextSurface& surface = game->renderer.textSurfaces[55];
    const std::vector<uint32_t> text = d3dTestTexturePixels(surface.texture);
    int inside = 0, outside = 0;
    for (uint32_t y = 0; y < 120; ++y)
        for (uint32_t x = 0; x < 480; ++x)
            if ((text[(size_t)y * surface.textureWidth + x] >> 24) != 0)
                ++(x >= 12 && y >= 15 ? inside : outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);

    ASSERT_TRUE(until([&] { return table().passButton.sprite.current.alpha >= 1.0f; }));
    click(PassPoint);
    EXPECT_EQ(table().message.visible, 1u);
    wait(250);
    EXPECT_NE(seen(BoxCentre), BoxColour);
    EXPECT_EQ(table().message.visible, 1u);
    ASSERT_TRUE(until([&] { return table().message.visible == 0; }));
    EXPECT_FLOAT_EQ(table().message.sprite.current.alpha, 0.0f);
}

// A freshly loaded layer drifts from (0, 0): reflected at -1 at once, then a
// pixel a frame in x and two in y, and back again at the far ends.
TEST_F(CardSceneryTest, TheBackgroundDriftsAndReflectsAtItsEnds)
{
    begin();
    CardMinigame& t = table();
    t.driftX = t.driftY = 1.0f;
    t.backgroundIndex = 0;
    ASSERT_EQ(t.loadBackground("MG_Base_01", 1), 1);
    const float expected[3][2] = {{-1, -2}, {-2, -4}, {-3, -6}};
    for (const auto& at : expected) {
        t.stepBackground();
        EXPECT_FLOAT_EQ(t.backgrounds[0].pose.x, at[0]);
        EXPECT_FLOAT_EQ(t.backgrounds[0].pose.y, at[1]);
        EXPECT_FLOAT_EQ(t.backgrounds[1].pose.x, at[0]);
        EXPECT_FLOAT_EQ(t.backgrounds[1].pose.y, at[1]);
    }
    t.backgrounds[0].pose.x = -222.5f;
    t.backgrounds[0].pose.y = -422.5f;
    t.stepBackground();
    EXPECT_FLOAT_EQ(t.backgrounds[0].pose.x, -223.0f);
    EXPECT_FLOAT_EQ(t.driftX, 1.0f);
    EXPECT_FLOAT_EQ(t.backgrounds[0].pose.y, -422.0f);  // -423, reflected, then one more step
    EXPECT_FLOAT_EQ(t.driftY, 1.0f);

    // A new picture in layer 0 shows through as layer 1 fades out in ten frames.
    t.backgroundIndex = 0;
    t.backgrounds[1].pose.alpha = 1.0f;
    ASSERT_EQ(t.loadBackground("MG_Base_03", 0), 1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(t.backgroundFade, 1u) << i;
        t.stepBackground();
    }
    t.stepBackground();
    EXPECT_EQ(t.backgroundFade, 0u);
    EXPECT_FLOAT_EQ(t.backgrounds[1].pose.alpha, 0.0f);
}

// After a loss the panel stays up until a button is chosen; its buttons
// sound like the others; closing takes 500 ms, and only once it has faded
// out is a new game dealt.
TEST_F(CardSceneryTest, TheRetryPanelClosesBeforeTheNewGame)
{
    begin("GAME1", "");
    frameMs = 50;
    startColoured({Ng, Ok, Ok, Ng, Ok});
    ASSERT_TRUE(untilState(6));
    click(playerCard(3));
    ASSERT_TRUE(untilState(21));
    ASSERT_TRUE(until([&] { return table().retryButton.sprite.current.alpha >= 1.0f; }));
    EXPECT_EQ(seen(Centre), RetryColour);
    // Its buttons sound as the pointer enters them, and when chosen.
    listening = true;
    for (Point at : {EndPoint, RetryPoint}) {
        hostHeadlessMouseMove(window, at.x, at.y);
        frame();
        frame();
    }
    click(RetryPoint);
    listening = false;
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].name, "MG_SE_008");
    EXPECT_EQ(heard[1].name, "MG_SE_008");
    EXPECT_EQ(heard[2].name, "MG_SE_009");
    ASSERT_EQ(table().state, 22);
    const uint32_t chosen = game->frameTime;
    ASSERT_TRUE(until([&] { return table().state != 22; }));
    EXPECT_GE(game->frameTime - chosen, 500u);
    EXPECT_FLOAT_EQ(table().retryPanel.sprite.current.alpha, 0.0f);
    EXPECT_EQ(table().retryMode, 0u);
    ASSERT_TRUE(untilState(3));
    frame();
    EXPECT_EQ(seen(Centre), StartColour);
}

// Her line in the box: one full-width character of front, seventeen of body
// and one line end at the back; "\n" breaks the line.
TEST_F(CardSceneryTest, HerLineIsBrokenByTheBoxLayout)
{
    std::string seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen += "あ";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a forced break alone", "\\n", {"", ""}},
        {"an opener in front, a line end at the back", "「" + seventeen + "。", {"「" + seventeen + "。"}},
        {"an opener in front, the next character on", "「" + seventeen + "あ", {"「" + seventeen, "　あ"}},
        {"no opener: indented", "いい\\nうう", {"　いい", "　うう"}},
    };
    begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(table().layoutMessage(c.text.c_str()), 1);
        std::vector<std::string> lines;
        for (uint32_t i = 0; i < table().message.lineCount; ++i)
            lines.push_back(table().message.page.lines[i]);
        EXPECT_EQ(lines, c.lines);
    }
}

// The value-2 card brings the hero's catchphrase: a panel over her card with
// his two lines standing as red columns, the first right of the second.
TEST_F(CardSceneryTest, TheCatchphraseStandsInRedColumnsOnThePanel)
{
    constexpr uint32_t PanelColour = 0xFF00FF00;
    begin("GAME1", "");
    frameMs = 50;
    writePicture("chr/MG_Message.grp", 100, 300, PanelColour);
    std::strcpy(game->textSlots[0], "勝負");
    std::strcpy(game->textSlots[1], "本気だ");
    startColoured({Ok, Ng, Ok, Ng, Ok});
    ASSERT_TRUE(untilState(6));
    ASSERT_TRUE(until([&] { return table().passButton.sprite.current.alpha >= 1.0f; }));

    // The red pixels in the panel's left or right half: their count and the
    // lowest row; its top left corner stands at (238 - 50, 300 - 150).
    struct Red {
        int count = 0, bottom = -1;
    };
    auto redIn = [&](int left, int right) {
        Red red;
        for (int y = 150; y < 450; ++y)
            for (int x = 188 + left; x < 188 + right; ++x) {
                const uint32_t pixel = presented(x, y);
                if (((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) < 60 && (pixel & 0xFF) < 60) {
                    ++red.count;
                    red.bottom = y;
                }
            }
        return red;
    };
    EXPECT_EQ(redIn(0, 100).count, 0);
    click(playerCard(3));
    // After the two flashes, which come over it, in the 1100 ms from the start.
    ASSERT_TRUE(untilState(8));
    const uint32_t started = game->frameTime;
    ASSERT_TRUE(until([&] { return game->frameTime - started >= 1200; }));
    ASSERT_EQ(table().panel.visible, 1u);
    ASSERT_FLOAT_EQ(table().effects[2].sprite.current.alpha, 0.0f);
    EXPECT_EQ(presented(188 + 50, 152), PanelColour);
    // The first line (two characters) right, the second (three) left and
    // a character longer.
    const Red right = redIn(50, 100), left = redIn(0, 50);
    EXPECT_GT(right.count, 50);
    EXPECT_GT(left.count, 50);
    EXPECT_GT(left.bottom, right.bottom + 15);
    ASSERT_TRUE(untilState(13));
    ASSERT_TRUE(until([&] { return table().panel.visible == 0; }));
    frame();
    EXPECT_EQ(redIn(0, 100).count, 0);
}

// The end of a game: the table, her picture and the banner fade out with the
// music in half a second; then the novel frame is back.
TEST_F(CardSceneryTest, TheTableFadesOutWithTheMusic)
{
    begin("GAME1", "");
    frameMs = 50;
    startColoured({Ok, Ng, Ok, Ng, Ok});
    ASSERT_TRUE(untilState(6));
    EXPECT_STREQ(game->channels[ChannelMusic].name, "mg_bgm");
    click(playerCard(3));
    ASSERT_TRUE(untilState(24));
    frame();
    const uint32_t closing = game->frameTime;
    EXPECT_TRUE(game->channels[ChannelMusic].fadingOut());
    uint32_t last = seen(Centre);
    EXPECT_EQ(last, FinColours[1]);
    while (game->minigame != nullptr && game->frameTime - closing < 2000) {
        frame();
        if (game->minigame == nullptr)
            break;
        const uint32_t now = seen(Centre);
        EXPECT_LE((now >> 8) & 0xFF, (last >> 8) & 0xFF);
        last = now;
    }
    ASSERT_EQ(game->minigame, nullptr);
    EXPECT_NEAR((double)(game->frameTime - closing), 500.0, 120.0);
    EXPECT_LE((last >> 8) & 0xFF, 8u);
    EXPECT_STREQ(game->channels[ChannelMusic].name, "");
}

}  // namespace

