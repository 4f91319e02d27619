// Image commands on scene plane 0: pictures shown, hidden, placed, moved,
// zoomed and faded by script records, checked on the drawn back buffer and
// on the sprites' poses.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "host/d3d9/d3d9_test_controls.h"
#include "tests/support/script_fixture.h"
#include "tools/vorlinde-grp/grp_encoder.h"

namespace {

const uint32_t Red = 0xFFFF0000;
const uint32_t Blue = 0xFF0000FF;
const uint32_t Black = 0xFF000000;
// The filter turns the channels 255, 0, 0 into three equal ones of 0x55, which is 85, their mean.
const uint32_t Grey = 0xFF555555;  // red through colour filter 1

class ImageCommandSceneTest : public ScriptFixture {
protected:
    // Cropping is off so that the file keeps the full width and height, and the corner checks can
    // count on every pixel having the given colour. A failed assertion here returns from this
    // helper alone, and the calling test goes on.
    void writePicture(const std::string& relative, uint32_t width, uint32_t height, uint32_t colour)
    {
        GrpEncodeOptions options;
        options.crop = false;
        const std::vector<uint8_t> file =
            encodeGrp(std::vector<uint32_t>((size_t)width * height, colour), width, height, options);
        ASSERT_FALSE(file.empty());
        folder.write(relative, std::string(file.begin(), file.end()));
    }

    // Starts the whole game on the records with transitions switched on and
    // nothing armed, then runs the script once.
    void startAndRun(const ScriptRecords& records)
    {
        startGameWith(records);
        game->vars.kind5[SettingTransitions] = 1;
        game->transition.reset();
        run();
    }

    // Each case's record followed by a page, so one run executes one case.
    template <typename Case>
    static ScriptRecords casesWithPages(const Case* cases, size_t count)
    {
        ScriptRecords records;
        for (size_t i = 0; i < count; ++i) {
            records.push_back(cases[i].record);
            records.push_back(pageRecord());
        }
        return records;
    }

    // Draws plane 0 by itself and returns a copy of the pixels, taken before the scene is ended. A
    // result held by a test therefore stays as it was when the plane is drawn again.
    std::vector<uint32_t> drawPlane()
    {
        game->renderer.graphics.beginScene(1);
        game->drawScenePlane(0);
        std::vector<uint32_t> pixels = d3dTestBackBufferPixels(game->renderer.graphics.device);
        game->renderer.graphics.endScene(0);
        return pixels;
    }

    // Pixels lie row by row, so with a window 800 wide the point (400, 300) is element 300 * 800 +
    // 400 = 240400. The coordinates are not checked: an x beyond the width would read from a later
    // row.
    uint32_t at(const std::vector<uint32_t>& pixels, uint32_t x, uint32_t y) const
    {
        return pixels[(size_t)y * game->windowWidth + x];
    }

    // Gives null when the group holds no picture, which is how the tests see that something was
    // taken away. The background is group 0 and character n is group 5 + n, so characters 0 to 9
    // fill groups 5 to 14.
    Sprite* sprite(int group)
    {
        return game->planes[0].group(group)->sprite(0);
    }

