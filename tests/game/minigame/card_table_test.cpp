// The card table as the player hears and sees it: the sounds of every move
// in their order and at their delays, the hover sounds, and the large cards
// of a duel on the presented picture, face down and then turned over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/system/game_system.h"
#include "tests/game/minigame/card_game_fixture.h"

namespace {

class CardTableTest : public CardGameTest {
protected:
    // The names heard since the given index, and each one's delay after the
    // one before it.
    std::vector<std::string> namesFrom(size_t first) const
    {
        std::vector<std::string> names;
        for (size_t i = first; i < heard.size(); ++i)
            names.push_back(heard[i].name);
        return names;
    }

    uint32_t gap(size_t i) const { return heard[i].time - heard[i - 1].time; }
};

// Each move from the first turn on: what is heard until the table has come
// back for the next turn or the game has closed, and the delays that the
// rules give (0 where the frame clock decides; each wait between two steps
// takes a frame or two more).
TEST_F(CardTableTest, EveryMoveSoundsInItsOrderAndAtItsDelays)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> hand;
        int extra;
        int move;  // player position 0..4, 5 for the pass button
        std::vector<std::string> sounds;
        std::vector<uint32_t> gaps;  // after the sound before; 0: not fixed
    };
    const Case cases[] = {
        {"value 1 takes an OK card, extra on", {Ok, Ng, Ok, Ng, Ok}, 1, 0,
         {"MG_SE_004", "MG_SE_002", "MG_SE_011", "MG_SE_022"}, {0, 0, 1000, 3000}},
        {"value 1 takes an NG card", {Ng, Ok, Ok, Ng, Ok}, 1, 1, {"MG_SE_004", "MG_SE_002", "MG_SE_010"},
         {0, 0, 1000}},
        {"value 1 takes an OK card, extra off", {Ok, Ng, Ok, Ng, Ok}, 0, 2,
         {"MG_SE_004", "MG_SE_002", "MG_SE_011"}, {0, 0, 1000}},
        // The large cards, unseen, are turned over with their sound.
        {"pass", {Ok, Ng, Ok, Ng, Ok}, 0, 5, {"MG_SE_006", "MG_SE_002"}, {0, 0}},
        {"value 2 against OK", {Ok, Ng, Ok, Ng, Ok}, 0, 3,
         {"MG_SE_004", "MG_SE_002", "MG_SE_018", "MG_SE_002", "MG_SE_013", "MG_SE_015"},
         {0, 0, 500, 3600, 3000, 1000}},
        {"value 2 against NG", {Ng, Ok, Ok, Ng, Ok}, 0, 3,
         {"MG_SE_004", "MG_SE_002", "MG_SE_018", "MG_SE_002", "MG_SE_012", "MG_SE_017"},
         {0, 0, 500, 3600, 3000, 1000}},
        {"value 3", {Ng, Ok, Ok, Ng, Ok}, 0, 4, {"MG_SE_004", "MG_SE_002", "MG_SE_014", "MG_SE_023"},
         {0, 0, 1000, 4800}},
    };
    begin("GAME1", "");
    frameMs = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("script/_mg_sys.txt", sectionText("GAME1", "EXTRA_SETTING=" + std::to_string(c.extra)));
        std::strcpy(game->textSlots[4], "GAME1");
        ASSERT_EQ(game->startMinigame(), 1);
        setOpponentHand(c.hand);
        ASSERT_TRUE(untilState(6));
        ASSERT_TRUE(until([&] { return table().passButton.sprite.current.alpha >= 1.0f; }));
        heard.clear();
        listening = true;
        click(c.move == 5 ? PassPoint : playerCard(c.move));
        ASSERT_TRUE(until([&] {
            return game->minigame == nullptr || table().state == 6 || table().state == 21;
        }));
        listening = false;
        EXPECT_EQ(namesFrom(0), c.sounds);
        for (size_t i = 1; i < c.gaps.size() && i < heard.size(); ++i) {
            if (c.gaps[i] != 0) {
                EXPECT_NEAR((double)gap(i), (double)c.gaps[i], 120.0) << heard[i].name;
            }
        }
        if (game->minigame != nullptr)
            game->endMinigame();
    }
}

// The deal: a card lands every 200 ms, the player's and hers in turn, each
// with its sound; then the player's five turn face up 400 ms apart.
TEST_F(CardTableTest, TheDealSoundsForEveryCardAndEveryTurnedCard)
{
    frameMs = 20;
    listening = true;
    begin();
    ASSERT_TRUE(untilState(5));
    listening = false;
    std::vector<std::string> expected(10, "MG_SE_001");
    expected.insert(expected.end(), 5, "MG_SE_002");
    ASSERT_EQ(namesFrom(0), expected);
    for (size_t i = 1; i < heard.size(); ++i) {
        if (i != 10) {
            EXPECT_NEAR((double)gap(i), i < 10 ? 200.0 : 400.0, 40.0) << i;
        }
    }
    // The last card lands 1800 + 300 ms after the first; only then do they turn.
    EXPECT_NEAR((double)gap(10), 300.0, 60.0);
}

