// The card game played in the started game: the script command starts it,
// clicks on the table play it, and its end hands the result to the script.
#include "game/minigame/card_minigame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/d3d9/d3d9_test_controls.h"
#include "host/win32/crt.h"
#include "tests/game/minigame/card_game_fixture.h"
#include "tools/vorlinde-pack/pac_writer.h"

namespace {

// Follows one game from the script record to the page after it. The script index tells who has
// control: it stays at 1 while the table is open and moves to 2 with the first novel frame after
// the close.
TEST_F(CardGameTest, TheScriptCommandStartsItAndTheScriptRunsOnWithTheResult)
{
    begin();
    ASSERT_NE(game->minigame, nullptr);
    EXPECT_EQ(game->gameMode, ModeMinigame);
    // The minigame command is record 0 and has been consumed; the page at record 1 waits until the
    // game is over.
    EXPECT_EQ(game->script.frame.index, 1);
    // Replaces the random deal. With OK at position 0, the showdown card played below meets an OK
    // and the result is 1.
    setOpponentHand({Ok, Ng, Ok, Ng, Ok});

    // The deal, the cards turned up, the pass button shown: the table is on screen.
    ASSERT_TRUE(untilState(6));
    // The button fades in, and a half-transparent one would blend with the background and miss the
    // exact colour compared below.
    ASSERT_TRUE(until([&] { return table().passButton.sprite.current.alpha >= 1.0f; }));
    frame();
    EXPECT_EQ(presented(PassPoint.x, PassPoint.y), SheetColour);
    EXPECT_EQ(table().opponentIndex, 0);
    EXPECT_TRUE(table().message.visible);
    // Nothing of the novel frame runs meanwhile.
    EXPECT_EQ(game->script.frame.index, 1);

    // Position 3 holds the card of value 2, which brings on the showdown.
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
    // The condition runs before each frame, so this ends up holding the count from just before the
    // closing frame. An equal count afterwards means that frame presented nothing.
    int presents = 0;
    ASSERT_TRUE(until([&] {
        if (game->minigame == nullptr)
            return true;
        presents = hostHeadlessPresentCount(window);
        return false;
    }));
    EXPECT_EQ(hostHeadlessPresentCount(window), presents);
    EXPECT_EQ(game->gameMode, ModeNovel);
    // Closing the table also has to give back the texture slot of the card sheet.
    EXPECT_EQ(game->renderer.textures[CardMinigame::FirstTexture + 4].texture, nullptr);
    frame();
    EXPECT_EQ(game->script.frame.index, 2);
    EXPECT_EQ(game->vars.kind2[0], 1);
}

// Plays whole games from a table of hands and moves, starting each one through startMinigame() on
// the same running game. A case therefore also shows that the game before it closed properly.
TEST_F(CardGameTest, TheCardsPlayedDecideTheResult)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> hand;
        int extra;
        std::vector<int> moves;  // player positions 0..4, 5 for the pass button
        int result;
    };
    // The moves meet the opponent's cards from the left. In the third case card 0 takes the OK at
    // position 0, then card 3 meets the OK at position 1: the result is 2 with the extra setting
    // on, and 1 for the same play with it off. The value-3 card gives 3 against either kind.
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
    // Without a "_mg_sys" the script's own command starts no minigame and runs on, which leaves a
    // started game with its table pictures for the direct starts below.
    begin("GAME1", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("script/_mg_sys.txt", sectionText("GAME1", "EXTRA_SETTING=" + std::to_string(c.extra)));
        // startMinigame() takes the section name from this text slot, where the script command
        // would otherwise have put it.
        std::strcpy(game->textSlots[4], "GAME1");
        // No case expects 99, so a result left over from the case before cannot pass for a new
        // one.
        game->vars.kind2[0] = 99;
        ASSERT_EQ(game->startMinigame(), 1);
        setOpponentHand(c.hand);
        for (int move : c.moves) {
            // State 6 is where the table waits for a move; a click made earlier would not count as
            // one. An accepted move shows as state 7 within the same frame.
            ASSERT_TRUE(untilState(6));
            click(move == 5 ? PassPoint : playerCard(move));
            ASSERT_NE(game->minigame, nullptr);
            EXPECT_EQ(table().state, 7);
        }
        // A lost game does not close by itself. It stops at the retry panel, and the end button
        // has to be clicked once it has faded in.
        if (c.result == 0) {
            ASSERT_TRUE(untilState(21));
            ASSERT_TRUE(until([&] { return table().retryButton.sprite.current.alpha >= 1.0f; }));
            click(EndPoint);
        }
        ASSERT_TRUE(untilEnded());
        EXPECT_EQ(game->vars.kind2[0], c.result);
        EXPECT_EQ(game->gameMode, ModeNovel);
        // The end of the game has to request a script run, or the script would stay at the
        // minigame command.
        EXPECT_EQ(game->script.runRequest, 1u);
    }
}

