/*
 * Checks how a group hands out its ten sprites and gathers their cel changes. The group index
 * selects a low sprite (0 to 4) or a high one (5 to 9), and the enabled flag decides whether the
 * lookup, the animation and the frame name reach it. A cel change seen by animate is held as a
 * flag per sprite until a caller takes it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/sprite_group.h"

namespace {

TEST(SpriteGroupTest, SpritesAreReachedOnlyWhileEnabled)
{
    auto group = std::make_unique<SpriteGroup>();
    EXPECT_EQ(nullptr, group->sprite(0));  // all off at construction
    ASSERT_EQ(1, group->setEnabled(2, 1));
    ASSERT_EQ(1, group->setEnabled(7, 1));

    struct Case {
        int index;
        Sprite* expected;
    };
    // Index 7 becomes highSprites[2] because the high half starts at 5. Indices 0 and 5 are in
    // range but disabled.
    const Case cases[] = {
        {-1, nullptr}, {0, nullptr}, {2, &group->lowSprites[2]}, {5, nullptr},
        {7, &group->highSprites[2]}, {10, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, group->sprite(c.index)) << c.index;
    // highSprite counts within its own half, so 2 here is group index 7.
    EXPECT_EQ(&group->highSprites[2], group->highSprite(2));
    EXPECT_EQ(nullptr, group->lowSprite(7));  // low sprites are 0..4 only
    EXPECT_EQ(nullptr, group->highSprite(5));
}

TEST(SpriteGroupTest, EnabledFlagsTakeOnlyIndicesOfTheGroup)
{
    auto group = std::make_unique<SpriteGroup>();
    const int results[][2] = {{-1, 0}, {0, 1}, {9, 1}, {10, 0}};
    for (const auto& r : results)
        EXPECT_EQ(r[1], group->setEnabled(r[0], 1)) << r[0];
    // The flag is stored as given, not reduced to 1.
    group->setAllEnabled(3);
    for (uint32_t flag : group->enabled)
        EXPECT_EQ(3u, flag);
    group->setAllEnabled(0);
    EXPECT_EQ(nullptr, group->sprite(9));
}

TEST(SpriteGroupTest, AnimateMarksTheSpritesWhoseCelFrameMoved)
{
    auto group = std::make_unique<SpriteGroup>();
    group->setEnabled(1, 1);
    group->setEnabled(6, 1);
    // Sprite 1 and sprite 6 step their cels every 100 ms; sprite 3 would too, but is off.
    for (Sprite* sprite : {&group->lowSprites[1], &group->highSprites[1], &group->lowSprites[3]}) {
        sprite->setCelFrames("pic%d", 1, 3, 3, 1, 0, 100);
        sprite->startCelAnimation(0);
    }
    // Replaces sprite 6's frames with 500 ms ones, so that an update at 150 moves sprite 1 alone.
    group->highSprites[1].setCelFrames("other%d", 1, 3, 3, 1, 0, 500);
    group->highSprites[1].startCelAnimation(0);

    EXPECT_EQ(0, group->animate(50, 0));
    EXPECT_EQ(Sprite::AnimateCelChanged, group->animate(150, 0));
    // A second argument of 0 looks at the flag without clearing it.
    EXPECT_EQ(1u, group->takeFrameChanged(1, 0));
    EXPECT_EQ(0u, group->takeFrameChanged(6, 0));  // its frame lasts 500 ms
    EXPECT_EQ(0u, group->takeFrameChanged(3, 0));  // disabled: not animated
    // Read from the array because the group's own lookup gives null for a disabled sprite.
    EXPECT_STREQ("pic1", group->lowSprites[3].celFrameName());
    EXPECT_STREQ("pic2", group->celFrameName(1));
    EXPECT_EQ(nullptr, group->celFrameName(3));
    EXPECT_EQ(nullptr, group->celFrameName(10));

    // The flag stays until it is taken with clearing.
    EXPECT_EQ(1u, group->takeFrameChanged(1, 1));
    EXPECT_EQ(0u, group->takeFrameChanged(1, 0));
    EXPECT_EQ(0u, group->takeFrameChanged(-1, 1));
    EXPECT_EQ(0u, group->takeFrameChanged(10, 1));

    // Sprite 1 is due again as well, so the return value alone does not prove that sprite 6 moved;
    // its flag does.
    EXPECT_EQ(Sprite::AnimateCelChanged, group->animate(501, 0));
    EXPECT_EQ(1u, group->takeFrameChanged(6, 1));
    EXPECT_STREQ("other2", group->celFrameName(6));
}

} // namespace