// Each control sounds once as the pointer enters it, not while it rests
// there, and again when it comes back.
TEST_F(CardTableTest, PointingAtAControlSoundsOncePerEntry)
{
    struct Case {
        const char* name;
        Point at;
        const char* sound;
    };
    const Case cases[] = {
        {"a card", playerCard(2), "MG_SE_003"},
        {"the pass button", PassPoint, "MG_SE_005"},
        {"the restart button", RestartPoint, "MG_SE_008"},
    };
    begin();
    ASSERT_TRUE(untilState(6));
    ASSERT_TRUE(until([&] { return table().passButton.sprite.current.alpha >= 1.0f; }));
    listening = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        for (int entry = 0; entry < 2; ++entry) {
            hostHeadlessMouseMove(window, c.at.x, c.at.y);
            frame();
            frame();
            frame();
            hostHeadlessMouseMove(window, 400, 200);
            frame();
        }
        EXPECT_EQ(namesFrom(0), (std::vector<std::string>{c.sound, c.sound}));
    }
    EXPECT_EQ(table().state, 6);
}

// The large cards on the screen: they come in face down (the back), turn to
// show the card played on the right and hers on the left, and fly away.
TEST_F(CardTableTest, TheDuelShowsBothCardsFaceDownThenTheirFaces)
{
    constexpr uint32_t Back = 0xFF404040, One = 0xFFC00000, Two = 0xFF00C000, Three = 0xFF0000C0;
    constexpr uint32_t NgFace = 0xFFC0C000, OkFace = 0xFF00C0C0;
    sheet.assign((size_t)960 * 880, SheetColour);
    auto paint = [&](int x, int y, uint32_t colour) {
        for (int row = y; row < y + 230; ++row)
            for (int col = x; col < x + 162; ++col)
                sheet[(size_t)row * 960 + col] = colour;
    };
    paint(0, 384, One);
    paint(192, 384, Two);
    paint(384, 384, Three);
    paint(576, 384, NgFace);
    paint(768, 384, OkFace);
    paint(0, 639, Back);
    const Point playerSide = {562, 300}, herSide = {238, 300};

    struct Case {
        const char* name;
        int move;
        std::vector<uint16_t> hand;
        uint32_t played, hers;
    };
    const Case cases[] = {
        {"value 1 against OK", 0, {Ok, Ng, Ok, Ng, Ok}, One, OkFace},
        {"value 3 against NG", 4, {Ng, Ok, Ok, Ng, Ok}, Three, NgFace},
    };
    begin("GAME1", "");
    frameMs = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("script/_mg_sys.txt", sectionText("GAME1"));
        std::strcpy(game->textSlots[4], "GAME1");
        ASSERT_EQ(game->startMinigame(), 1);
        setOpponentHand(c.hand);
        ASSERT_TRUE(untilState(6));
        ASSERT_TRUE(until([&] { return table().passButton.sprite.current.alpha >= 1.0f; }));
        click(playerCard(c.move));
        // Slid in, face down, until the table's cards have gone.
        ASSERT_TRUE(until([&] { return table().duelCards[0].current.alpha >= 1.0f; }));
        frame();
        EXPECT_EQ(presented(playerSide.x, playerSide.y), Back);
        EXPECT_EQ(presented(herSide.x, herSide.y), Back);
        ASSERT_TRUE(untilState(8));
        ASSERT_TRUE(until([&] { return table().state != 8; }));
        frame();
        EXPECT_EQ(presented(playerSide.x, playerSide.y), c.played);
        EXPECT_EQ(presented(herSide.x, herSide.y), c.hers);
        // Held three seconds, then gone.
        for (int i = 0; i < 50; ++i)
            frame();
        EXPECT_EQ(presented(playerSide.x, playerSide.y), c.played);
        ASSERT_TRUE(until([&] { return table().duelMode == -1 || table().state >= 19; }));
        ASSERT_TRUE(until([&] { return table().duelCards[0].current.alpha <= 0.0f; }));
        frame();
        EXPECT_NE(presented(playerSide.x, playerSide.y), c.played);
        game->endMinigame();
    }
}