    // Sets the game's own frame time before animating, so the clock stays at this time afterwards
    // and a record run next starts its movement from there.
    void animateAt(uint32_t time)
    {
        game->frameTime = time;
        game->animateScenePlanes(0);
    }
};

// A background record: tr, optional filter, the fields, the name.
ScriptToolRecord background(uint16_t code, uint16_t transition, std::initializer_list<int> bytes,
                            std::initializer_list<int> words, const std::string& name)
{
    // Nothing checks that the lists fit the code; the caller must give the bytes and words that
    // the code reads. background(7, 0, {1}, {120, 40}, "bg_a") writes the word 0, the byte 1, the
    // words 120 and 40 and then the name.
    Payload payload;
    payload.u16(transition);
    for (int b : bytes)
        payload.u8((uint32_t)b);
    for (int w : words)
        payload.u16((uint32_t)w);
    return payload.text(name).record(0x20, code);
}

TEST_F(ImageCommandSceneTest, BackgroundFormsShowThePictureWhereAndHowTheySay)
{
    struct Case {
        ScriptToolRecord record;
        uint32_t x, y;  // the picture's top-left corner on screen
        uint32_t colour;
    };
    // Where a form takes a filter, it is the first byte, and 1 turns the red picture grey. Codes
    // 10 and 15 move the picture from (30, 20) to (300, 200), but the clock stands still between
    // the run and the drawing, so it is looked for at its start.
    const Case cases[] = {
        {background(2, 0, {}, {}, "bg_a"), 0, 0, Red},
        {background(3, 0, {1}, {}, "bg_a"), 0, 0, Grey},
        {background(6, 0, {}, {120, 40}, "bg_a"), 120, 40, Red},
        {background(7, 0, {1}, {120, 40}, "bg_a"), 120, 40, Grey},
        {background(10, 0, {}, {30, 20, 300, 200, 1000}, "bg_a"), 30, 20, Red},
        {background(15, 0, {1, 0}, {30, 20, 300, 200, 100, 100, 100, 100, 1000}, "bg_a"), 30, 20, Grey},
    };
    // At 16 by 8 the last pixel inside lies at +15, +7 and the first one diagonally outside at
    // +16, +8.
    writePicture("grp/bg_a.grp", 16, 8, Red);
    startGameWith(casesWithPages(cases, std::size(cases)));
    game->vars.kind5[SettingTransitions] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.code);
        // The transition of the case before is still running. Without the reset, the check at the
        // end of the loop could pass on that one.
        game->transition.reset();
        run();
        const std::vector<uint32_t> pixels = drawPlane();
        EXPECT_EQ(c.colour, at(pixels, c.x, c.y));
        EXPECT_EQ(c.colour, at(pixels, c.x + 15, c.y + 7));
        EXPECT_EQ(Black, at(pixels, c.x + 16, c.y + 8));
        // The coordinates are unsigned, so x - 1 at the left edge would wrap round to a huge
        // index.
        if (c.x > 0) {
            EXPECT_EQ(Black, at(pixels, c.x - 1, c.y));
        }
        EXPECT_EQ(1u, game->transition.running);
    }
}

TEST_F(ImageCommandSceneTest, ClearingFormsTakeTheCharactersAndTheWindowAwayAndShowTheirPictureAlone)
{
    struct Case {
        ScriptToolRecord record;
        uint32_t x, y;
        uint32_t colour;
    };
    const Case cases[] = {
        {background(0, 0, {}, {}, "bg_a"), 0, 0, Red},
        {background(1, 0, {1}, {}, "bg_a"), 0, 0, Grey},
        {background(4, 0, {}, {120, 40}, "bg_a"), 120, 40, Red},
        {background(5, 0, {1}, {120, 40}, "bg_a"), 120, 40, Grey},
        {background(8, 0, {}, {30, 20, 300, 200, 1000}, "bg_a"), 30, 20, Red},
        {background(9, 0, {1}, {30, 20, 300, 200, 1000}, "bg_a"), 30, 20, Grey},
        {background(12, 0, {0}, {30, 20, 300, 200, 100, 100, 100, 100, 1000}, "bg_a"), 30, 20, Red},
        {background(13, 0, {1, 0}, {30, 20, 300, 200, 100, 100, 100, 100, 1000}, "bg_a"), 30, 20, Grey},
    };
    writePicture("grp/bg_a.grp", 16, 8, Red);
    // Each case: a page, a blue character over the whole screen, the form.
    ScriptRecords records;
    // The first run of a case ends at the page, which brings up the message window. The second
    // ends after the character, since the form behind it does not join a character's run. The
    // third executes the form alone.
    for (const Case& c : cases) {
        records.push_back(pageRecord());
        records.push_back(Payload().u16(0).u8(1).u8(2).text("bu").record(0x20, 100));
        records.push_back(c.record);
    }
    records.push_back(pageRecord());
    startGameWith(records);
    game->vars.kind5[SettingTransitions] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.code);
        for (int i = 0; i < 2; ++i) {
            game->transition.reset();
            run();
        }
        // Both preconditions matter: with no character on the screen and no window open, the
        // checks after the form would pass without anything having been cleared.
        ASSERT_EQ(Blue, at(drawPlane(), 400, 300));
        ASSERT_EQ(1u, game->messageWindow.windowVisible);
        const int32_t index = game->script.frame.index;
        game->transition.reset();
        run();
        EXPECT_EQ(index + 1, game->script.frame.index);  // the page after waits for the transition
        EXPECT_EQ(1u, game->transition.waitFlag);
        EXPECT_EQ(0u, game->messageWindow.windowVisible);
        EXPECT_EQ(0u, game->messageWindow.windowShown);
        EXPECT_EQ(nullptr, sprite(7));
        const std::vector<uint32_t> pixels = drawPlane();
        EXPECT_EQ(c.colour, at(pixels, c.x, c.y));
        EXPECT_EQ(c.colour, at(pixels, c.x + 15, c.y + 7));
        EXPECT_EQ(Black, at(pixels, c.x + 16, c.y + 8));
        // This point lies outside the small picture in every case, so black here means that the
        // full-screen character is gone.
        EXPECT_EQ(Black, at(pixels, 400, 300));
    }
}