// Passes through all five opponent cards without playing one. The fifth pass completes the cycle,
// which costs a card and starts the replay from the first card.
TEST_F(CardGameTest, PassesShowTheWholeCycleThenReplayItAndCostAValueOneCard)
{
    begin();
    setOpponentHand({Ok, Ng, Ok, Ng, Ok});
    std::vector<int> shown;
    std::vector<int32_t> lines;
    for (int pass = 0; pass < 5; ++pass) {
        ASSERT_TRUE(untilState(6));
        shown.push_back(table().opponentIndex);
        // Kept so that the replay can be checked to repeat the first turn's message instead of
        // choosing another.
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
    // One completed cycle costs exactly one card: the first of value 1 is gone while its neighbour
    // stays. Its sprite must fade out too, or the player would still see a card that cannot be
    // played.
    EXPECT_EQ(table().playerHand[0].present, 0u);
    EXPECT_EQ(table().playerHand[1].present, 1u);
    EXPECT_FLOAT_EQ(table().cards[0].sprite.current.alpha, 0.0f);
}

TEST_F(CardGameTest, AShorterCycleRepeatsSoonerAndTheLostCardCannotBePlayed)
{
    begin();
    // NG at positions 0 and 1 is what the two value-1 cards below are played against, leaving the
    // three OK cards for the passes.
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
    // Positions 0 and 1 are empty by now, so the cycle runs 2, 3, 4 and the fourth turn is back at
    // 2.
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
    // Seeded after the wait and directly before the click, because a random number drawn in
    // between would shift the sequence and change the hand expected below.
    crtSrand(77);
    click(RestartPoint);
    EXPECT_EQ(table().state, 1);
    std::string hand;
    for (const CardSlot& card : table().opponentHand)
        hand += card.value == CardOk ? "O" : "N";
    // Three OK and two NG cards, as in any deal; the order follows from seed 77 and the order in
    // which the deal draws its numbers.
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
    // The loss is written for the script as soon as the panel is up, before the player chooses
    // between retry and end.
    EXPECT_EQ(game->vars.kind2[0], 0);
    EXPECT_EQ(table().retryMode, 1u);
    ASSERT_TRUE(until([&] { return table().retryButton.sprite.current.alpha >= 1.0f; }));
    // The restart button rests while the panel is up.
    click(RestartPoint);
    EXPECT_EQ(table().state, 21);

    click(RetryPoint);
    EXPECT_EQ(table().state, 22);
    // The retry passes through state 22 before the new deal in state 1, so the table is not dealt
    // again in the frame of the click.
    ASSERT_TRUE(untilState(1));
    EXPECT_EQ(table().result, -1);
    EXPECT_EQ(game->vars.kind2[0], 0);  // until a new result is written
    // The retry has dealt at random, so the losing hand must be set again before the second
    // showdown.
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
    // In the section text NG03 directly follows OK03, so this cuts out exactly the one OK03 line.
    missingOk.erase(missingOk.find("OK03"), missingOk.find("NG03") - missingOk.find("OK03"));
    const Case cases[] = {
        {"no _mg_sys", "GAME1", ""},
        {"no such section", "GAME2", sectionText("GAME1")},
        {"an entry missing", "GAME1", missingOk},
        {"a name of 32 bytes", std::string(32, 'G'), sectionText(std::string(32, 'G'))},
    };
    // The first case is played by begin() itself, and the loop then just checks it. The other
    // cases load a fresh script, as the first one has already run to its page.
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
        // Index 2 means that the command and the page behind it were both consumed, with no frame
        // spent in the minigame.
        EXPECT_EQ(game->script.frame.index, 2);
    }
}

TEST_F(CardGameTest, MissingPicturesAndASmallCardSheetStillPlayToTheEnd)
{
    // Keeps begin() from writing the usual table, so a 64 x 64 sheet is the one picture there is,
    // and the strips of most cards and buttons lie outside it.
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
    // Cuts the section from NG05 to its end. A reader that ran past the entry's end would find
    // NG05 in the next entry and start the game.
    partial.erase(partial.find("NG05"));
    const std::string archive =
        buildPacArchive({{"_mg_sys", partial}, {"other", sectionText("GAME1") + sectionText("GAME2")}});
    folder.write("srp.pac", archive);
    begin("GAME1", "");
    EXPECT_EQ(game->minigame, nullptr);

    folder.write("srp.pac", buildPacArchive({{"_mg_sys", sectionText("GAME1")}, {"other", sectionText("GAME2")}}));
    std::strcpy(game->textSlots[4], "GAME2");
    // GAME2 exists, but in the other entry, so the start has to fail although the archive contains
    // the name.
    EXPECT_EQ(game->startMinigame(), 0);
    std::strcpy(game->textSlots[4], "GAME1");
    ASSERT_EQ(game->startMinigame(), 1);
    // A nonzero size marks a section inside an archive. Offset and size are stored because the
    // restart below reads the section again from them.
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
    // The answer is queued before the close request, since the question is asked and answered
    // while the message is being handled.
    hostHeadlessQueueBoxAnswer(IDNO);
    hostHeadlessCloseButton(window);
    pump();
    ASSERT_EQ(hostHeadlessBoxCount(), 1);
    EXPECT_EQ(hostHeadlessBox(0)->flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    // After a No, neither the request nor the running flag may keep a trace of the attempt.
    EXPECT_EQ(game->closeRequested, 0u);
    EXPECT_EQ(game->running, 1u);

    hostHeadlessQueueBoxAnswer(IDYES);
    ASSERT_TRUE(hostHeadlessKey(window, "Escape", 1, 0));
    pump();
    // The box count adds up over the test, so 2 means that Escape asked once more.
    ASSERT_EQ(hostHeadlessBoxCount(), 2);
    EXPECT_EQ(game->running, 0u);
}

}  // namespace