// The value-2 card: the player's large card turns at once, hers only after
// the special effect and its flashes, slowly, and the result follows her face.
TEST_F(CardTableTest, TheShowdownTurnsHerCardSlowlyAfterTheEffect)
{
    constexpr uint32_t Back = 0xFF404040, Two = 0xFF00C000, OkFace = 0xFF00C0C0;
    sheet.assign((size_t)960 * 880, SheetColour);
    for (int row = 384; row < 614 + 255; ++row)
        for (int col = 0; col < 930; ++col) {
            const bool large = row < 614;
            if (large && col >= 192 && col < 354)
                sheet[(size_t)row * 960 + col] = Two;
            else if (large && col >= 768)
                sheet[(size_t)row * 960 + col] = OkFace;
            else if (!large && row >= 639 && col < 162)
                sheet[(size_t)row * 960 + col] = Back;
        }
    begin();
    frameMs = 50;
    setOpponentHand({Ok, Ng, Ok, Ng, Ok});
    ASSERT_TRUE(untilState(6));
    ASSERT_TRUE(until([&] { return table().passButton.sprite.current.alpha >= 1.0f; }));
    click(playerCard(3));
    ASSERT_TRUE(untilState(8));
    // Below the catchphrase panel, which comes in over her card.
    const Point playerSide = {562, 360}, herSide = {238, 360};
    ASSERT_TRUE(untilState(12));
    // Before the first flash her card is still down.
    frame();
    ASSERT_EQ(table().effects[2].sprite.current.alpha, 0.0f);
    EXPECT_EQ(presented(playerSide.x, playerSide.y), Two);
    EXPECT_EQ(presented(herSide.x, herSide.y), Back);
    // Then two white flashes over the whole table, her card too.
    ASSERT_TRUE(until([&] { return table().effects[2].sprite.current.alpha >= 1.0f; }));
    EXPECT_EQ(presented(herSide.x, herSide.y), 0xFFFFFFFFu);
    EXPECT_EQ(presented(100, 100), 0xFFFFFFFFu);
    ASSERT_TRUE(untilState(13));
    const uint32_t turned = game->frameTime;
    // A second into her three-second turn the back still shows.
    ASSERT_TRUE(until([&] { return game->frameTime - turned >= 1000; }));
    EXPECT_EQ(presented(herSide.x, herSide.y), Back);
    ASSERT_TRUE(until([&] { return game->frameTime - turned >= 2850; }));
    EXPECT_EQ(presented(herSide.x, herSide.y), OkFace);
    EXPECT_EQ(table().state, 13);
    ASSERT_TRUE(until([&] { return table().state != 13; }));
    EXPECT_NEAR((double)(game->frameTime - turned), 3000.0, 60.0);
    EXPECT_EQ(table().state, 14);
}

// A choice fans the cards out, the player's to the right and hers to the
// left, fading; they come home when the next turn begins. A card that has
// left a hand is not moved again and stays unseen.
TEST_F(CardTableTest, TheCardsFanOutAroundAChoiceAndComeHome)
{
    // Offsets of the fan, 100 pixels at 30, 60, ... 150 degrees, from card 0
    // to card 9.
    const float fan[10][2] = {{50, -86.6f},  {86.6f, -50},  {100, 0},  {86.6f, 50},  {50, 86.6f},
                              {-50, -86.6f}, {-86.6f, -50}, {-100, 0}, {-86.6f, 50}, {-50, 86.6f}};
    begin();
    frameMs = 50;
    setOpponentHand({Ng, Ok, Ok, Ng, Ok});
    ASSERT_TRUE(untilState(6));
    click(playerCard(0));  // takes her card 0
    ASSERT_TRUE(untilState(6));
    ASSERT_TRUE(until([&] { return table().passButton.sprite.current.alpha >= 1.0f; }));
    const SpriteState taken[2] = {table().cards[0].sprite.current, table().cards[5].sprite.current};
    EXPECT_EQ(taken[0].alpha, 0.0f);
    EXPECT_EQ(taken[1].alpha, 0.0f);

    click(PassPoint);
    for (int i = 0; i < 12; ++i)
        frame();
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const SpriteState& card = table().cards[k].sprite.current;
        EXPECT_EQ(card.alpha, 0.0f);
        if (k == 0 || k == 5) {
            EXPECT_EQ(card.x, taken[k / 5].x);
            EXPECT_EQ(card.y, taken[k / 5].y);
            continue;
        }
        EXPECT_NEAR(card.x, -234.0f + 109.0f * (float)(k % 5) + fan[k][0], 0.1f);
        EXPECT_NEAR(card.y, (k < 5 ? 344.0f : -344.0f) + fan[k][1], 0.1f);
    }
    EXPECT_EQ(table().passButton.sprite.current.alpha, 0.0f);

    ASSERT_TRUE(untilState(6));
    ASSERT_TRUE(until([&] { return table().cardAnimMode == 0; }));
    for (int k = 1; k < 10; ++k) {
        SCOPED_TRACE(k);
        const SpriteState& card = table().cards[k].sprite.current;
        EXPECT_EQ(card.alpha, k == 5 ? 0.0f : 1.0f);
        if (k != 5) {
            EXPECT_EQ(card.x, -234.0f + 109.0f * (float)(k % 5));
            EXPECT_EQ(card.y, k < 5 ? 344.0f : -344.0f);
        }
    }
}

}  // namespace