TEST_F(ImageCommandSceneTest, PositionsOfThePlacingFormsAreUnsigned)
{
    // Read as signed, 0xFFFF would be -1 and put the picture just off the left edge. The moving
    // character form does read its words as signed; see the -200 given to code 102 below.
    startAndRun({background(6, 0, {}, {0xFFFF, 2}, "bl"), pageRecord()});
    EXPECT_FLOAT_EQ(65535.0f, sprite(0)->current.x);
    EXPECT_FLOAT_EQ(2.0f, sprite(0)->current.y);
}

TEST_F(ImageCommandSceneTest, APictureChangeRunsOnIntoTheCharacterAndThePageUnderTheFirstTransition)
{
    writePicture("chr/ch_a.grp", 8, 8, Blue);
    // The two commands name transitions 7 and 9 and share one run. The first one armed is kept, so
    // the effect is 7 although the character's record came later.
    startAndRun({background(2, 7, {}, {}, "bl"), Payload().u16(9).u8(1).u8(0).text("ch_a").record(0x20, 100),
                 pageRecord(), pageRecord()});
    EXPECT_EQ(3, game->script.frame.index);  // all three ran; the page stopped
    EXPECT_EQ(7u, game->transition.effectId);
    EXPECT_NE(nullptr, sprite(5));
}

TEST_F(ImageCommandSceneTest, ABackgroundThatClearsTakesTheCharactersAwayAndStops)
{
    // The first run takes the character and its page. The second begins at the background, record
    // 2, and ends right after it.
    startAndRun({Payload().u16(0).u8(1).u8(2).text("rd").record(0x20, 100), pageRecord(),
                 background(0, 0, {}, {}, "bu"), pageRecord()});
    ASSERT_NE(nullptr, sprite(7));
    run();
    EXPECT_EQ(nullptr, sprite(7));
    EXPECT_EQ(3, game->script.frame.index);  // the page waits for the transition
    EXPECT_EQ(1u, game->transition.waitFlag);
    EXPECT_EQ(0xFF0000FFu, at(drawPlane(), 400, 300));
}

