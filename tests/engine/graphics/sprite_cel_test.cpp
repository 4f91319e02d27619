/*
 * Checks cel animation in Sprite: naming the frames, stepping through them and looping.
 * setCelFrames writes the names and turns the end and loop frames into indices, startCelAnimation
 * sets the time base, and animate then moves on by at most one frame per call. End and loop frames
 * count from 1, the indices from 0.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/sprite.h"

namespace {

TEST(SpriteCelTest, FramesLoopFromTheLoopFrameAfterTheEndFrame)
{
    auto sprite = std::make_unique<Sprite>();
    sprite->setCelFrames("face%02d", 1, 4, 4, 2, 0, 100);
    sprite->startCelAnimation(0);
    EXPECT_STREQ("face01", sprite->celFrameName());

    EXPECT_EQ(0, sprite->animate(100, 0));  // not yet past the deadline
    // End frame 4 and loop frame 2 become indices 3 and 1, so index 0 is not shown again. A change
    // needs a time past the deadline: 101 passes 100, while 151 is still short of 200.
    const int expected[] = {1, 2, 3, 1, 2, 3, 1};
    for (int i = 0; i < 7; ++i) {
        uint32_t now = 101 + 100 * (uint32_t)i;
        EXPECT_EQ(Sprite::AnimateCelChanged, sprite->animate(now, 0)) << now;
        EXPECT_EQ(expected[i], sprite->celIndex) << now;
        EXPECT_EQ(0, sprite->animate(now + 50, 0)) << now;
    }
    EXPECT_STREQ("face02", sprite->celFrameName());
}

TEST(SpriteCelTest, LateFramesCatchUpOneFramePerCall)
{
    auto sprite = std::make_unique<Sprite>();
    sprite->setCelFrames("f%d", 0, 9, 10, 1, 0, 100);
    sprite->startCelAnimation(1000);
    // Deadlines 1100, 1200, 1300 and 1400 have passed at 1450, so four calls change the frame and
    // a fifth finds 1500 still ahead.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(Sprite::AnimateCelChanged, sprite->animate(1450, 0));
        EXPECT_EQ(i, sprite->celIndex);
    }
    EXPECT_EQ(1500u, sprite->celNextTime);  // deadlines counted from the start, not from now
    EXPECT_EQ(0, sprite->animate(1450, 0));
}

TEST(SpriteCelTest, CelChangeTakesPrecedenceOverABusyResult)
{
    auto sprite = std::make_unique<Sprite>();
    sprite->setCelFrames("f%d", 1, 2, 2, 1, 0, 10);
    sprite->startCelAnimation(0);
    sprite->seedKeyframe();
    sprite->setKeyframeAlpha(AnimLinear, 0.0f);
    sprite->setKeyframeDuration(100);
    sprite->addKeyframe();
    sprite->setTime(1);
    // At 11 the cel deadline of 10 has passed while the 100 ms fade is still running, and only one
    // result can be returned. At 12 the next cel is not due, so the fade's result shows.
    EXPECT_EQ(Sprite::AnimateCelChanged, sprite->animate(11, 0));
    EXPECT_EQ(Sprite::AnimateBusy, sprite->animate(12, 0));
}

TEST(SpriteCelTest, SetCelFramesNamesAndLimitsTheFrames)
{
    // A pattern may hold at most one plain integer conversion, and %% does not count as one. A
    // refused pattern or an empty range leaves celLast at 0 and the old names in place. Names are
    // cut to 31 characters plus the terminator, which drops the _1 of the long one.
    const struct {
        const char* pattern;
        int32_t first, last;
        int32_t celLast;
        std::vector<std::string> names;  // of frames 0, 1, ...
    } cases[] = {
        {"ev%03d", 7, 9, 9, {"ev007", "ev008", "ev009", "old3"}},
        {"x%d", 0, 0, 0, {"x0", "old1"}},  // written, but a last number of 0 means off
        {"plain", 1, 2, 2, {"plain", "plain", "old2"}},
        {"%x_%X_%o", 255, 255, 0, {"old0"}},  // two conversions: refused
        {"%x", 255, 256, 256, {"ff", "100"}},
        {"%ld-%hd", 5, 5, 0, {"old0"}},
        {"%ld", -5, -4, -4, {"-5", "-4"}},
        {"100%%_%+3d", 7, 7, 7, {"100%_ +7"}},
        {"%s", 1, 2, 0, {"old0", "old1"}},
        {"%n", 1, 2, 0, {"old0"}},
        {"%*d", 1, 2, 0, {"old0"}},
        {"%100d", 1, 2, 0, {"old0"}},
        {"%1$d", 1, 2, 0, {"old0"}},
        {"%", 1, 2, 0, {"old0"}},
        {"%lld", 1, 2, 0, {"old0"}},
        {"%c", 65, 65, 0, {"old0"}},
        {"f%d", 5, 4, 0, {"old0"}},  // no numbers at all
        {"f%d", 1, 30, 30, {"f1", "f2"}},
        {"a_very_long_picture_name_prefix_%d", 1, 1, 1, {"a_very_long_picture_name_prefix"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " " << c.first << ".." << c.last);
        auto sprite = std::make_unique<Sprite>();
        for (int k = 0; k < Sprite::MaxCelFrames; ++k)
            snprintf(sprite->celFrames[k].name, 32, "old%d", k);
        sprite->setCelFrames(c.pattern, c.first, c.last, 1, 1, 0, 50);
        EXPECT_EQ(c.celLast, sprite->celLast);
        for (size_t k = 0; k < c.names.size(); ++k)
            EXPECT_EQ(c.names[k], sprite->celFrames[k].name) << k;
    }

    // The range 1 to 30 has more numbers than the list has entries: the last entry is f20, and end
    // frame 30 falls back to index 19.
    auto sprite = std::make_unique<Sprite>();
    sprite->setCelFrames("f%d", 1, 30, 30, 1, 0, 50);
    EXPECT_STREQ("f20", sprite->celFrames[19].name);
    EXPECT_EQ(19, sprite->celEndIndex);
}

TEST(SpriteCelTest, EndAndLoopFramesOutsideTheWrittenFramesFallBackToTheWholeList)
{
    // An end frame outside 1 to 4 becomes index 3. A loop frame outside them or past the end frame
    // becomes index 0, as in {2, 3}, where index 2 would lie beyond the end at 1. INT32_MIN has to
    // be caught before 1 is subtracted, as that would overflow.
    const struct {
        int32_t endFrame, loopFrame;
        int32_t endIndex, loopIndex;
    } cases[] = {
        {4, 2, 3, 1}, {3, 3, 2, 2}, {0, 2, 3, 1}, {5, 2, 3, 1}, {-1, 0, 3, 0},
        {4, 0, 3, 0}, {2, 3, 1, 0}, {4, 25, 3, 0}, {INT32_MIN, INT32_MIN, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.endFrame << ", " << c.loopFrame);
        auto sprite = std::make_unique<Sprite>();
        sprite->setCelFrames("f%d", 1, 4, c.endFrame, c.loopFrame, 0, 10);
        EXPECT_EQ(c.endIndex, sprite->celEndIndex);
        EXPECT_EQ(c.loopIndex, sprite->celLoopIndex);
        sprite->startCelAnimation(0);
        for (uint32_t now = 11; now < 400; now += 10) {
            sprite->animate(now, 0);
            ASSERT_GE(sprite->celIndex, 0);
            ASSERT_LE(sprite->celIndex, c.endIndex);
        }
    }
}

TEST(SpriteCelTest, NoCelAnimationNeverReportsAChange)
{
    auto sprite = std::make_unique<Sprite>();
    // With a last number of 0 the cels are off, so even times far past the 10 ms interval change
    // nothing.
    sprite->setCelFrames("f%d", 0, 0, 1, 1, 0, 10);
    sprite->startCelAnimation(0);
    for (uint32_t now : {0u, 11u, 1000u})
        EXPECT_EQ(0, sprite->animate(now, 0));
    EXPECT_EQ(0, sprite->celIndex);
}

}  // namespace
