/*
 * Runs sprites through their timeline by calling animate at chosen times and comparing the pose
 * and the busy result. The usual order is to seed and fill a keyframe, commit it, call setTime for
 * the start and then animate; a second argument of 1 finishes everything at once. The tests cover
 * timed channels that interpolate over a segment, modes that step once per update whatever the
 * time, and modes that hold. The result is 1 while a segment or a busy mode runs, and 0 once the
 * sprite is at rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/graphics/sprite.h"

namespace {

// Sprites are large; tests keep them on the heap as the game does.
std::unique_ptr<Sprite> newSprite()
{
    return std::make_unique<Sprite>();
}

// One committed keyframe moving x linearly to `x` over `duration`.
void addMoveX(Sprite& sprite, float x, uint32_t duration)
{
    // Seeding has to come first, because it overwrites the slot that the setters then edit.
    sprite.seedKeyframe();
    sprite.setKeyframePosition(AnimLinear, x, AnimOff, 0.0f, AnimOff, 0.0f);
    sprite.setKeyframeDuration(duration);
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(1, sprite.addKeyframe());
}

TEST(SpriteTimelineTest, LinearChannelsRunFromStartToTargetOverTheSegment)
{
    auto sprite = newSprite();
    sprite->setPosition(0.0f, 40.0f, 0.0f);
    sprite->seedKeyframe();
    // z has its mode off, so the 9 is ignored and z stays 0.
    sprite->setKeyframePosition(AnimLinear, 100.0f, AnimLinear, 0.0f, AnimOff, 9.0f);
    sprite->setKeyframeScale(AnimLinear, 2.0f, AnimLinear, 3.0f, AnimOff, 1.0f);
    sprite->setKeyframeAlpha(AnimLinear, 0.0f);
    sprite->setKeyframeDuration(500);
    ASSERT_EQ(1, sprite->addKeyframe());
    // The segment counts from this time, whenever the first animate comes.
    sprite->setTime(1000);

    const struct {
        uint32_t now;
        float share;
        int result;
    } steps[] = {{1000, 0.0f, 1}, {1250, 0.5f, 1}, {1500, 1.0f, 0}};
    // Halfway, at 1250, x is 50, y is 20, scaleX 1.5 and alpha 0.5. At 1500 the call that reaches
    // the end already returns 0.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.now);
        EXPECT_EQ(s.result, sprite->animate(s.now, 0));
        const SpriteState& c = sprite->current;
        EXPECT_FLOAT_EQ(100.0f * s.share, c.x);
        EXPECT_FLOAT_EQ(40.0f - 40.0f * s.share, c.y);
        EXPECT_FLOAT_EQ(0.0f, c.z);  // never animated
        EXPECT_FLOAT_EQ(1.0f + s.share, c.scaleX);
        EXPECT_FLOAT_EQ(1.0f + 2.0f * s.share, c.scaleY);
        EXPECT_FLOAT_EQ(1.0f - s.share, c.alpha);
    }
    const SpriteState& c = sprite->current;
    // A finished channel switches its own mode off, which lets the next call report rest.
    EXPECT_EQ(0, c.positionMode[0] | c.positionMode[1] | c.scaleMode[0] | c.scaleMode[1] | c.alphaMode);
    EXPECT_EQ(0, sprite->animate(2000, 0));
}

TEST(SpriteTimelineTest, FinishAllAppliesEveryQueuedKeyframeAtOnce)
{
    auto single = newSprite();
    addMoveX(*single, 100.0f, 500);
    single->setTime(1000);
    // The time is still the start of the segment, so it is the flag that brings the end forward.
    EXPECT_EQ(0, single->animate(1000, 1));
    EXPECT_FLOAT_EQ(100.0f, single->current.x);
    EXPECT_EQ(0, single->current.positionMode[0]);

    auto chain = newSprite();
    addMoveX(*chain, 100.0f, 500);
    // This keyframe changes alpha alone. Its x of 100 comes from the seed, so the end pose holds
    // both changes.
    chain->seedKeyframe();
    chain->setKeyframeAlpha(AnimLinear, 0.25f);
    chain->setKeyframeDuration(300);
    chain->addKeyframe();
    chain->setTime(1000);
    chain->animate(1000, 1);
    EXPECT_FLOAT_EQ(100.0f, chain->current.x);
    EXPECT_FLOAT_EQ(0.25f, chain->current.alpha);
    EXPECT_EQ(0, chain->keyframeCount);
    EXPECT_EQ(0, chain->current.positionMode[0] | chain->current.alphaMode);
}

TEST(SpriteTimelineTest, KeyframeChainRunsSegmentAfterSegment)
{
    auto sprite = newSprite();
    addMoveX(*sprite, 100.0f, 100);
    addMoveX(*sprite, 300.0f, 200);
    addMoveX(*sprite, 0.0f, 400);
    sprite->setTime(1000);

    // A segment starts where the one before it ended: 1000 to 1100, 1100 to 1300, 1300 to 1700. At
    // 1100 the first is done but the result stays 1 because more is queued. At 1101 x is 100 + 200
    // / 200 = 101, and at 1400 it is 300 - 300 * 100 / 400 = 225.
    const struct {
        uint32_t now;
        float x;
        int result;
    } steps[] = {
        {1000, 0.0f, 1},   {1050, 50.0f, 1},  {1100, 100.0f, 1},  // first segment ends
        {1101, 101.0f, 1}, {1200, 200.0f, 1}, {1300, 300.0f, 1},  // second
        {1400, 225.0f, 1}, {1700, 0.0f, 0},   {1800, 0.0f, 0},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(s.result, sprite->animate(s.now, 0)) << s.now;
        EXPECT_FLOAT_EQ(s.x, sprite->current.x) << s.now;
    }
    EXPECT_EQ(1700u, sprite->segmentEnd);
}

// A segment of no length has no share to compute; the first update has to land on the target and
// clear the mode.
TEST(SpriteTimelineTest, ZeroDurationFinishesOnTheFirstUpdate)
{
    auto sprite = newSprite();
    addMoveX(*sprite, 80.0f, 0);
    sprite->setTime(5000);
    EXPECT_EQ(0, sprite->animate(5000, 0));
    EXPECT_FLOAT_EQ(80.0f, sprite->current.x);
    EXPECT_EQ(0, sprite->current.positionMode[0]);
}

// The duration that the target still holds from the previous animation
// neither delays nor shortens the next one: it runs from setTime over its own
// duration.
TEST(SpriteTimelineTest, ANewAnimationRunsFromItsStartOverItsOwnDuration)
{
    // Expected times follow from the new duration alone: with 500 left over and 1000 asked for,
    // the halfway point is 10500. In the last case the first update comes 100 ms late and x is
    // already 125, so the start is setTime and not the first update.
    const struct {
        uint32_t carried, duration;
        struct {
            uint32_t now;
            float x;
            int result;
        } steps[3];
    } cases[] = {
        {500, 500, {{10000, 100.0f, 1}, {10250, 150.0f, 1}, {10500, 200.0f, 0}}},
        {500, 1000, {{10000, 100.0f, 1}, {10500, 150.0f, 1}, {11000, 200.0f, 0}}},
        {1000, 500, {{10000, 100.0f, 1}, {10400, 180.0f, 1}, {10500, 200.0f, 0}}},
        {0, 400, {{10100, 125.0f, 1}, {10200, 150.0f, 1}, {10400, 200.0f, 0}}},
    };
    for (const auto& c : cases) {
        // Packs both durations into one number: 500 and 1000 read as 5001000.
        SCOPED_TRACE(c.carried * 10000 + c.duration);
        auto sprite = newSprite();
        addMoveX(*sprite, 100.0f, c.carried);
        sprite->setTime(1000);
        // Finishing at once leaves the target with the carried duration, the leftover this test is
        // about.
        sprite->animate(1000, 1);
        ASSERT_FLOAT_EQ(100.0f, sprite->current.x);

        addMoveX(*sprite, 200.0f, c.duration);
        sprite->setTime(10000);
        for (const auto& s : c.steps) {
            EXPECT_EQ(s.result, sprite->animate(s.now, 0)) << s.now;
            EXPECT_FLOAT_EQ(s.x, sprite->current.x) << s.now;
        }
    }
}

TEST(SpriteTimelineTest, TimeBeforeTheStartHoldsTheStartPose)
{
    auto sprite = newSprite();
    addMoveX(*sprite, 100.0f, 500);
    sprite->setTime(1000);
    EXPECT_EQ(1, sprite->animate(1250, 0));
    EXPECT_FLOAT_EQ(50.0f, sprite->current.x);

    // The clock steps back: the channel follows it and does not run ahead.
    EXPECT_EQ(1, sprite->animate(1100, 0));
    EXPECT_FLOAT_EQ(20.0f, sprite->current.x);
    // Now the clock is before the start. Taken as unsigned, 900 - 1000 would be a huge elapsed
    // time and end the segment; the start pose is expected instead, and the result stays busy.
    EXPECT_EQ(1, sprite->animate(900, 0));
    EXPECT_FLOAT_EQ(0.0f, sprite->current.x);
    // The channel is still on, so it can finish when the clock catches up.
    EXPECT_EQ(AnimLinear, sprite->current.positionMode[0]);
    EXPECT_EQ(0, sprite->animate(1500, 0));
    EXPECT_FLOAT_EQ(100.0f, sprite->current.x);
}

TEST(SpriteTimelineTest, SegmentAcrossTheClockWrapRunsNormally)
{
    auto sprite = newSprite();
    addMoveX(*sprite, 100.0f, 512);
    // The end is 0xFFFFFF00 + 512, which wraps to 0x100 and is smaller than the start. Comparing
    // the raw times would end the segment at once; the differences still work: at time 0, 256 of
    // 512 ms have passed and x is 50.
    sprite->setTime(0xFFFFFF00u);
    const struct {
        uint32_t now;
        float x;
        int result;
    } steps[] = {{0xFFFFFF00u, 0.0f, 1}, {0xFFFFFF80u, 25.0f, 1}, {0u, 50.0f, 1}, {0x80u, 75.0f, 1}, {0x100u, 100.0f, 0}};
    for (const auto& s : steps) {
        EXPECT_EQ(s.result, sprite->animate(s.now, 0)) << s.now;
        EXPECT_FLOAT_EQ(s.x, sprite->current.x) << s.now;
    }
}

TEST(SpriteTimelineTest, CommittingDuringAnAnimationJumpsToItsTargetAndGoesOn)
{
    auto sprite = newSprite();
    addMoveX(*sprite, 100.0f, 1000);
    sprite->setTime(1000);
    sprite->animate(1500, 0);
    ASSERT_FLOAT_EQ(50.0f, sprite->current.x);

    // Commits while the first segment still has 500 ms to run.
    addMoveX(*sprite, 200.0f, 500);
    EXPECT_EQ(1, sprite->animate(1600, 0));
    EXPECT_FLOAT_EQ(100.0f, sprite->current.x);  // the cut segment's target
    // The new segment starts at the old end, 2000, not at the commit or at the update at 1600:
    // 2250 is halfway to 2500. Until 2000 the sprite waits at 100.
    EXPECT_EQ(1, sprite->animate(2250, 0));
    EXPECT_FLOAT_EQ(150.0f, sprite->current.x);
    EXPECT_EQ(0, sprite->animate(2500, 0));
    EXPECT_FLOAT_EQ(200.0f, sprite->current.x);
}

TEST(SpriteTimelineTest, SegmentWithoutChannelsIsBusyUntilItEnds)
{
    auto sprite = newSprite();
    sprite->seedKeyframe();
    sprite->setKeyframeDuration(300);
    sprite->addKeyframe();
    sprite->setTime(100);
    // No channel is on, so only the time keeps the result at 1: up to 399, and no longer at 100 +
    // 300.
    EXPECT_EQ(1, sprite->animate(100, 0));
    EXPECT_EQ(1, sprite->animate(399, 0));
    EXPECT_EQ(0, sprite->animate(400, 0));
}

TEST(SpriteTimelineTest, PositionStepStopsAtTheLimits)
{
    const struct {
        float from, step;
        float expected[2];
    } cases[] = {
        {2830.0f, 10.0f, {2840.0f, 2848.0f}},
        {-2030.0f, -10.0f, {-2040.0f, -2048.0f}},
    };
    for (const auto& c : cases) {
        auto sprite = newSprite();
        sprite->setPosition(c.from, 0.0f, 0.0f);
        sprite->seedKeyframe();
        // In this mode the value is the step added per update, not a target. No duration is set;
        // the mode itself keeps the sprite busy.
        sprite->setKeyframePosition(AnimPositionStep, c.step, AnimOff, 0.0f, AnimOff, 0.0f);
        sprite->addKeyframe();
        sprite->setTime(10);
        EXPECT_EQ(1, sprite->animate(10, 0));
        EXPECT_FLOAT_EQ(c.expected[0], sprite->current.x);
        // The second step would reach 2850, or -2050 on the other side. It is cut to the limit,
        // the mode goes off and the result is 0.
        EXPECT_EQ(0, sprite->animate(11, 0));
        EXPECT_FLOAT_EQ(c.expected[1], sprite->current.x);
        EXPECT_EQ(0, sprite->current.positionMode[0]);
    }
}

TEST(SpriteTimelineTest, PositionHoldStaysBusy)
{
    auto sprite = newSprite();
    sprite->setPosition(7.0f, 0.0f, 0.0f);
    // No keyframe and no setTime: the mode alone keeps the sprite busy, at whatever time.
    sprite->setPositionModes(AnimPositionHold, AnimOff, AnimOff);
    EXPECT_EQ(1, sprite->animate(100000, 0));
    EXPECT_FLOAT_EQ(7.0f, sprite->current.x);
}

TEST(SpriteTimelineTest, WaveFollowsTheInterpolatedPhaseAndKeepsItsLastValue)
{
    for (uint16_t mode : {AnimWaveSine, AnimWaveCosine}) {
        SCOPED_TRACE(mode);
        auto sprite = newSprite();
        sprite->setPosition(10.0f, 0.0f, 0.0f);
        sprite->seedKeyframe();
        // The 110 is the value at the crest, so the amplitude is 110 - 10 = 100 around the start
        // value. The phase runs from 0 to 180 degrees.
        sprite->setKeyframePositionWave(mode, 110.0f, 180.0f, AnimOff, 0.0f, 0.0f, AnimOff, 0.0f, 0.0f);
        sprite->setKeyframeDuration(1000);
        sprite->addKeyframe();
        sprite->setTime(1000);
        for (uint32_t now : {1000u, 1250u, 1500u}) {
            EXPECT_EQ(1, sprite->animate(now, 0));
            // 180 degrees over 1000 ms is 0.18 per ms. At 1250 the phase is 45 and x is about 80.7
            // for sine and cosine alike; at 1500 sine gives 110 and cosine 10.
            double phase = (now - 1000) * 0.18;
            double wave = mode == AnimWaveSine ? std::sin(phase * std::numbers::pi / 180.0)
                                             : std::cos(phase * std::numbers::pi / 180.0);
            EXPECT_NEAR(10.0 + 100.0 * wave, sprite->current.x, 1e-3) << now;
            EXPECT_FLOAT_EQ((float)phase, sprite->current.wavePhase[0]) << now;
        }
        float last = sprite->current.x;
        EXPECT_EQ(0, sprite->animate(2000, 0));
        // At the end the phase reaches 180, but x is not computed from it and stays at the value
        // of the last busy update.
        EXPECT_FLOAT_EQ(last, sprite->current.x);
        EXPECT_FLOAT_EQ(180.0f, sprite->current.wavePhase[0]);
        EXPECT_EQ(0, sprite->current.positionMode[0]);
    }
}

TEST(SpriteTimelineTest, TurnsTakeTheirDirectionAndEndNormalised)
{
    // The middle values show the direction: forward from 350 to 10 covers 20 degrees and passes
    // 360, while backward covers 340 and passes 180. During the turn the angle may stand at 360;
    // the end is brought into range, 420 becoming 60.
    const struct {
        uint16_t mode;
        float from, to, middle, end;
    } cases[] = {
        {AnimTurnForward, 350.0f, 10.0f, 360.0f, 10.0f},    // forward through 0 by 20
        {AnimTurnBackward, 10.0f, 350.0f, 0.0f, 350.0f},    // backward through 0 by 20
        {AnimTurnBackward, 350.0f, 10.0f, 180.0f, 10.0f},   // backward by 340
        {AnimLinear, 350.0f, 10.0f, 180.0f, 10.0f},
        {AnimTurnForward, 300.0f, 420.0f, 360.0f, 60.0f},   // an end past 360 is normalised
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << ": " << c.from << " -> " << c.to);
        auto sprite = newSprite();
        sprite->setRotation(0.0f, 0.0f, c.from);
        sprite->seedKeyframe();
        sprite->setKeyframeRotation(AnimOff, 0.0f, AnimOff, 0.0f, c.mode, c.to);
        sprite->setKeyframeDuration(100);
        sprite->addKeyframe();
        sprite->setTime(100);
        EXPECT_EQ(1, sprite->animate(150, 0));
        EXPECT_FLOAT_EQ(c.middle, sprite->current.angleZ);
        EXPECT_EQ(0, sprite->animate(200, 0));
        EXPECT_FLOAT_EQ(c.end, sprite->current.angleZ);
        EXPECT_EQ(0, sprite->current.rotationMode[2]);
    }
}

// A spin around x with the given step, begun at time 10.
std::unique_ptr<Sprite> spinning(uint16_t mode, float from, float step)
{
    auto sprite = newSprite();
    sprite->setRotation(from, 0.0f, 0.0f);
    sprite->seedKeyframe();
    // For a spin the value is the step per update. No duration is set, so the segment itself is
    // over at the first update while the spin goes on.
    sprite->setKeyframeRotation(mode, step, AnimOff, 0.0f, AnimOff, 0.0f);
    sprite->addKeyframe();
    sprite->setTime(10);
    return sprite;
}

TEST(SpriteTimelineTest, SpinsRunForeverWithoutKeepingTheSpriteBusy)
{
    // Angles wrap at 360: 300 + 100 gives 40, and 50 - 100 gives 310.
    const struct {
        uint16_t mode;
        float from, step;
        float expected[3];
    } cases[] = {
        {AnimSpinForward, 300.0f, 100.0f, {40.0f, 140.0f, 240.0f}},
        {AnimSpinBackward, 50.0f, 100.0f, {310.0f, 210.0f, 110.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto sprite = spinning(c.mode, c.from, c.step);
        for (int i = 0; i < 3; ++i) {
            // The result is 0 although the angle moves, so code that waits for a sprite to come to
            // rest is not held up by a spin.
            EXPECT_EQ(0, sprite->animate(10 + i, 0));
            EXPECT_FLOAT_EQ(c.expected[i], sprite->current.angleX) << i;
        }
        EXPECT_EQ(c.mode, sprite->current.rotationMode[0]);
    }
}

TEST(SpriteTimelineTest, AbsurdSpinStepsKeepTheAngleInRange)
{
    for (float step : {1e30f, -3e9f, INFINITY, NAN}) {
        auto sprite = spinning(AnimSpinForward, 0.0f, step);
        for (uint32_t now = 10; now < 13; ++now) {
            sprite->animate(now, 0);
            // A NaN angle fails both comparisons, so these also demand a real number. The upper
            // limit of 360 itself is allowed.
            EXPECT_GE(sprite->current.angleX, 0.0f) << step;
            EXPECT_LE(sprite->current.angleX, 360.0f) << step;
        }
    }
}

TEST(SpriteTimelineTest, AlphaPulsesTurnAtTheEndsAndRestoreTheirStep)
{
    // The step is added per update until the alpha reaches one end, then applied the other way.
    // Arriving back at the starting value still counts as busy; the extra update that repeats the
    // value ends the pulse. Falling first takes a negative step.
    const struct {
        uint16_t mode;
        float from, step;
        std::vector<float> values;
    } cases[] = {
        {AnimAlphaRiseFall, 0.0f, 0.25f, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f}},
        {AnimAlphaFallRise, 1.0f, -0.5f, {0.5f, 0.0f, 0.5f, 1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto sprite = newSprite();
        sprite->setAlpha(c.from);
        sprite->seedKeyframe();
        sprite->setKeyframeAlpha(c.mode, c.step);
        sprite->addKeyframe();
        sprite->setTime(10);
        for (size_t i = 0; i < c.values.size(); ++i) {
            int last = i + 1 == c.values.size();
            EXPECT_EQ(last ? 0 : 1, sprite->animate(10 + (uint32_t)i, 0)) << i;
            EXPECT_FLOAT_EQ(c.values[i], sprite->current.alpha) << i;
        }
        EXPECT_EQ(0, sprite->current.alphaMode);
        // In these modes target.alpha holds the step. Although the pulse changed direction on the
        // way, it must end with the sign it was given.
        EXPECT_FLOAT_EQ(c.step, sprite->target.alpha);
    }
}

TEST(SpriteTimelineTest, AlphaHoldStaysBusy)
{
    auto sprite = newSprite();
    // The mode is set without a keyframe, and the late time shows that no clock ends it.
    sprite->setAlphaWithMode(0.5f, AnimAlphaHold);
    EXPECT_EQ(1, sprite->animate(50000, 0));
    EXPECT_FLOAT_EQ(0.5f, sprite->current.alpha);
}

TEST(SpriteTimelineTest, RectangleFromTheEndKeepsTheRightSideInPlace)
{
    auto sprite = newSprite();
    // With the width counted from the end, this x is the right edge: 350 + 150 and later 300 + 200
    // both give 500.
    sprite->setPosition(500.0f, 300.0f, 0.0f);
    sprite->setSourceRect(300, 40, 100, 60);
    sprite->seedKeyframe();
    sprite->setKeyframeRectModes(AnimRectFromEnd, 0, AnimLinear, 20, AnimRectFromEnd, 200, AnimOff, 60);
    sprite->setKeyframeDuration(1000);
    sprite->addKeyframe();
    sprite->setTime(1000);

    EXPECT_EQ(1, sprite->animate(1500, 0));
    // A reference, so the checks after the second animate see the new values.
    const SpriteState& c = sprite->current;
    EXPECT_EQ(150, c.sourceRect[2]);
    EXPECT_FLOAT_EQ(350.0f, c.x);        // start x minus the width
    EXPECT_EQ(150, c.sourceRect[0]);     // rectangle x of the start minus the width
    EXPECT_EQ(30, c.sourceRect[1]);
    EXPECT_EQ(60, c.sourceRect[3]);
    EXPECT_FLOAT_EQ(300.0f, c.y);
    // The offset depends on the changing width, so its mode has to stay on until the width is
    // done.
    EXPECT_EQ(AnimRectFromEnd, c.rectMode[0]);

    EXPECT_EQ(0, sprite->animate(2000, 0));
    EXPECT_EQ(200, c.sourceRect[2]);
    EXPECT_FLOAT_EQ(300.0f, c.x);
    EXPECT_EQ(100, c.sourceRect[0]);
    EXPECT_EQ(20, c.sourceRect[1]);
    EXPECT_EQ(0, c.rectMode[0] | c.rectMode[1] | c.rectMode[2]);
}

TEST(SpriteTimelineTest, RectangleOffsetFromTheEndAloneSetsOnceAndStops)
{
    auto sprite = newSprite();
    sprite->setSourceRect(300, 0, 100, 50);
    sprite->seedKeyframe();
    // The width's own mode is off, so there is one offset to compute, 300 - 100 = 200, and nothing
    // to follow afterwards.
    sprite->setKeyframeRectModes(AnimRectFromEnd, 0, AnimOff, 0, AnimOff, 100, AnimOff, 50);
    sprite->setKeyframeDuration(1000);
    sprite->addKeyframe();
    sprite->setTime(1000);
    EXPECT_EQ(1, sprite->animate(1000, 0));  // busy only because the segment runs
    EXPECT_EQ(200, sprite->current.sourceRect[0]);
    EXPECT_EQ(0, sprite->current.rectMode[0]);
    // The sprite's position moves only along with an animated width, so here it stays.
    EXPECT_FLOAT_EQ(0.0f, sprite->current.x);
}

}  // namespace