TEST_F(ImageCommandSceneTest, CharactersStandAtTheirPlacesAndShowFlagZeroHidesOne)
{
    // Character 3 is shown before it is hidden, so that hiding has something to remove. The hiding
    // record names a picture that does not exist, because with the show flag at 0 none is needed.
    startAndRun({Payload().u16(0).u8(1).u8(1).text("rd").record(0x20, 100),
                 Payload().u16(0).u8(1).u8(2).text("rd").record(0x20, 101),
                 Payload().u16(0).u8(1).u8(3).text("rd").record(0x20, 100),
                 Payload().u16(0).u8(0).u8(3).text("no_such_picture").record(0x20, 100), pageRecord()});
    ASSERT_NE(nullptr, sprite(6));
    ASSERT_NE(nullptr, sprite(7));
    EXPECT_FLOAT_EQ(-200.0f, sprite(6)->current.x);
    EXPECT_FLOAT_EQ(200.0f, sprite(7)->current.x);
    EXPECT_EQ(nullptr, sprite(8));
}

TEST_F(ImageCommandSceneTest, SeveralCharactersTakeConsecutiveGroupsAndPlaces)
{
    struct Case {
        uint8_t count;
        std::vector<int> groups;
        std::vector<float> xs;
    };
    // An odd count begins with group 5 in the middle, while two characters leave the middle free
    // and take groups 6 and 7 at the left and right.
    const Case cases[] = {
        {1, {5}, {0.0f}},
        {2, {6, 7}, {-200.0f, 200.0f}},
        {3, {5, 6, 7}, {0.0f, -200.0f, 200.0f}},
    };
    ScriptRecords records;
    for (const Case& c : cases) {
        // The list starts with a comma and holds three names whatever the count is, so the count
        // alone decides how many are shown.
        records.push_back(Payload().u16(0).u8(c.count).text(",rd,bu,wh").record(0x20, 200));
        records.push_back(pageRecord());
    }
    startGameWith(records);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        run();
        // All ten groups are looked at, not just the expected ones: the first case fills group 5,
        // and the second must leave it empty again.
        for (int g = 5; g < 15; ++g) {
            bool expected = false;
            for (size_t i = 0; i < c.groups.size(); ++i) {
                if (c.groups[i] != g)
                    continue;
                expected = true;
                ASSERT_NE(nullptr, sprite(g)) << g;
                EXPECT_FLOAT_EQ(c.xs[i], sprite(g)->current.x) << g;
            }
            if (!expected) {
                EXPECT_EQ(nullptr, sprite(g)) << g;
            }
        }
    }
}

TEST_F(ImageCommandSceneTest, NewPicturesKeepThePoseTheCharacterHad)
{
    writePicture("chr/ch_b.grp", 8, 8, Blue);
    startAndRun({Payload().u16(0).u8(1).u8(1).text("rd").record(0x20, 100),
                 Payload().u16(0).u8(1).text("ch_b").record(0x20, 108), pageRecord(),
                 Payload().u16(0).u8(2).text(",ch_b,rd").record(0x20, 202), pageRecord()});
    EXPECT_EQ(1, game->script.frame.index);  // 108 is not among the records a character command runs on into
    // Character 1 was placed at -200. Moving it to 44 between the two commands tells a kept pose
    // from one set anew, as 108 names no place.
    game->setSpritePosition(0, 6, 0, 44.0f, 0.0f, 0.0f);
    run();
    EXPECT_EQ(3, game->script.frame.index);
    EXPECT_FLOAT_EQ(44.0f, sprite(6)->current.x);
    EXPECT_STREQ("ch_b", game->planes[0].imageSlots[6][0].name);
    // Group 7 gets a picture and a pose without a script record. Two characters placed afresh
    // would stand at -200 and 200, so finding 44 and 33 after 202 shows that the old poses were
    // taken over.
    ASSERT_EQ(1, game->loadSpriteImage("wh", 0, 7, 0, 2, 0, 0, 1));
    game->setSpritePosition(0, 7, 0, 33.0f, 0.0f, 0.0f);
    // 202 clears the characters first; the groups come back in their last poses.
    run();
    ASSERT_NE(nullptr, sprite(6));
    ASSERT_NE(nullptr, sprite(7));
    EXPECT_FLOAT_EQ(44.0f, sprite(6)->current.x);
    EXPECT_FLOAT_EQ(33.0f, sprite(7)->current.x);
    EXPECT_STREQ("rd", game->planes[0].imageSlots[7][0].name);
}

