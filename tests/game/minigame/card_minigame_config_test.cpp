/*
 * Checks how a card game is set up from its section of "_mg_sys", mostly without playing a frame.
 * The first group calls readMessages() on small files to test parsing, length limits and the deal.
 * The second calls setup(), which reads the section the same way and then places cards and buttons
 * and resets the game's progress. The last group runs setup() in a fully started game, where
 * pictures, text surfaces and music can really be loaded.
 */
#include "game/minigame/card_minigame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "game/system/game_system.h"
#include "host/win32/crt.h"
#include "tests/game/system/scene_plane_fixture.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sound_files.h"

namespace {

// All ten lines of a section, with the given replacement for one key line
// (an empty replacement drops the key).
std::string entryLines(const std::string& key = "", const std::string& line = "")
{
    std::string text;
    const char* kinds[] = {"OK", "NG"};
    for (const char* kind : kinds)
        for (int i = 1; i <= 5; ++i) {
            std::string name = std::string(kind) + "0" + std::to_string(i);
            if (name == key) {
                if (!line.empty())
                    text += line + "\r\n";
                continue;
            }
            // Each field carries its own key, as in "OK02=pic_OK02,voice_OK02,text OK02", so a
            // value stored in the wrong entry is recognised at once.
            text += name + "=pic_" + name + ",voice_" + name + ",text " + name + "\r\n";
        }
    return text;
}

class CardMinigameTest : public GameFixture {
protected:
    // "_mg_sys" with one section GAME1 made of the given lines.
    std::string writeSection(const std::string& lines)
    {
        // The section in front repeats the key OK01. A reader that ignored the section names would
        // return "wrong" instead of the GAME1 line.
        folder.write("mg_sys.txt", "[OTHER]\r\nOK01=wrong\r\n[GAME1]\r\n" + lines);
        return folder.path() + "/mg_sys.txt";
    }

