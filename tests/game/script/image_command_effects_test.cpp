// Image commands that start screen effects, movies and indicators: which of
// them hold the run and which let it go on.
#include <gtest/gtest.h>

#include "tests/support/script_fixture.h"

namespace {

class ImageCommandEffectsTest : public ScriptFixture {};

// Both flash codes take this same payload, four bytes and then three 16-bit words, so two flash
// cases with equal settings differ in the command code alone.
ScriptToolRecord flash(uint16_t code)
{
    return Payload().u8(255).u8(255).u8(255).u8(0).u16(100).u16(100).u16(100).record(0x20, code);
}

TEST_F(ImageCommandEffectsTest, FlashesAndShakesHoldTheRunUnlessTheyCannotStart)
{
    struct Case {
        const char* what;
        ScriptToolRecord record;
        uint8_t finishEffect;
        uint32_t skipMode;
        int32_t indexAfter;  // 1: the effect holds the run; 2: the page ran too
        uint32_t flash, shake;
    };
    // Code 400 flashes whatever the finish-effect setting says, while 401 needs that setting at 1.
    // Skip mode keeps 400 and 410 from starting, and an effect that does not start lets the page
    // after it run in the same run, hence 2 instead of 1.
    const Case cases[] = {
        {"flash", flash(400), 0, 0, 1, 1, 0},
        {"flash in skip mode", flash(400), 0, 1, 2, 0, 0},
        {"optional flash switched off", flash(401), 0, 0, 2, 0, 0},
        {"optional flash switched on", flash(401), 1, 0, 1, 1, 0},
        {"shake", Payload().u8(0).u8(8).record(0x20, 410), 0, 0, 1, 0, 1},
        {"shake in skip mode", Payload().u8(0).u8(8).record(0x20, 410), 0, 1, 2, 0, 0},
    };
    ScriptRecords records;
    for (const Case& c : cases) {
        records.push_back(c.record);
        records.push_back(pageRecord());
    }
    startGameWith(records);
    game->vars.kind5[SettingSkipUnread] = 1;  // skip mode survives the unread records
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The script is not restarted between cases, so the expected index is counted from where
        // this case begins.
        const int32_t first = game->script.frame.index;
        game->vars.kind5[SettingFinishEffect] = c.finishEffect;
        game->messageWindow.skipMode = c.skipMode;
        // An effect started by the case before would still be marked active here and pass for this
        // one's.
        game->effects.flashActive = game->effects.shakeActive = 0;
        run();
        EXPECT_EQ(first + c.indexAfter, game->script.frame.index);
        EXPECT_EQ(c.flash, game->effects.flashActive);
        EXPECT_EQ(c.shake, game->effects.shakeActive);
        // A held run leaves the index on this case's page. For the first case that is index 1, and
        // the extra run moves it to 2, where the next case's record lies.
        if (game->script.frame.index == first + 1)
            run();  // on to the page after the effect
    }
}

TEST_F(ImageCommandEffectsTest, IndicatorsUnknownCodesAndMoviesThatCannotStartRunOn)
{
    // Six image commands come before the page. Any one that held the run would leave the index
    // below 7.
    startWith({Payload().text("cal_01").record(0x20, 500), Payload().u8(1).text("cal_01").record(0x20, 501),
               Payload().u8(0).record(0x20, 501), Payload().u8(2).text("navi").record(0x20, 510),
               Payload().u8(0).u16(0).text("no_such_movie").record(0x20, 300), Payload().record(0x20, 777),
               pageRecord()});
    run();
    EXPECT_EQ(7, game->script.frame.index);
}

TEST_F(ImageCommandEffectsTest, IndicatorCommandsSetThePicturesAndShowOrHideTheCalendar)
{
    startGameWith({Payload().text("rd").record(0x20, 500), Payload().u8(1).text("bu").record(0x20, 501),
                   Payload().u8(2).text("wh").record(0x20, 510), pageRecord(), Payload().u8(0).text("gr").record(0x20, 501),
                   pageRecord()});
    run();
    EXPECT_EQ(4, game->script.frame.index);
    EXPECT_STREQ("bu", game->calendar.imageName);
    EXPECT_EQ(1u, game->calendar.visible);
    EXPECT_STREQ("wh", game->navi.imageName);
    EXPECT_EQ(2u, game->navi.level);
    run();
    EXPECT_EQ(6, game->script.frame.index);
    EXPECT_STREQ("bu", game->calendar.imageName);  // hiding takes no picture
    // Hiding may take time, so the flag is read after an update far past the current frame time.
    game->updateCalendar(game->frameTime + 100000);
    EXPECT_EQ(0u, game->calendar.visible);
}

TEST_F(ImageCommandEffectsTest, TheEmptyTransitionJoinsTheRecordsThatFollowIt)
{
    // The first 150 runs on into its page, records 0 and 1. The second ends its run at index 3,
    // because the background command 200 behind it must not start before the transition is over.
    startWith({Payload().record(0x20, 150), pageRecord(), Payload().record(0x20, 150),
               Payload().u16(0).u8(1).text("bl").record(0x20, 200), pageRecord()});
    game->vars.kind5[SettingTransitions] = 1;
    run();
    EXPECT_EQ(2, game->script.frame.index);  // a page follows: one run
    EXPECT_EQ(0xFFFFFFFFu, game->transition.effectId);
    game->transition.reset();
    run();
    EXPECT_EQ(3, game->script.frame.index);  // 200 waits for the transition
    EXPECT_EQ(1u, game->transition.waitFlag);
}

}  // namespace
