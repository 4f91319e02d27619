/*
 * Drives the flash and shake effects through chosen times and checks the sprite poses they
 * produce. A setup call fixes the start time and lengths; update then moves the running effects to
 * the time it is given and returns 1 on a call in which one ends. Times are arguments, so no test
 * here sets a clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "engine/graphics/screen_effects.h"
#include "host/win32/crt.h"

namespace {

const uint32_t T = 50000;

std::unique_ptr<ScreenEffects> newEffects()
{
    return std::make_unique<ScreenEffects>();
}

TEST(ScreenEffectsTest, FlashRisesHoldsAndFadesOut)
{
    auto effects = newEffects();
    ASSERT_EQ(1, effects->setupFlash(1, 80, 60, T, 100, 200, 300));
    EXPECT_EQ(1u, effects->flashActive);
    EXPECT_EQ(1, effects->flashKind);
    const int32_t* rect = effects->flashSprite.current.sourceRect;
    EXPECT_EQ(80, rect[2]);
    EXPECT_EQ(60, rect[3]);
    // Lengths 100, 200 and 300 put the segment borders at 100, 300 and 600. At 450 half of the
    // fade is done, so alpha is 0.8 * 0.5 = 0.4.
    const struct {
        uint32_t at;
        float alpha;
        int ended;
    } steps[] = {{0, 1.0f, 0}, {50, 0.9f, 0}, {100, 0.8f, 0}, {300, 0.8f, 0}, {450, 0.4f, 0}, {600, 0.0f, 1}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        EXPECT_EQ(s.ended, effects->update(T + s.at, 0));
        EXPECT_NEAR(s.alpha, effects->flashSprite.current.alpha, 1e-5f);
    }
    EXPECT_EQ(0u, effects->flashActive);
    EXPECT_EQ(0, effects->update(T + 700, 0));
}

TEST(ScreenEffectsTest, ShakeSwingsAlongItsDirectionAndBack)
{
    // Directions 1 to 16 go clockwise from straight up in steps of 22.5 degrees with a reach of
    // 32. Direction 3 is 45 degrees, so x = 22.6 and y = -22.6; 99 stays at rest yet still runs
    // its full time.
    const float d = 32.0f * std::sqrt(0.5f);
    const struct {
        int direction;
        float x, y;  // at the first peak
    } cases[] = {{1, 0, -32}, {3, d, -d}, {5, 32, 0}, {9, 0, 32}, {13, -32, 0}, {16, -12.246f, -29.564f},
                 {99, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        auto effects = newEffects();
        ASSERT_EQ(1, effects->setupShake(c.direction, 3, 80, 60, T));  // three swings, 300 ms
        const SpriteState& pose = effects->shakeSprite.current;
        // One swing takes 100 ms with its peak in the middle, and the next goes the opposite way,
        // hence -1 at 150.
        const struct {
            uint32_t at;
            float share;
        } steps[] = {{0, 0}, {50, 1}, {100, 0}, {150, -1}, {250, 1}};
        for (const auto& s : steps) {
            SCOPED_TRACE(s.at);
            EXPECT_EQ(0, effects->update(T + s.at, 0));
            EXPECT_NEAR(c.x * s.share, pose.x, 1e-3f);
            EXPECT_NEAR(c.y * s.share, pose.y, 1e-3f);
        }
        EXPECT_EQ(80, pose.sourceRect[2]);
        EXPECT_EQ(1, effects->update(T + 300, 0));
        EXPECT_EQ(0u, effects->shakeActive);
    }
}

TEST(ScreenEffectsTest, DirectionZeroPicksOneOfTheSixteenAtRandom)
{
    std::set<long> angles;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        crtSrand(seed);
        auto effects = newEffects();
        effects->setupShake(0, 1, 80, 60, T);
        effects->update(T, 0);
        effects->update(T + 50, 0);
        const float x = effects->shakeSprite.current.x;
        const float y = effects->shakeSprite.current.y;
        EXPECT_NEAR(32.0f, std::hypot(x, y), 1e-3f);
        // These arguments measure the angle clockwise from up. Adding 16 before the remainder
        // brings negative steps into 0 to 15, so -1 becomes 15.
        const double steps = std::atan2(x, -y) * 180.0 / 3.141592653589793 / 22.5;
        EXPECT_NEAR(std::round(steps), steps, 1e-3);
        angles.insert(std::lround(steps + 16) % 16);
    }
    EXPECT_GT(angles.size(), 4u);
}

TEST(ScreenEffectsTest, FinishingJumpsBothEffectsToTheirEnd)
{
    auto effects = newEffects();
    effects->setupFlash(0, 80, 60, T, 100, 200, 300);
    effects->setupShake(5, 10, 80, 60, T);
    EXPECT_EQ(0, effects->update(T, 0));
    // The shake ends at once; the flash is at its end pose and ends once its
    // last segment has begun.
    EXPECT_EQ(1, effects->update(T + 10, 1));
    EXPECT_EQ(0u, effects->shakeActive);
    EXPECT_FLOAT_EQ(0.0f, effects->flashSprite.current.alpha);
    EXPECT_EQ(1, effects->update(T + 300, 1));
    EXPECT_EQ(0u, effects->flashActive);
}

TEST(ScreenEffectsTest, StartingAgainRestarts)
{
    auto effects = newEffects();
    effects->setupFlash(0, 80, 60, T, 100, 200, 300);
    effects->update(T, 0);
    effects->update(T + 450, 0);
    // The old run would show alpha 0.4 here and end at T + 600. The new one starts from 1 and ends
    // 300 ms later, at T + 750.
    effects->setupFlash(0, 80, 60, T + 450, 100, 100, 100);
    EXPECT_EQ(0, effects->update(T + 450, 0));
    EXPECT_FLOAT_EQ(1.0f, effects->flashSprite.current.alpha);
    EXPECT_EQ(1, effects->update(T + 750, 0));
}

}  // namespace
