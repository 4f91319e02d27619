/*
 * Checks the two indicator classes without a game: which names they accept, how their fades run,
 * and the byte layout of their saved blocks. Time is passed in as milliseconds, show or hide
 * starts a fade, and step moves it on, returning 1 while it runs and 0 once it is done. The block
 * tests write an indicator out, check fields at fixed offsets and read the block back, then do the
 * same with damaged bytes. A moved offset would make existing blocks read wrongly, so these
 * numbers are part of the format.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/screens/calendar_indicator.h"
#include "game/screens/navi_indicator.h"

namespace {

constexpr uint32_t Start = 100000;

// Copies the bytes out, so the offset needs no alignment for T. There is no bounds check: offset +
// sizeof(T) must lie within the block.
template <typename T>
T fieldAt(const std::vector<uint8_t>& block, size_t offset)
{
    T value;
    std::memcpy(&value, block.data() + offset, sizeof(T));
    return value;
}

TEST(CalendarIndicatorTest, SetImageNameRefusesEmptyDashAndTheNameHeld)
{
    CalendarIndicator calendar;
    EXPECT_EQ(1, calendar.setImageName("cal_01"));
    // The rows run in order on one calendar, so `held` depends on the rows before it; moving a row
    // changes what the next ones should expect.
    struct Case {
        const char* name;
        int result;
        const char* held;
    };
    const Case cases[] = {
        {"", 0, "cal_01"},
        {nullptr, 0, "cal_01"},
        {"-", 0, "cal_01"},
        {"cal_01", 0, "cal_01"},
        {"cal_02", 1, "cal_02"},
        // A name longer than the field is refused whole: cut, it would name another picture.
        {"a_name_that_is_far_longer_than_31_bytes", 0, "cal_02"},
        {"a_name_of_exactly_thirty_two_byt", 0, "cal_02"},
        {"a_name_of_exactly_thirty_one_by", 1, "a_name_of_exactly_thirty_one_by"},
        {"a_name_of_exactly_thirty_one_byt", 0, "a_name_of_exactly_thirty_one_by"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, calendar.setImageName(c.name)) << (c.name ? c.name : "(null)");
        EXPECT_STREQ(c.held, calendar.imageName);
    }
}

TEST(CalendarIndicatorTest, FadeInIsCompleteAfter500Milliseconds)
{
    CalendarIndicator calendar;
    calendar.x = 40;
    calendar.y = -8;
    ASSERT_EQ(1, calendar.show(Start));
    EXPECT_EQ(1u, calendar.visible);
    // show places the sprite at x and y at once, before the first step.
    EXPECT_FLOAT_EQ(40.0f, calendar.sprite.current.x);
    EXPECT_FLOAT_EQ(-8.0f, calendar.sprite.current.y);
    EXPECT_EQ(1, calendar.step(Start + 250));
    // 250 of 500 ms gives alpha 0.5; the tolerance leaves room for rounding in the sprite's steps.
    EXPECT_NEAR(0.5f, calendar.sprite.current.alpha, 0.02f);
    EXPECT_EQ(1, calendar.step(Start + 499));
    EXPECT_EQ(0, calendar.step(Start + 500));
    EXPECT_FLOAT_EQ(1.0f, calendar.sprite.current.alpha);
    EXPECT_EQ(1u, calendar.visible);
}

TEST(CalendarIndicatorTest, FadeOutEndsHidden)
{
    CalendarIndicator calendar;
    EXPECT_EQ(0, calendar.hide(Start));  // not visible yet
    calendar.show(Start);
    calendar.step(Start + 500);
    ASSERT_EQ(1, calendar.hide(Start + 1000));
    // 200 ms into the fade-out the calendar still counts as visible; the flag drops in the step
    // that completes the fade, not in hide.
    EXPECT_EQ(1, calendar.step(Start + 1200));
    EXPECT_EQ(1u, calendar.visible);
    EXPECT_EQ(0, calendar.step(Start + 1500));
    EXPECT_FLOAT_EQ(0.0f, calendar.sprite.current.alpha);
    EXPECT_EQ(0u, calendar.visible);
    EXPECT_EQ(0u, calendar.hiding);
}

TEST(CalendarIndicatorTest, ShowingDuringAFadeOutEndsVisible)
{
    CalendarIndicator calendar;
    calendar.show(Start);
    calendar.step(Start + 500);
    // This fade-out would end at Start + 1100. The show at 800 has to cancel it, or the step at
    // 1300 would finish by clearing visible. That step is also exactly 500 ms after the new show.
    calendar.hide(Start + 600);
    calendar.step(Start + 700);
    calendar.show(Start + 800);
    calendar.step(Start + 1300);
    EXPECT_EQ(1u, calendar.visible);
    EXPECT_FLOAT_EQ(1.0f, calendar.sprite.current.alpha);
}

TEST(CalendarIndicatorTest, BlockedFadesAreRefused)
{
    CalendarIndicator calendar;
    calendar.showBlocked = 1;
    EXPECT_EQ(0, calendar.show(Start));
    EXPECT_EQ(0u, calendar.visible);
    calendar.showBlocked = 0;
    calendar.hideBlocked = 1;
    // Each flag stops its own direction: with hideBlocked set, show still works and the hide after
    // it is refused.
    calendar.show(Start);
    EXPECT_EQ(0, calendar.hide(Start + 600));
    EXPECT_EQ(1u, calendar.visible);
}

TEST(NaviIndicatorTest, SetImageByLevelAndName)
{
    struct Case {
        uint32_t level;
        const char* name;
        int result;
        // The level can change even when the result is 0: "-" takes level 3 and keeps the name,
        // while a null, empty or overlong name leaves both alone. Level 0 ignores the given name
        // and clears the held one. Unlike the calendar, the navi answers 1 for the name it already
        // holds.
        uint32_t levelAfter;
        const char* nameAfter;
    };
    // Each case starts from level 2 with "navi_a".
    const Case cases[] = {
        {0, "navi_b", 1, 0, ""},
        {3, nullptr, 0, 2, "navi_a"},
        {3, "", 0, 2, "navi_a"},
        {3, "-", 0, 3, "navi_a"},
        {3, "navi_a", 1, 3, "navi_a"},
        {1, "navi_b", 1, 1, "navi_b"},
        {3, "navi_a_name_of_exactly_thirty_tw", 0, 2, "navi_a"},
        {3, "navi_a_name_of_exactly_thirty_o", 1, 3, "navi_a_name_of_exactly_thirty_o"},
    };
    for (const Case& c : cases) {
        // A fresh navi for each row, so the order of the cases doesn't matter.
        NaviIndicator navi;
        ASSERT_EQ(1, navi.setImage(2, "navi_a"));
        EXPECT_EQ(c.result, navi.setImage(c.level, c.name)) << c.level << " " << (c.name ? c.name : "(null)");
        EXPECT_EQ(c.levelAfter, navi.level);
        EXPECT_STREQ(c.nameAfter, navi.imageName);
    }
}

TEST(NaviIndicatorTest, HideNeedsNoShowButHonoursTheBlock)
{
    NaviIndicator navi;
    // The calendar refuses to hide before it was shown; the navi accepts and runs the whole fade
    // to alpha 0.
    ASSERT_EQ(1, navi.hide(Start));
    EXPECT_EQ(0, navi.step(Start + 500));
    EXPECT_FLOAT_EQ(0.0f, navi.sprite.current.alpha);
    navi.hideBlocked = 1;
    EXPECT_EQ(0, navi.hide(Start + 600));
    navi.showBlocked = 1;
    EXPECT_EQ(0, navi.show(Start + 600));
}

TEST(IndicatorBlockTest, CalendarFieldsStandAtTheirOffsets)
{
    CalendarIndicator calendar;
    calendar.setImageName("cal_07");
    calendar.x = -3;
    calendar.y = 500;
    calendar.width = 120;
    calendar.height = 60;
    calendar.textureSlot = CalendarIndicator::TextureSlot;
    calendar.show(Start);
    // Set after show, which a nonzero showBlocked would refuse. The values 7 and 9 also prove that
    // the flags are stored as they are, not reduced to 1.
    calendar.showBlocked = 7;
    calendar.hideBlocked = 9;
    // The filler exposes gaps: a byte that writeImage skipped would stay 0xEE here but 0 in the
    // second block, and the comparison at the end would fail.
    std::vector<uint8_t> block(CalendarIndicator::ImageSize, 0xEE);
    calendar.writeImage(block.data());
    EXPECT_EQ(0u, fieldAt<uint32_t>(block, 0));
    EXPECT_FLOAT_EQ(-3.0f, fieldAt<float>(block, 4 + 4));  // current.x of the sprite
    // The sprite takes bytes 4 to 3855; the name follows in 32 bytes, up to 3887.
    EXPECT_STREQ("cal_07", reinterpret_cast<const char*>(block.data() + 3856));
    EXPECT_EQ(1u, fieldAt<uint32_t>(block, 3888));
    EXPECT_EQ(0u, fieldAt<uint32_t>(block, 3892));
    EXPECT_EQ(2066u, fieldAt<uint32_t>(block, 3896));
    EXPECT_EQ(-3, fieldAt<int16_t>(block, 3900));
    EXPECT_EQ(500, fieldAt<int16_t>(block, 3902));
    EXPECT_EQ(120, fieldAt<uint16_t>(block, 3904));
    EXPECT_EQ(60, fieldAt<uint16_t>(block, 3906));
    EXPECT_EQ(1u, fieldAt<uint32_t>(block, 3908));
    EXPECT_EQ(0u, fieldAt<uint32_t>(block, 3912));
    EXPECT_EQ(7, fieldAt<uint16_t>(block, 3916));
    EXPECT_EQ(9, fieldAt<uint16_t>(block, 3918));

    CalendarIndicator back;
    // 1 means that nothing had to be mended; the calendar's own slot number is accepted.
    EXPECT_EQ(1, back.readImage(block.data()));
    std::vector<uint8_t> again(CalendarIndicator::ImageSize);
    back.writeImage(again.data());
    EXPECT_EQ(block, again);
}

TEST(IndicatorBlockTest, NaviFieldsStandAtTheirOffsets)
{
    NaviIndicator navi;
    navi.setImage(4, "navi_x");
    navi.x = 12;
    navi.y = 34;
    navi.width = 56;
    navi.height = 78;
    navi.textureSlot = NaviIndicator::TextureSlot;
    // Before showBlocked and hideBlocked are set, since a nonzero hideBlocked would refuse it. It
    // raises both animating and hiding, the two ones expected at 3904 and 3908.
    navi.hide(Start);
    navi.showBlocked = 1;
    navi.hideBlocked = 2;
    std::vector<uint8_t> block(NaviIndicator::ImageSize, 0xEE);
    navi.writeImage(block.data());
    EXPECT_EQ(0u, fieldAt<uint32_t>(block, 0));
    // The level stands where the calendar has its name, which moves the navi's name to 3860.
    EXPECT_EQ(4u, fieldAt<uint32_t>(block, 3856));
    EXPECT_STREQ("navi_x", reinterpret_cast<const char*>(block.data() + 3860));
    EXPECT_EQ(2065u, fieldAt<uint32_t>(block, 3892));
    EXPECT_EQ(12, fieldAt<int16_t>(block, 3896));
    EXPECT_EQ(34, fieldAt<int16_t>(block, 3898));
    EXPECT_EQ(56, fieldAt<uint16_t>(block, 3900));
    EXPECT_EQ(78, fieldAt<uint16_t>(block, 3902));
    EXPECT_EQ(1u, fieldAt<uint32_t>(block, 3904));
    EXPECT_EQ(1u, fieldAt<uint32_t>(block, 3908));
    EXPECT_EQ(1, fieldAt<uint16_t>(block, 3912));
    EXPECT_EQ(2, fieldAt<uint16_t>(block, 3914));

    NaviIndicator back;
    EXPECT_EQ(1, back.readImage(block.data()));
    std::vector<uint8_t> again(NaviIndicator::ImageSize);
    back.writeImage(again.data());
    EXPECT_EQ(block, again);
}

TEST(IndicatorBlockTest, DamagedBlocksAreMended)
{
    CalendarIndicator calendar;
    std::vector<uint8_t> block(CalendarIndicator::ImageSize, 0);
    // Starts from a valid block, so the three changes below are the only damage.
    calendar.writeImage(block.data());
    std::memset(block.data() + 3856, 'n', 32);  // a name without its end
    const uint32_t foreignSlot = 17;             // a slot of the scene, not the calendar's
    std::memcpy(block.data() + 3896, &foreignSlot, 4);
    const int32_t keyframes = 5000;
    // The sprite's keyframe count, at byte 3092 of the block.
    std::memcpy(block.data() + 4 + 3088, &keyframes, 4);
    // 0 reports the damage, yet the calendar is still filled in. The last name byte becomes the
    // terminator, leaving 31 characters, and the foreign slot becomes 0, so the calendar doesn't
    // hold on to a scene texture. The keyframe count drops to 0 instead of being cut to a limit.
    EXPECT_EQ(0, calendar.readImage(block.data()));
    EXPECT_EQ(31u, std::strlen(calendar.imageName));
    EXPECT_EQ(0u, calendar.textureSlot);
    EXPECT_EQ(0, calendar.sprite.keyframeCount);

    NaviIndicator navi;
    std::vector<uint8_t> naviBlock(NaviIndicator::ImageSize, 0);
    navi.writeImage(naviBlock.data());
    // The same damage at the navi's own offsets, 3860 for the name and 3892 for the slot; its
    // keyframes are left intact.
    std::memset(naviBlock.data() + 3860, 'n', 32);
    std::memcpy(naviBlock.data() + 3892, &foreignSlot, 4);
    EXPECT_EQ(0, navi.readImage(naviBlock.data()));
    EXPECT_EQ(31u, std::strlen(navi.imageName));
    EXPECT_EQ(0u, navi.textureSlot);
}

}  // namespace
