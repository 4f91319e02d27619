#include <gtest/gtest.h>

#include <limits>

#include "engine/graphics/sprite_interpolation.h"

namespace {

TEST(SpriteInterpolationTest, AngleDeltaTurnsTheWayTheModeSays)
{
    const struct {
        uint16_t mode;
        float start, end, expected;
    } cases[] = {
        {16, 350.0f, 10.0f, -340.0f},
        {16, 10.0f, 350.0f, 340.0f},
        {32, 10.0f, 350.0f, 340.0f},   // forward, no wrap needed
        {32, 350.0f, 10.0f, 20.0f},    // forward through 0
        {32, 90.0f, 90.0f, 0.0f},
        {48, 350.0f, 10.0f, -340.0f},  // backward, no wrap needed
        {48, 10.0f, 350.0f, -20.0f},   // backward through 0
        {48, 90.0f, 90.0f, 0.0f},
        {33, 10.0f, 350.0f, 123.0f},   // spins and others leave the delta alone
        {0, 10.0f, 350.0f, 123.0f},
    };
    for (const auto& c : cases) {
        float delta = 123.0f;
        EXPECT_EQ(1, angleDelta(c.mode, &delta, c.start, c.end));
        EXPECT_FLOAT_EQ(c.expected, delta) << c.mode << " " << c.start << " -> " << c.end;
    }
}

TEST(SpriteInterpolationTest, LerpClampedReachesTheEndValueExactly)
{
    const struct {
        double t;
        float expected;
        int finished;
    } cases[] = {
        {0.0, 10.0f, 0},
        {0.5, 15.0f, 0},
        {0.999, 19.99f, 0},
        {1.0, 20.5f, 1},  // the end value, not start + delta
        {7.0, 20.5f, 1},
    };
    for (const auto& c : cases) {
        float out = -1.0f;
        EXPECT_EQ(c.finished, lerpClamped(c.t, &out, 10.0f, 10.0f, 20.5f)) << c.t;
        EXPECT_FLOAT_EQ(c.expected, out) << c.t;
    }
}

TEST(SpriteInterpolationTest, LerpClampedShortCutsTowardZeroAndWrapsAtSixteenBits)
{
    const struct {
        double t;
        int32_t start, delta, end, expected;
        int finished;
    } cases[] = {
        {0.5, 100, 3, 103, 101, 0},         // 1.5 cut to 1
        {0.5, 100, -3, 97, 99, 0},          // -1.5 cut to -1, not -2
        {0.5, 0, 40000, 40000, 20000, 0},
        {0.9, 0, 40000, 40000, -29536, 0},  // 36000 taken as a 16-bit number
        {0.9, 1000, 40000, 41000, -28536, 0},
        {1.0, 0, 40000, 40000, 40000, 1},   // the end itself is not narrowed
        {-0.5, 10, 4, 14, 8, 0},
    };
    for (const auto& c : cases) {
        int32_t out = -1;
        EXPECT_EQ(c.finished, lerpClampedShort(c.t, &out, c.start, c.delta, c.end)) << c.t;
        EXPECT_EQ(c.expected, out) << c.t << " " << c.delta;
    }
}

TEST(SpriteInterpolationTest, LerpClampedShortStaysDefinedForAbsurdProgress)
{
    // Whatever a caller passes, the sum wraps instead of overflowing.
    for (double t : {-1e300, -std::numeric_limits<double>::infinity()}) {
        int32_t out = 5;
        EXPECT_EQ(0, lerpClampedShort(t, &out, INT32_MAX, 7, 0));
    }
    int32_t out = 5;
    EXPECT_EQ(0, lerpClampedShort(0.5, &out, INT32_MAX, 2, 0));
    EXPECT_EQ(INT32_MIN, out);
}

}  // namespace
