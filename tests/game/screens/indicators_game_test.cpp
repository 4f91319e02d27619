/*
 * Drives both indicators, calendar and navi, through a running game object instead of on their
 * own. A test writes the window section and the pictures first, starts the game at a fixed frame
 * time, then requests images and fades and moves the clock by hand. Results are read from the
 * indicators' fields and from pixels, either of a scene holding just the two indicators or of a
 * full paint. The later tests send the same state through a save slot and through raw blocks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "game/save/save_slots.h"
#include "host/backend/headless.h"
#include "tests/game/system/scene_plane_fixture.h"

namespace {

constexpr uint32_t Now = 100000;
// Index into `vars.kind5`: zero here keeps the navi undrawn whatever its level.
constexpr int NaviShownByte = 12;
constexpr int NaviLevelByte = 13;

class IndicatorGameTest : public ScenePlaneGameTest {
protected:
    // Call it before startAt: the tests expect the values in the indicators as soon as the game
    // has started.
    void writeWindowSection(const std::string& lines)
    {
        folder.write("script/_system.txt", "[GAMESYSTEM]\r\n[MESSAGEWINDOW]\r\n" + lines);
    }

    // The clock is set after start(), so a fade requested next begins at exactly `time` and the
    // tests can name its last millisecond.
    void startAt(uint32_t time)
    {
        start();
        game->script.runRequest = 0;
        game->frameTime = time;
    }

    // Draws without the scene or the message window, so a pixel neither indicator covers reads
    // Black. The pixels are copied before endScene.
    std::vector<uint32_t> drawIndicators()
    {
        game->renderer.graphics.beginScene(1);
        game->drawCalendar();
        game->drawNavi();
        std::vector<uint32_t> pixels = d3dTestBackBufferPixels(game->renderer.graphics.device);
        game->renderer.graphics.endScene(0);
        return pixels;
    }

    // Frames of the update step until `time`.
    void updateTo(uint32_t time)
    {
        // A single update covers the whole jump; fades follow the clock, not the number of frames.
        game->frameTime = time;
        game->update();
    }
};

TEST_F(IndicatorGameTest, PositionsAndBlocksComeFromTheWindowSection)
{
    // The fields are x, y, showBlocked and hideBlocked. The two lines block opposite directions,
    // so swapped flags would be noticed, and -5 shows that positions may be negative.
    writeWindowSection("CALENDER_STAT=40,30,1,0\r\nECSTACY_NAVI_STAT=-5,500,0,1\r\n");
    startAt(Now);
    EXPECT_EQ(40, game->calendar.x);
    EXPECT_EQ(30, game->calendar.y);
    EXPECT_EQ(1, game->calendar.showBlocked);
    EXPECT_EQ(0, game->calendar.hideBlocked);
    EXPECT_EQ(-5, game->navi.x);
    EXPECT_EQ(500, game->navi.y);
    EXPECT_EQ(0, game->navi.showBlocked);
    EXPECT_EQ(1, game->navi.hideBlocked);
    // Field 2 keeps the calendar from ever showing.
    EXPECT_EQ(0, game->showCalendar());
    EXPECT_EQ(0u, game->calendar.visible);
}

TEST_F(IndicatorGameTest, CalendarPictureLoadsOnceAndShowsWhereConfigured)
{
    writeWindowSection("CALENDER_STAT=100,50,0,0\r\n");
    writePicture("chr/cal_a.grp", 20, 10, Red);
    writePicture("chr/cal_b.grp", 8, 4, Blue);
    startAt(Now);
    ASSERT_EQ(1, game->setCalendarImage("cal_a"));
    EXPECT_EQ(2066u, game->calendar.textureSlot);
    EXPECT_EQ(20, game->calendar.width);
    EXPECT_EQ(10, game->calendar.height);
    EXPECT_EQ(Red, slotPixel(2066, 0, 0));
    // Not shown by loading alone.
    EXPECT_EQ(Black, at(drawIndicators(), 105, 55));

    // The name held or "-" loads nothing: the slot keeps its picture even when the file changed.
    writePicture("chr/cal_a.grp", 20, 10, Green);
    EXPECT_EQ(0, game->setCalendarImage("cal_a"));
    EXPECT_EQ(0, game->setCalendarImage("-"));
    EXPECT_EQ(Red, slotPixel(2066, 0, 0));
    // A picture that does not load fails but its name stays.
    EXPECT_EQ(0, game->setCalendarImage("cal_missing"));
    EXPECT_STREQ("cal_missing", game->calendar.imageName);

    // The failed load left "cal_missing" as the held name, so "cal_a" counts as new and is read
    // again, this time from the green file.
    ASSERT_EQ(1, game->setCalendarImage("cal_a"));
    ASSERT_EQ(1, game->showCalendar());
    // The fade began at Now and lasts 500 ms: still running at 499, finished at 500.
    updateTo(Now + 499);
    EXPECT_EQ(1u, game->calendar.animating);
    updateTo(Now + 500);
    EXPECT_EQ(0u, game->calendar.animating);
    std::vector<uint32_t> pixels = drawIndicators();
    // A 20x10 picture at (100, 50) covers x 100 to 119 and y 50 to 59, so these points test both
    // sides of its edges.
    EXPECT_EQ(Green, at(pixels, 100, 50));
    EXPECT_EQ(Green, at(pixels, 119, 59));
    EXPECT_EQ(Black, at(pixels, 120, 59));
    EXPECT_EQ(Black, at(pixels, 99, 50));

    ASSERT_EQ(1, game->hideCalendar());
    // The fade-out started at Now + 500, the last frame time, and so ends here; visible drops with
    // it.
    updateTo(Now + 1000);
    EXPECT_EQ(0u, game->calendar.visible);
    EXPECT_EQ(Black, at(drawIndicators(), 100, 50));
    EXPECT_EQ(0, game->hideCalendar()) << "not visible";
}

// A name one byte too long, cut to fit, would load this other picture.
TEST_F(IndicatorGameTest, ANameTooLongLoadsNoPicture)
{
    // 31 characters plus the terminating zero fill the 32-byte name field.
    const std::string fits(31, 'c');
    writePicture("chr/" + fits + ".grp", 8, 4, Red);
    startAt(Now);
    EXPECT_EQ(0, game->setCalendarImage((fits + "x").c_str()));
    EXPECT_EQ(0u, game->calendar.textureSlot);
    EXPECT_STREQ("", game->calendar.imageName);
    // The refusal comes before the level is taken, so the navi stays at level 0 as well.
    EXPECT_EQ(0, game->setNaviImage(1, (fits + "x").c_str()));
    EXPECT_EQ(0u, game->navi.textureSlot);
    EXPECT_EQ(0u, game->navi.level);

    // The same picture loads under the name that fits, so the failures above come from the length
    // and not from the file.
    ASSERT_EQ(1, game->setCalendarImage(fits.c_str()));
    EXPECT_EQ(Red, slotPixel(2066, 0, 0));
}

TEST_F(IndicatorGameTest, NaviIsDrawnUpToTheChosenLevel)
{
    writeWindowSection("ECSTACY_NAVI_STAT=10,20,0,0\r\n");
    writePicture("chr/navi_3.grp", 4, 4, White);
    startAt(Now);
    ASSERT_EQ(1, game->setNaviImage(3, "navi_3"));
    EXPECT_EQ(1u, game->navi.animating) << "a picture fades in";
    // The fade has to be complete, or the pixel would be a blend instead of pure White.
    updateTo(Now + 500);
    struct Case {
        uint8_t shown;
        uint8_t count;
        bool drawn;
    };
    // Level 3 is drawn from a count of 2 upwards: the threshold is one below the level, so 1 is
    // too low. A shown byte of 0 wins over a sufficient count.
    const Case cases[] = {
        {1, 2, true}, {1, 5, true}, {1, 1, false}, {0, 2, false}, {0, 0, false},
    };
    for (const Case& c : cases) {
        game->vars.kind5[NaviShownByte] = c.shown;
        game->vars.kind5[NaviLevelByte] = c.count;
        EXPECT_EQ(c.drawn ? White : Black, at(drawIndicators(), 11, 21)) << (int)c.shown << " " << (int)c.count;
    }

    // Level 0 fades it out; it stays drawn, fully transparent.
    game->vars.kind5[NaviShownByte] = 1;
    // Returns 0 although the fade-out starts, so the result doesn't tell whether the call had an
    // effect.
    EXPECT_EQ(0, game->setNaviImage(0, "navi_3"));
    EXPECT_EQ(1u, game->navi.hiding);
    updateTo(Now + 1000);
    EXPECT_EQ(0u, game->navi.animating);
    // The last case had cleared the shown byte; it is set again above so that it cannot be what
    // makes this pixel black.
    EXPECT_EQ(Black, at(drawIndicators(), 11, 21));
    EXPECT_EQ(0, game->setNaviImage(2, "navi_missing"));
}

TEST_F(IndicatorGameTest, AGameSlotBringsBothIndicatorsBack)
{
    writeWindowSection("CALENDER_STAT=100,50,0,0\r\nECSTACY_NAVI_STAT=10,20,0,0\r\n");
    writePicture("chr/cal_a.grp", 20, 10, Red);
    writePicture("chr/navi_2.grp", 4, 4, White);
    startAt(Now);
    std::strcpy(game->script.frame.name, "start");
    game->setCalendarImage("cal_a");
    game->showCalendar();
    game->setNaviImage(2, "navi_2");
    // Past the 500 ms of both fades, so the calendar is saved at full alpha.
    updateTo(Now + 600);
    ASSERT_EQ(1, game->saveSlot(3));

    // The indicators change after saving; the slot brings the saved ones back.
    game->hideCalendar();
    game->setNaviImage(0, "");
    // The fade-out ran from Now + 600 to Now + 1100, so the calendar is hidden before the slot is
    // loaded.
    updateTo(Now + 1200);
    // With the texture gone, a red pixel afterwards can come only from a new load of the file.
    game->renderer.textures[2066].release();
    ASSERT_EQ(1, game->loadSlot(3, 0));
    EXPECT_EQ(1u, game->calendar.visible);
    EXPECT_STREQ("cal_a", game->calendar.imageName);
    EXPECT_EQ(2066u, game->calendar.textureSlot);
    EXPECT_EQ(Red, slotPixel(2066, 0, 0)) << "the picture is loaded again";
    EXPECT_FLOAT_EQ(1.0f, game->calendar.sprite.current.alpha) << "with the saved pose";
    EXPECT_EQ(2u, game->navi.level);
    EXPECT_STREQ("navi_2", game->navi.imageName);
    EXPECT_EQ(1u, game->navi.animating) << "the navi fades in again";
    EXPECT_EQ(0u, game->navi.hiding);
}

// The paint puts the calendar over the scene; the navi comes with the message window.
TEST_F(IndicatorGameTest, PaintShowsTheCalendarAlwaysAndTheNaviWithTheWindow)
{
    writeWindowSection("CALENDER_STAT=100,50,0,0\r\nECSTACY_NAVI_STAT=10,20,0,0\r\n");
    writePicture("chr/cal_a.grp", 20, 10, Red);
    writePicture("chr/navi_1.grp", 4, 4, White);
    startAt(Now);
    game->vars.kind5[NaviShownByte] = 1;
    game->setCalendarImage("cal_a");
    game->showCalendar();
    game->setNaviImage(1, "navi_1");
    updateTo(Now + 500);
    // Marked visible first, so that the next call goes from shown to hidden.
    game->messageWindow.windowVisible = 1;
    game->setMessageWindowVisible(0, 1);

    // EXPECT, since gtest's ASSERT macros need a function returning void. It doesn't stop on a
    // null frame, so the return guards the access itself.
    auto painted = [&](uint32_t x, uint32_t y) {
        game->paint();
        int width = 0;
        int height = 0;
        const uint32_t* frame = hostHeadlessLastFrame(game->window.window, &width, &height);
        EXPECT_NE(nullptr, frame);
        return frame ? frame[(size_t)y * width + x] : 0;
    };
    EXPECT_EQ(Red, painted(100, 50));
    EXPECT_EQ(Black, painted(11, 21)) << "the hidden window hides the navi";
    game->setMessageWindowVisible(1, 1);
    EXPECT_EQ(White, painted(11, 21));
}

// Poses from a file reach the drawer: damage there must not crash a frame.
TEST_F(IndicatorGameTest, ADamagedPoseInASavedBlockDrawsSafely)
{
    writePicture("chr/cal_a.grp", 20, 10, Red);
    startAt(Now);
    game->setCalendarImage("cal_a");
    game->showCalendar();
    updateTo(Now + 500);
    // The block goes straight to restoreIndicators, without a save file between.
    std::vector<uint8_t> block(CalendarIndicator::ImageSize);
    game->calendar.writeImage(block.data());
    // NaN compares false with every number, so a plain range test can let it through; 3.0e38 is
    // close to the float limit and may overflow in further arithmetic.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 3.0e38f;
    // The sprite starts at byte 4 of the block and current.x lies 4 bytes into it, hence 8.
    std::memcpy(block.data() + 8, &nan, 4);        // current.x
    std::memcpy(block.data() + 8 + 4, &huge, 4);   // current.y
    std::memcpy(block.data() + 8 + 36, &nan, 4);   // current.alpha
    std::vector<uint8_t> navi(NaviIndicator::ImageSize);
    game->navi.writeImage(navi.data());
    game->restoreIndicators(block.data(), navi.data());
    // The damaged pose is drawn once before an update can change it. No pixel is checked: getting
    // through both steps with the calendar still visible is the result.
    drawIndicators();
    updateTo(Now + 1000);
    EXPECT_EQ(1u, game->calendar.visible);
}

}  // namespace
