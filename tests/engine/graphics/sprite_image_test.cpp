/*
 * Checks the fixed-size block a sprite is saved to and loaded from. A sprite caught in
 * mid-animation is written out and its fields are compared at literal offsets; then the block is
 * read into a new sprite, intact or damaged, and animated further. Damage makes readImage return
 * 0, but the sprite must still be usable and keep the parts that were not hit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/sprite.h"

namespace {

typedef std::vector<uint8_t> Block;

uint32_t wordAt(const Block& block, size_t offset)
{
    // memcpy reads the word without asking the block for alignment, in the machine's own byte
    // order.
    uint32_t value;
    memcpy(&value, block.data() + offset, 4);
    return value;
}

void putWordAt(Block& block, size_t offset, uint32_t value)
{
    memcpy(block.data() + offset, &value, 4);
}

// A sprite in the middle of everything: a running segment, queued
// keyframes and a running cel animation.
std::unique_ptr<Sprite> animatedSprite()
{
    auto sprite = std::make_unique<Sprite>();
    sprite->setPosition(10.0f, 20.0f, 0.0f);
    for (float x : {110.0f, 210.0f, 310.0f}) {
        sprite->seedKeyframe();
        sprite->setKeyframePosition(AnimLinear, x, AnimOff, 0.0f, AnimOff, 0.0f);
        sprite->setKeyframeAlpha(AnimLinear, x / 1000.0f);
        sprite->setKeyframeDuration(400);
        sprite->addKeyframe();
    }
    sprite->setCelFrames("cel%02d", 1, 5, 5, 2, 9, 120);
    sprite->startCelAnimation(1000);
    sprite->setTime(1000);
    // At 1250 the first segment (1000 to 1400) is under way and two keyframes wait. One call steps
    // one cel: index 1 is due until 1240, although that time has passed already.
    sprite->animate(1250, 0);
    return sprite;
}

Block imageOf(const Sprite& sprite)
{
    // The filler makes bytes that writeImage skips stand out, such as the gap that has to be zero.
    Block block(Sprite::ImageSize, 0xEE);
    sprite.writeImage(block.data());
    return block;
}

TEST(SpriteImageTest, BlockHoldsTheFieldsAtTheirSavedOffsets)
{
    auto sprite = animatedSprite();
    Block block = imageOf(*sprite);

    EXPECT_EQ(0u, wordAt(block, 0));  // the type word carries nothing
    EXPECT_EQ(0, memcmp(block.data() + 4, &sprite->current, 128));
    EXPECT_EQ(0, memcmp(block.data() + 260, &sprite->target, 128));
    EXPECT_EQ(0, memcmp(block.data() + 388, &sprite->delta, 128));
    EXPECT_EQ(Block(12, 0), Block(block.begin() + 516, block.begin() + 528));
    // Poses take 128 bytes each, so the second keyframe starts one pose after 528.
    EXPECT_EQ(0, memcmp(block.data() + 528 + 128, &sprite->keyframes[1], 128));
    // Twenty keyframe slots of 128 bytes from 528 end at 3088. Cel frames take 36 bytes, a 4-byte
    // duration and a 32-byte name, and twenty of them from 3096 end at 3816. Loop and end are
    // saved counting from zero: loop 2 becomes 1 and end 5 becomes 4.
    const struct {
        size_t offset;
        uint32_t value;
    } words[] = {
        {3088, 2},     // keyframeCount: one of three already begun
        {3092, 0},     // keyframePending
        {3096, 120},   // first cel frame's duration
        {3816, 5},     // celLast
        {3820, 1},     // celLoopIndex
        {3824, 4},     // celEndIndex
        {3828, 8},     // the spare number minus one
        {3832, 1},     // celIndex
        {3836, 1000},  // segmentStart
        {3840, 1400},  // segmentEnd
        {3844, 1000},  // celStartTime
        {3848, 1240},  // celNextTime
    };
    for (const auto& w : words)
        EXPECT_EQ(w.value, wordAt(block, w.offset)) << w.offset;
    EXPECT_STREQ("cel01", (const char*)block.data() + 3100);
    EXPECT_STREQ("cel05", (const char*)block.data() + 3096 + 4 * 36 + 4);
}

TEST(SpriteImageTest, ReadBlockGoesOnExactlyWhereTheSavedSpriteWas)
{
    auto original = animatedSprite();
    Block block = imageOf(*original);
    auto loaded = std::make_unique<Sprite>();
    EXPECT_EQ(1, loaded->readImage(block.data()));
    // Reading and writing back gives the same block, so nothing is lost or adjusted in an intact
    // one.
    EXPECT_EQ(block, imageOf(*loaded));

    for (uint32_t now : {1300u, 1400u, 1700u, 2300u, 2600u}) {
        EXPECT_EQ(original->animate(now, 0), loaded->animate(now, 0)) << now;
        // Comparing whole images catches a difference in the queue or the timers that the visible
        // pose would not show yet.
        EXPECT_EQ(imageOf(*original), imageOf(*loaded)) << now;
    }
}

TEST(SpriteImageTest, DamagedCountsAndIndicesAreMendedNotFollowed)
{
    const struct {
        size_t offset;
        uint32_t value;
        // Which half survives: a bad queue field empties the keyframes but leaves the cels, and a
        // bad cel field does the reverse.
        int keepsQueue, keepsCels;
    } damage[] = {
        {3088, 20, 0, 1},           // keyframeCount past the queue
        {3088, 0xFFFFFFFFu, 0, 1},  // negative
        {3088, 0, 0, 1},            // with a pending flag below
        {3824, 20, 1, 0},           // celEndIndex past the frames
        {3820, 0xFFFFFFFFu, 1, 0},  // celLoopIndex negative
        {3820, 5, 1, 0},            // loop after the end
        {3832, 20, 1, 0},           // celIndex past the frames
        {3832, 0x80000000u, 1, 0},
    };
    for (const auto& d : damage) {
        SCOPED_TRACE(testing::Message() << d.offset << " = " << d.value);
        Block block = imageOf(*animatedSprite());
        // Set in each case, so that a count of 0 contradicts the flag. On its own, with two
        // keyframes queued, it is valid.
        putWordAt(block, 3092, 1);  // a commit waiting to begin
        putWordAt(block, d.offset, d.value);
        auto loaded = std::make_unique<Sprite>();
        EXPECT_EQ(0, loaded->readImage(block.data()));
        EXPECT_EQ(d.keepsQueue ? 2 : 0, loaded->keyframeCount);
        EXPECT_EQ(d.keepsCels ? 5 : 0, loaded->celLast);
        // The index has to be in range even when the cels were dropped, because celFrameName is
        // still called below.
        EXPECT_GE(loaded->celIndex, 0);
        EXPECT_LT(loaded->celIndex, Sprite::MaxCelFrames);

        // Whatever was mended, it animates and names its frame safely.
        SpriteState latest;
        for (uint32_t now = 1300; now < 4000; now += 97) {
            loaded->animate(now, 0);
            loaded->latestState(&latest);
            ASSERT_LT(strlen(loaded->celFrameName()), 32u);
        }
        // A mended queue must take new keyframes; a count left at its limit would refuse this one.
        loaded->seedKeyframe();
        EXPECT_EQ(1, loaded->addKeyframe());
    }
}

TEST(SpriteImageTest, CelNamesWithoutAnEndAreCut)
{
    Block block = imageOf(*animatedSprite());
    // Fills the 32-byte name field with no terminator. Reading keeps 31 characters to make room
    // for one, and the next frame stays as it was.
    memset(block.data() + 3100, 'A', 32);
    auto loaded = std::make_unique<Sprite>();
    EXPECT_EQ(0, loaded->readImage(block.data()));
    EXPECT_EQ(std::string(31, 'A'), loaded->celFrames[0].name);
    EXPECT_STREQ("cel02", loaded->celFrames[1].name);
}

}  // namespace