TEST_F(ImageCommandSceneTest, MovesZoomsAndFadesRunOverTheirDuration)
{
    struct Case {
        ScriptToolRecord record;
        int group;
        float startX, endX, startScale, endScale, startAlpha, endAlpha;
    };
    auto move = [](uint16_t code, std::initializer_list<int> lead, std::initializer_list<int> words) {
        Payload payload;
        payload.u16(0);
        for (int b : lead)
            payload.u8((uint32_t)b);
        for (int w : words)
            payload.u16((uint32_t)w);
        return payload.text("rd").record(0x20, code);
    };
    // The words are start x and y, end x and y, for the zooming forms two start and two end scales
    // in percent, and last the duration. Thus 50 and 100 in code 14 are the scales 0.5 and 1. Code
    // 104 fades its character in and 105 fades it out. For 103 the character number is the second
    // byte, so {1, 2} moves character 2 in group 7.
    const Case cases[] = {
        {move(10, {}, {100, 0, 300, 0, 1000}), 0, 100, 300, 1, 1, 1, 1},
        {move(102, {2}, {0xFF38 /* -200 */, 0, 200, 0, 1000}), 7, -200, 200, 1, 1, 1, 1},
        {move(103, {1, 2}, {0, 0, 100, 0, 1000}), 7, 0, 100, 1, 1, 1, 1},
        {move(104, {4}, {50, 0, 50, 0, 1000}), 9, 50, 50, 1, 1, 0, 1},
        {move(105, {4}, {50, 0, 150, 0, 1000}), 9, 50, 150, 1, 1, 1, 0},
        {move(106, {1, 0}, {0, 0, 100, 0, 100, 100, 200, 200, 1000}), 6, 0, 100, 1, 2, 1, 1},
        {move(107, {1, 1, 0}, {0, 0, 100, 0, 100, 100, 200, 200, 1000}), 6, 0, 100, 1, 2, 1, 1},
        {move(14, {0}, {0, 0, 0, 0, 50, 50, 100, 100, 1000}), 0, 0, 0, 0.5f, 1, 1, 1},
    };
    startGameWith(casesWithPages(cases, std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.code);
        // The timeline starts at the frame time of the run.
        const uint32_t start = game->frameTime;
        run();
        Sprite* moved = sprite(c.group);
        ASSERT_NE(nullptr, moved);
        animateAt(start);
        EXPECT_NEAR(c.startX, moved->current.x, 0.5f);
        EXPECT_NEAR(c.startScale, moved->current.scaleX, 0.01f);
        EXPECT_NEAR(c.startAlpha, moved->current.alpha, 0.01f);
        // Half the duration gives the mean of both ends, as the change is linear. The first case
        // stands at x 200 here, code 106 has scale 1.5 and code 104 has alpha 0.5.
        animateAt(start + 500);
        EXPECT_NEAR((c.startX + c.endX) / 2, moved->current.x, 0.5f);
        EXPECT_NEAR((c.startScale + c.endScale) / 2, moved->current.scaleY, 0.01f);
        EXPECT_NEAR((c.startAlpha + c.endAlpha) / 2, moved->current.alpha, 0.01f);
        animateAt(start + 1000);
        EXPECT_NEAR(c.endX, moved->current.x, 0.5f);
        EXPECT_NEAR(c.endScale, moved->current.scaleX, 0.01f);
        EXPECT_NEAR(c.endAlpha, moved->current.alpha, 0.01f);
    }
}