    std::unique_ptr<CardMinigame> minigame = std::make_unique<CardMinigame>();
};

// Writes a hand as one string so that a single comparison covers both order and presence. A card
// that has left the hand gets a minus: a full hand reads "1 1 1 2 3 ", and without its first card
// "-1 1 1 2 3 ".
std::string handValues(const CardSlot* hand)
{
    std::string text;
    for (int k = 0; k < CardMinigame::HandSize; ++k)
        text.append(hand[k].present ? "" : "-").append(std::to_string(hand[k].value)).append(" ");
    return text;
}

TEST_F(CardMinigameTest, EntryFieldsAreSplitAndTrimmed)
{
    struct Case {
        const char* line;
        const char* picture;
        const char* voice;
        const char* text;
    };
    // Spaces are trimmed around the key and around each field, but kept inside the text. Missing
    // fields come out empty, and a semicolon ends the line's content. An entry with nothing after
    // the equals sign is still available, unlike one whose line is missing.
    const Case cases[] = {
        {"OK02 =  pic_a ,  v_a  ,  hello there  ", "pic_a", "v_a", "hello there"},
        {"OK02=pic_b,v_b", "pic_b", "v_b", ""},
        {"OK02=pic_c", "pic_c", "", ""},
        {"OK02=pic_d,,line ; comment", "pic_d", "", "line"},
        {"OK02=", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string path = writeSection(entryLines("OK02", c.line));
        ASSERT_EQ(minigame->readMessages("GAME1", path.c_str(), 0, 0), 1);
        // Entries count from 0, so OK02 is at index 1.
        const MessageEntry& entry = minigame->okEntries[1];
        EXPECT_EQ(entry.available, 1u);
        EXPECT_STREQ(entry.picture, c.picture);
        EXPECT_STREQ(entry.voice, c.voice);
        EXPECT_STREQ(entry.text, c.text);
    }
    // The neighbouring entries must keep their own values while one line is replaced.
    EXPECT_STREQ(minigame->ngEntries[4].picture, "pic_NG05");
    EXPECT_STREQ(minigame->ngEntries[4].text, "text NG05");
}

// A section is taken whole or not at all as far as hands and extra setting go: one missing line
// makes readMessages() return 0 before it touches them.
TEST_F(CardMinigameTest, MissingLineFailsAndKeepsHandsAndExtraSetting)
{
    for (const char* key : {"OK01", "NG03", "NG05"}) {
        SCOPED_TRACE(key);
        minigame->extraSetting = 7;
        // A card of value 9 that is not present cannot come from a deal, so finding it again
        // proves that nothing was dealt.
        minigame->playerHand[0] = CardSlot{0, 9};
        minigame->opponentHand[4] = CardSlot{0, 9};
        // The file does contain an EXTRA_SETTING, so the 7 that survives shows that the value was
        // not stored, rather than that there was none to read.
        std::string path = writeSection(entryLines(key) + "EXTRA_SETTING=1\r\n");
        EXPECT_EQ(minigame->readMessages("GAME1", path.c_str(), 0, 0), 0);
        EXPECT_EQ(minigame->extraSetting, 7u);
        EXPECT_EQ(minigame->playerHand[0].value, 9);
        EXPECT_EQ(minigame->opponentHand[4].value, 9);
    }
    // A missing file and a missing section fail in the same way as a missing line.
    EXPECT_EQ(minigame->readMessages("GAME1", (folder.path() + "/absent.txt").c_str(), 0, 0), 0);
    EXPECT_EQ(minigame->readMessages("NOSUCH", writeSection(entryLines()).c_str(), 0, 0), 0);
}

TEST_F(CardMinigameTest, ExtraSettingDefaultsToOff)
{
    struct Case {
        const char* line;
        uint32_t expected;
    };
    const Case cases[] = {{"", 0}, {"EXTRA_SETTING=1\r\n", 1}, {"EXTRA_SETTING=\r\n", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The 5 is neither expected value, so a missing or empty key has to write 0 and cannot
        // just leave the field alone.
        minigame->extraSetting = 5;
        std::string path = writeSection(entryLines() + c.line);
        ASSERT_EQ(minigame->readMessages("GAME1", path.c_str(), 0, 0), 1);
        EXPECT_EQ(minigame->extraSetting, c.expected);
    }
}

// The two kinds of field treat excess length differently: a picture or voice name is dropped
// whole, since a shortened name would mean another file, while a text is cut and still shown.
TEST_F(CardMinigameTest, OverlongFieldsAreRefusedOrCutAtCharacterBoundary)
{
    struct Case {
        std::string picture, voice, text;
        std::string expectPicture, expectVoice, expectText;
    };
    // 63 and 31 are the longest names that are kept. One character more, 64 or 32 as in the second
    // case, leaves the field empty.
    const std::string pictureFits(63, 'p'), voiceFits(31, 'v'), textFits(150, 't');
    // Byte 199 of this text would split a double-byte character.
    const std::string splitText = std::string(198, 'a') + "あい";
    // The text limit is 199 bytes: 199 pass unchanged and 230 are cut to 199. In the split text
    // the first double-byte character would take bytes 198 and 199, so it goes as a whole and 198
    // remain.
    const Case cases[] = {
        {pictureFits, voiceFits, textFits, pictureFits, voiceFits, textFits},
        {std::string(64, 'p'), std::string(32, 'v'), "t", "", "", "t"},
        {"", "", splitText, "", "", std::string(198, 'a')},
        {"", "", std::string(199, 'b'), "", "", std::string(199, 'b')},
        {"", "", std::string(230, 'c'), "", "", std::string(199, 'c')},
    };
    for (const Case& c : cases) {
        // Packs both lengths into one number for the failure message: a picture of 64 and a text
        // of 1 give 1064.
        SCOPED_TRACE(c.picture.size() + 1000 * c.text.size());
        std::string line = "NG01=" + c.picture + "," + c.voice + "," + c.text;
        // An overlong field empties or shortens itself but does not fail the section.
        ASSERT_EQ(minigame->readMessages("GAME1", writeSection(entryLines("NG01", line)).c_str(), 0, 0), 1);
        const MessageEntry& entry = minigame->ngEntries[0];
        EXPECT_EQ(std::string(entry.picture), c.expectPicture);
        EXPECT_EQ(std::string(entry.voice), c.expectVoice);
        EXPECT_EQ(std::string(entry.text), c.expectText);
    }
}

TEST_F(CardMinigameTest, HandsAreDealtAnewWithEveryOrderPossible)
{
    std::string path = writeSection(entryLines());
    std::set<std::string> orders;
    // The fixed seed makes all 200 deals repeatable, so the count of orders at the end cannot vary
    // from run to run.
    crtSrand(12345);
    for (int round = 0; round < 200; ++round) {
        ASSERT_EQ(minigame->readMessages("GAME1", path.c_str(), 0, 0), 1);
        // The player's hand is the same in each round; only the opponent's cards are shuffled.
        ASSERT_EQ(handValues(minigame->playerHand), "1 1 1 2 3 ");
        int ok = 0;
        for (const CardSlot& card : minigame->opponentHand) {
            ASSERT_EQ(card.present, 1u);
            ASSERT_TRUE(card.value == CardOk || card.value == CardNg);
            ok += card.value == CardOk;
        }
        ASSERT_EQ(ok, 3);
        orders.insert(handValues(minigame->opponentHand));
    }
    // Three OK and two NG cards can lie in ten different orders.
    EXPECT_EQ(orders.size(), 10u);
}

// Adds the game that setup() needs. The two text slots are filled beforehand because setup() turns
// them into the lines of the panel.
class CardMinigameSetupTest : public CardMinigameTest {
protected:
    void SetUp() override
    {
        CardMinigameTest::SetUp();
        game = makeGame();
        std::strcpy(game->textSlots[0], "first catchphrase");
        // Byte 29 of this line would split a double-byte character.
        std::strcpy(game->textSlots[1], (std::string(28, 'x') + "あ").c_str());
    }
    std::unique_ptr<GameSystem> game;
};

TEST_F(CardMinigameSetupTest, OpponentCardsShowBacksUnlessOpenCardsIsSet)
{
    std::string path = writeSection(entryLines());
    // 255 is tried next to 1 because any nonzero setting has to count as open.
    for (uint8_t open : {0, 1, 255}) {
        SCOPED_TRACE(open);
        game->vars.kind5[CardMinigame::SettingOpenCards] = open;
        ASSERT_EQ(minigame->setup("GAME1", path.c_str(), 0, 0, game.get()), 1);
        for (int k = 0; k < CardMinigame::HandSize; ++k) {
            const Button& card = minigame->cards[5 + k];
            uint16_t value = minigame->opponentHand[k].value;
            // Closed cards all show the back at (400, 0), which gives nothing away. Open ones use
            // the row at y 128, with NG at x 240 and OK at x 320.
            int32_t x = open == 0 ? 400 : value == CardNg ? 240 : 320;
            EXPECT_EQ(card.stripRect[0], x);
            EXPECT_EQ(card.stripRect[1], open == 0 ? 0 : 128);
            // The opponent's cards are buttons like the player's, but must not react to the mouse.
            EXPECT_FALSE(card.isReactive());
            // Positions count from the screen centre: -234 plus half of 800 gives pixel 166 for
            // the first card, and the fifth is at 202, or pixel 602.
            EXPECT_FLOAT_EQ(card.positionX(), -234.0f + 109.0f * (float)k);
            EXPECT_FLOAT_EQ(card.positionY(), -344.0f);
        }
    }
}

TEST_F(CardMinigameSetupTest, PlayerCardsLieFaceDownWithTheirFaces)
{
    ASSERT_EQ(minigame->setup("GAME1", writeSection(entryLines()).c_str(), 0, 0, game.get()), 1);
    // The faces lie 80 pixels apart by value, so x is (value - 1) * 80. The three cards of value 1
    // share x 0, value 2 is at 80 and value 3 at 160.
    const int32_t stripX[] = {0, 0, 0, 80, 160};
    for (int k = 0; k < CardMinigame::HandSize; ++k) {
        SCOPED_TRACE(k);
        const Button& card = minigame->cards[k];
        EXPECT_EQ(card.stripRect[0], stripX[k]);
        EXPECT_EQ(card.stripRect[1], 0);
        // A face is 76 pixels wide in a column of 80, so the strip does not reach into the next
        // face.
        EXPECT_EQ(card.stripRect[2], 76);
        EXPECT_EQ(card.stripRect[3], 106);
        EXPECT_EQ(card.stepY, 128);
        EXPECT_TRUE(card.isReactive());
        EXPECT_FLOAT_EQ(card.positionY(), 344.0f);
        // Turned by 180 degrees and fully transparent is the pose before the deal, from which the
        // cards are later shown and turned up.
        EXPECT_FLOAT_EQ(card.sprite.current.angleY, 180.0f);
        EXPECT_FLOAT_EQ(card.sprite.current.alpha, 0.0f);
        EXPECT_EQ(card.textureBase, CardMinigame::FirstTexture + 4);
    }
    EXPECT_EQ(minigame->passButton.stripRect[0], 480);
    EXPECT_EQ(minigame->restartButton.stripRect[0], 640);
    EXPECT_EQ(minigame->endButton.stripRect[0], 192);
    EXPECT_EQ(minigame->retryButton.textureBase, CardMinigame::FirstTexture + 9);
    EXPECT_FALSE(minigame->retryPanel.isReactive());
}

TEST_F(CardMinigameSetupTest, SetupStoresTheSectionAndStartsAFreshGame)
{
    // The spaces around both fields are there to be trimmed; the voice is compared below without
    // them.
    std::string path = writeSection(entryLines() + "START_CHARA= mg_chara , mg_voice01\r\n");
    ASSERT_EQ(minigame->setup("GAME1", path.c_str(), 0, 0, game.get()), 1);
    EXPECT_EQ(minigame->game, game.get());
    EXPECT_STREQ(minigame->sectionName, "GAME1");
    EXPECT_EQ(std::string(minigame->configPath), path);
    EXPECT_STREQ(minigame->panel.lines[0], "first catchphrase");
    EXPECT_EQ(std::string(minigame->panel.lines[1]), std::string(28, 'x'));
    EXPECT_STREQ(minigame->voice, "mg_voice01");
    EXPECT_STREQ(minigame->picture, "");
    EXPECT_EQ(minigame->state, 1);
    // -1 means no result yet. 0 would not do, since it stands for a lost game.
    EXPECT_EQ(minigame->result, -1);
    EXPECT_EQ(minigame->cycleLength, 5u);

    // A game in progress, then a restart from the stored fields.
    minigame->state = 12;
    minigame->result = 1;
    minigame->turn = 3;
    minigame->opponentIndex = 2;
    minigame->cycleLength = 2;
    minigame->playerHand[1].present = 0;
    minigame->backgroundIndex = 1;
    minigame->characterIndex = 1;
    minigame->cues[3].active = 1;
    std::strcpy(minigame->cues[3].name, "se");
    minigame->hovered[8] = 1;
    // The restart passes the object's own buffers as arguments, so setup() reads from the very
    // fields it stores to. The section name is checked again at the end to show that it survives
    // this.
    ASSERT_EQ(minigame->setup(minigame->sectionName, minigame->configPath, minigame->configOffset, minigame->configSize, game.get()), 1);
    EXPECT_EQ(minigame->state, 1);
    EXPECT_EQ(minigame->result, -1);
    EXPECT_EQ(minigame->turn, 0u);
    // -1 means that no opponent card has been shown yet; the first turn moves on to position 0.
    EXPECT_EQ(minigame->opponentIndex, -1);
    // The cycle had shrunk to 2 cards and must be back at 5, because the new hands are full again.
    EXPECT_EQ(minigame->cycleLength, 5u);
    EXPECT_EQ(handValues(minigame->playerHand), "1 1 1 2 3 ");
    EXPECT_EQ(minigame->backgroundIndex, 0u);
    EXPECT_EQ(minigame->characterIndex, 0u);
    EXPECT_EQ(minigame->cues[3].active, 0u);
    EXPECT_STREQ(minigame->cues[3].name, "");
    EXPECT_EQ(minigame->hovered[8], 0u);
    EXPECT_STREQ(minigame->sectionName, "GAME1");
}

TEST_F(CardMinigameSetupTest, FailedSetupChangesNothingElse)
{
    // A successful setup() would set state 1, so the 7 shows that a failed one left the game in
    // progress alone.
    minigame->state = 7;
    std::string bad = writeSection(entryLines("NG03"));
    EXPECT_EQ(minigame->setup("GAME1", bad.c_str(), 0, 0, game.get()), 0);
    EXPECT_EQ(minigame->state, 7);
    EXPECT_STREQ(minigame->sectionName, "");

    // A name that a restart could not read back whole is refused up front.
    std::string good = writeSection(entryLines());
    EXPECT_EQ(minigame->setup(std::string(64, 'S').c_str(), good.c_str(), 0, 0, game.get()), 0);
    // Without a game there is nothing to load into or draw with, so setup() returns 0 even for a
    // good section.
    EXPECT_EQ(minigame->setup("GAME1", good.c_str(), 0, 0, nullptr), 0);
    EXPECT_EQ(minigame->state, 7);
}

TEST_F(CardMinigameSetupTest, MissingMusicAndPicturesStartQuietly)
{
    // The section has just the ten message lines. Keys for music and the starting character are
    // optional, so setup() still returns 1 and leaves voice and music channel empty.
    ASSERT_EQ(minigame->setup("GAME1", writeSection(entryLines()).c_str(), 0, 0, game.get()), 1);
    EXPECT_STREQ(minigame->voice, "");
    EXPECT_STREQ(game->channels[ChannelMusic].name, "");
}

// Looks at the object before any setup(). Scale and alpha must already be 1, or a picture made
// visible later would be drawn with no size or opacity.
TEST(CardMinigameObject, ConstructionGivesDefaultPoses)
{
    auto minigame = std::make_unique<CardMinigame>();
    EXPECT_FLOAT_EQ(minigame->driftX, 1.0f);
    EXPECT_FLOAT_EQ(minigame->driftY, 1.0f);
    EXPECT_FLOAT_EQ(minigame->backgrounds[1].pose.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(minigame->backgrounds[1].pose.alpha, 1.0f);
    EXPECT_EQ(minigame->backgrounds[1].visible, 0u);
    EXPECT_EQ(minigame->textureBase, 2268u);
    EXPECT_EQ(minigame->textSurfaceBase, 55u);
    EXPECT_EQ(minigame->cues[19].active, 0u);
}

}  // namespace

namespace {

// With the whole start-up behind it: the pictures, text surfaces and music
// that the set-up asks for.
class CardMinigameStartedTest : public ScenePlaneGameTest {};

TEST_F(CardMinigameStartedTest, SetupLoadsItsPicturesTextSurfacesAndMusic)
{
    // The two pictures differ in colour, so a sheet loaded into the wrong slot shows up in the
    // pixel checks.
    writePicture("chr/mg_card01.grp", 8, 8, Green);
    writePicture("chr/MG_Retry.grp", 4, 4, Blue);
    folder.write("mus/mg_bgm.wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 4000)));
    folder.write("mg_sys.txt", "[GAME1]\r\n" + entryLines() + "BGM=mg_bgm\r\n");
    start();
    auto minigame = std::make_unique<CardMinigame>();
    ASSERT_EQ(minigame->setup("GAME1", (folder.path() + "/mg_sys.txt").c_str(), 0, 0, game.get()), 1);
    EXPECT_EQ(slotPixel(CardMinigame::FirstTexture + 4, 1, 1), Green);
    EXPECT_EQ(slotPixel(CardMinigame::FirstTexture + 8, 1, 1), Blue);
    // Missing pictures leave their slots empty and report nothing.
    EXPECT_EQ(game->renderer.textures[CardMinigame::FirstTexture + 9].texture, nullptr);
    // The two text surfaces sit at 55 and 56, counted from the textSurfaceBase that the
    // constructor sets.
    EXPECT_NE(game->renderer.textSurfaces[55].texture, nullptr);
    EXPECT_NE(game->renderer.textSurfaces[56].texture, nullptr);
    // The channel takes the name from the BGM key, which this section has in addition to the ten
    // message lines.
    EXPECT_STREQ(game->channels[ChannelMusic].name, "mg_bgm");
}

}  // namespace