TEST_F(ImageCommandSceneTest, AMissingPictureLeavesTheOldOneShowing)
{
    startAndRun({background(2, 0, {}, {}, "rd"), pageRecord(), background(2, 0, {}, {}, "no_such_picture"),
                 pageRecord()});
    game->transition.reset();
    run();
    // A picture that cannot be loaded does not hold the script: its record and the page behind it
    // ran together, from index 2 to 4.
    EXPECT_EQ(4, game->script.frame.index);
    EXPECT_EQ(Red, at(drawPlane(), 400, 300));
}

TEST_F(ImageCommandSceneTest, CharacterNumbersBeyondTheTenAreLeftAlone)
{
    // Valid character numbers end at 9, so 10 is the first one refused and 200 lies far outside.
    // Both records are passed over and the run reaches the page at index 2.
    startAndRun({Payload().u16(0).u8(1).u8(10).text("rd").record(0x20, 100),
                 Payload().u16(0).u8(200).u16(0).u16(0).u16(0).u16(0).u16(10).text("rd").record(0x20, 102),
                 pageRecord(), Payload().u16(0).u8(12).text(",rd,rd,rd,rd,rd,rd,rd,rd,rd,rd,rd,rd").record(0x20, 200),
                 pageRecord()});
    EXPECT_EQ(3, game->script.frame.index);
    for (int g = 5; g < 15; ++g)
        EXPECT_EQ(nullptr, sprite(g)) << g;
    run();
    EXPECT_EQ(5, game->script.frame.index);
    for (int g = 5; g < 15; ++g)
        EXPECT_NE(nullptr, sprite(g)) << g;  // twelve names fill the ten groups
}

TEST_F(ImageCommandSceneTest, DrawOrderDecidesWhichCharacterIsOnTop)
{
    // The bytes list the characters from back to front, so this order puts character 9 on top.
    Payload upward;
    for (int i = 0; i < 10; ++i)
        upward.u8((uint32_t)i);
    Payload invalid;
    // Gives 9, 8, 7, 6, 10, 4, 3, 2, 1, 0. Had the valid entries been taken over, the last place
    // would hold 0 and not 9, so even a partly applied order would show.
    for (int i = 0; i < 10; ++i)
        invalid.u8(i == 4 ? 10 : 9 - i);
    startAndRun({Payload().u16(0).u8(1).u8(0).text("rd").record(0x20, 100),
                 Payload().u16(0).u8(1).u8(9).text("bu").record(0x20, 100), upward.record(0x20, 900),
                 invalid.record(0x20, 900), pageRecord()});
    // The first run ends after the two characters, since 900 is not a command that joins theirs.
    // The next takes both orders and the page.
    EXPECT_EQ(2, game->script.frame.index);
    run();
    EXPECT_EQ(5, game->script.frame.index);  // 900 runs on
    EXPECT_EQ(Blue, at(drawPlane(), 400, 300));
    EXPECT_EQ(9u, game->planes[0].drawOrder[9]);  // the order naming group 10 was refused
}

TEST_F(ImageCommandSceneTest, CelAnimationStopsTheRunAndLoopsTheBackgroundThroughItsPictures)
{
    startGameWith({Payload().u8(0).u16(100).u8(0).u8(0).u8(0).text("bg%02d").record(0x20, 50), pageRecord()});
    // A background and character 0 are put in place first, so that the null check on group 5
    // proves the command cleared the characters.
    ASSERT_EQ(1, game->loadSpriteImage("bl", 0, 0, 0, 1, 0, 0, 1));
    game->loadSpriteImage("rd", 0, 5, 0, 2, 0, 0, 1);
    run();
    EXPECT_EQ(nullptr, sprite(5));
    EXPECT_EQ(1, game->script.frame.index);
    EXPECT_EQ(1u, game->transition.waitFlag);
    Sprite* background = sprite(0);
    ASSERT_NE(nullptr, background);
    // The pattern pads its number to two digits, so picture 1 is "bg01" and not "bg1".
    EXPECT_STREQ("bg01", background->celFrameName());
}

}  // namespace
