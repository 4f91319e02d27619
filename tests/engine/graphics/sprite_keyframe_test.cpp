/*
 * Exercises the keyframe queue and the calls that set, finish or clear a sprite's poses. A
 * keyframe is seeded from the one before it, edited in the slot just past the queue and then
 * committed; nextKeyframe moves the oldest into the target. A busy pose with many kinds of mode
 * runs through the tests to show which modes each operation stops and which survive.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/graphics/sprite.h"

namespace {

// A pose with every kind of mode set, to see which ones survive.
SpriteState busyPose()
{
    SpriteState pose;
    // init comes first because it resets the modes and, with 1, the rectangle set below.
    pose.init(1);
    pose.x = 11.0f;
    pose.alpha = 0.5f;
    pose.sourceRect[2] = 64;
    pose.duration = 700;
    for (int i = 0; i < 3; ++i) {
        pose.positionMode[i] = AnimLinear;
        pose.scaleMode[i] = AnimLinear;
    }
    // A turn has an end and is stopped when the pose is finished. The two spins have none and must
    // survive.
    pose.rotationMode[0] = AnimTurnForward;
    pose.rotationMode[1] = AnimSpinForward;
    pose.rotationMode[2] = AnimSpinBackward;
    pose.alphaMode = AnimAlphaRiseFall;
    pose.rectMode[0] = AnimRectFromEnd;
    pose.rectMode[3] = AnimLinear;
    return pose;
}

// What a finished pose keeps: the spins and the rectangle modes.
void expectFinishedModes(const SpriteState& pose)
{
    // OR-ing the modes gives zero only if each of them is zero.
    EXPECT_EQ(0, pose.positionMode[0] | pose.positionMode[1] | pose.positionMode[2]);
    EXPECT_EQ(0, pose.scaleMode[0] | pose.scaleMode[1] | pose.scaleMode[2]);
    EXPECT_EQ(0, pose.alphaMode);
    EXPECT_EQ(AnimOff, pose.rotationMode[0]);
    EXPECT_EQ(AnimSpinForward, pose.rotationMode[1]);
    EXPECT_EQ(AnimSpinBackward, pose.rotationMode[2]);
    EXPECT_EQ(AnimRectFromEnd, pose.rectMode[0]);
    EXPECT_EQ(AnimLinear, pose.rectMode[3]);
}

TEST(SpriteKeyframeTest, NineteenKeyframesFitAndTheTwentiethSlotStaysForEditing)
{
    auto sprite = std::make_unique<Sprite>();
    for (int i = 0; i < 20; ++i) {
        sprite->seedKeyframe();
        sprite->setKeyframePosition(AnimLinear, (float)i, AnimOff, 0.0f, AnimOff, 0.0f);
        // Twenty rounds for nineteen places: the last round still edits slot 19, but the commit is
        // refused and the count stays.
        EXPECT_EQ(i < 19 ? 1 : 0, sprite->addKeyframe()) << i;
    }
    EXPECT_EQ(19, sprite->keyframeCount);
    EXPECT_FLOAT_EQ(19.0f, sprite->keyframes[19].x);  // edited, never committed

    // All 19 come out in order, oldest first.
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(1, sprite->nextKeyframe(1));
        EXPECT_FLOAT_EQ((float)i, sprite->target.x) << i;
    }
    // An empty queue is reported as 0.
    EXPECT_EQ(0, sprite->nextKeyframe(1));
}

TEST(SpriteKeyframeTest, SeedStartsFromThePreviousKeyframeWithItsModesCleared)
{
    auto sprite = std::make_unique<Sprite>();
    // With nothing queued, the seed comes from the sprite's own pose.
    sprite->setState(busyPose(), 0);
    sprite->seedKeyframe();
    EXPECT_FLOAT_EQ(11.0f, sprite->keyframes[0].x);
    expectFinishedModes(sprite->keyframes[0]);

    sprite->setKeyframePosition(AnimLinear, 5.0f, AnimOff, 0.0f, AnimOff, 0.0f);
    sprite->setKeyframeDuration(300);
    sprite->addKeyframe();
    // Now the seed comes from keyframe 0: its value 5 and duration 300 carry over, but not its
    // linear mode.
    sprite->seedKeyframe();
    EXPECT_FLOAT_EQ(5.0f, sprite->keyframes[1].x);
    EXPECT_EQ(300u, sprite->keyframes[1].duration);
    EXPECT_EQ(0, sprite->keyframes[1].positionMode[0]);
}

TEST(SpriteKeyframeTest, StoreAndCopyIgnoreBadIndices)
{
    const struct {
        int destination, source;
        // Also the number of slots expected to change. Copying slot 1 onto itself counts as 0:
        // even its modes must stay, although clearing was asked for.
        int valid;
    } copies[] = {{3, 1, 1}, {19, 1, 1}, {0, 1, 1}, {1, 1, 0}, {20, 1, 0}, {-1, 1, 0}, {3, 20, 0}, {3, -1, 0}};
    for (const auto& c : copies) {
        SCOPED_TRACE(testing::Message() << c.destination << " <- " << c.source);
        auto sprite = std::make_unique<Sprite>();
        sprite->target = busyPose();
        // Puts the target into slot 1, so that the copies have a source that differs from the
        // untouched slots.
        sprite->storeKeyframe(1, 0);
        EXPECT_EQ(AnimLinear, sprite->keyframes[1].positionMode[0]);  // modes kept without the flag
        SpriteState before[Sprite::KeyframeSlots];
        memcpy(before, sprite->keyframes, sizeof before);

        // The result is 1 for bad indices too, so a caller cannot tell from it whether anything
        // was copied. The slots are compared byte by byte instead.
        EXPECT_EQ(1, sprite->copyKeyframe(c.destination, c.source, 1));
        int changed = 0;
        for (int k = 0; k < Sprite::KeyframeSlots; ++k)
            changed += memcmp(&before[k], &sprite->keyframes[k], sizeof before[k]) != 0;
        EXPECT_EQ(c.valid, changed);
        if (c.valid) {
            EXPECT_FLOAT_EQ(11.0f, sprite->keyframes[c.destination].x);
            expectFinishedModes(sprite->keyframes[c.destination]);
        }
    }

    auto sprite = std::make_unique<Sprite>();
    sprite->target = busyPose();
    SpriteState before[Sprite::KeyframeSlots];
    memcpy(before, sprite->keyframes, sizeof before);
    // Storing past either end also returns 1 and must leave the twenty slots alone.
    EXPECT_EQ(1, sprite->storeKeyframe(20, 1));
    EXPECT_EQ(1, sprite->storeKeyframe(-1, 1));
    EXPECT_EQ(0, memcmp(before, sprite->keyframes, sizeof before));
    sprite->storeKeyframe(19, 1);
    expectFinishedModes(sprite->keyframes[19]);
}

TEST(SpriteKeyframeTest, LatestStateIsTheQueuedKeyframeWhileOneWaits)
{
    auto sprite = std::make_unique<Sprite>();
    sprite->setPosition(1.0f, 0.0f, 0.0f);
    SpriteState latest;
    sprite->latestState(&latest);
    EXPECT_FLOAT_EQ(1.0f, latest.x);

    for (float x : {2.0f, 3.0f}) {
        sprite->seedKeyframe();
        sprite->setKeyframePosition(AnimLinear, x, AnimOff, 0.0f, AnimOff, 0.0f);
        sprite->addKeyframe();
    }
    // The keyframe committed last wins, not the one that will run next.
    sprite->latestState(&latest);
    EXPECT_FLOAT_EQ(3.0f, latest.x);

    sprite->setTime(10);
    sprite->animate(10, 0);  // begins the segment to 2; 3 still queued, not pending
    sprite->latestState(&latest);
    EXPECT_FLOAT_EQ(2.0f, latest.x);
}

TEST(SpriteKeyframeTest, FinishToTargetStopsAllButSpinsUnlessAskedToKeepThem)
{
    // With 0 the finished modes are cleared; with 1 even the turn stays on.
    for (int keep : {0, 1}) {
        auto sprite = std::make_unique<Sprite>();
        // The target is written directly, so the current pose can get its 11 only from
        // finishToTarget.
        sprite->target = busyPose();
        sprite->finishToTarget(keep);
        EXPECT_FLOAT_EQ(11.0f, sprite->current.x);
        if (keep)
            EXPECT_EQ(AnimTurnForward, sprite->current.rotationMode[0]);
        else
            expectFinishedModes(sprite->current);
    }
}

TEST(SpriteKeyframeTest, ResetAndClearLeaveNoAnimationBehind)
{
    auto sprite = std::make_unique<Sprite>();
    // Gives the poses, the queue and the cels something to clear; animate then begins the segment,
    // which fills the times and the delta.
    sprite->setState(busyPose(), 0);
    sprite->seedKeyframe();
    sprite->addKeyframe();
    sprite->setCelFrames("c%d", 1, 3, 3, 1, 0, 100);
    sprite->startCelAnimation(50);
    sprite->setTime(50);
    sprite->animate(60, 0);
    const float deltaX = sprite->delta.x;

    // The slots are wiped, not just uncounted: keyframe 0 was seeded with a rectangle width of 64,
    // which has to be gone.
    auto clearedTimeline = [](const Sprite& s) {
        EXPECT_EQ(0, s.keyframeCount);
        EXPECT_EQ(0u, s.keyframePending);
        EXPECT_EQ(0, s.celLast);
        EXPECT_EQ(0, s.celIndex);
        EXPECT_EQ(0u, s.segmentStart | s.segmentEnd | s.celNextTime);
        EXPECT_EQ('\0', s.celFrames[0].name[0]);
        EXPECT_EQ(0, s.keyframes[0].sourceRect[2]);
    };

    // Clears the timeline and the durations, 700 before, while the poses keep their other values.
    sprite->clearKeyframes();
    clearedTimeline(*sprite);
    EXPECT_EQ(0u, sprite->current.duration | sprite->start.duration | sprite->target.duration);
    EXPECT_EQ(64, sprite->target.sourceRect[2]);  // the poses themselves stay

    // Loads the busy pose again, so that reset has a position and modes to clear.
    sprite->setState(busyPose(), 0);
    sprite->reset(0);
    clearedTimeline(*sprite);
    EXPECT_EQ(64, sprite->current.sourceRect[2]);
    EXPECT_FLOAT_EQ(0.0f, sprite->current.x);
    EXPECT_EQ(0, sprite->current.alphaMode);
    EXPECT_FLOAT_EQ(deltaX, sprite->delta.x);  // the delta is not touched

    // With 0 the rectangle outlived the reset; with 1 it goes as well.
    sprite->reset(1);
    EXPECT_EQ(0, sprite->target.sourceRect[2]);
}

TEST(SpriteKeyframeTest, SettersMoveAllThreePosesAndResetToStateLoadsOne)
{
    // The values differ from one another, so a setter that writes the wrong field is caught.
    auto sprite = std::make_unique<Sprite>();
    sprite->setPosition(1.0f, 2.0f, 3.0f);
    sprite->setRotation(4.0f, 5.0f, 6.0f);
    sprite->setScale(7.0f, 8.0f, 9.0f);
    sprite->setAlphaWithMode(0.5f, AnimAlphaHold);
    sprite->setSourceRect(10, 11, 12, 13);
    sprite->setDuration(14);
    sprite->setRotationModes(AnimSpinForward, 0, 0);
    // The setters write the start and target along with the current pose, so none of the three is
    // left with an old value.
    for (const SpriteState* pose : {&sprite->current, &sprite->start, &sprite->target}) {
        EXPECT_FLOAT_EQ(3.0f, pose->z);
        EXPECT_FLOAT_EQ(6.0f, pose->angleZ);
        EXPECT_FLOAT_EQ(7.0f, pose->scaleX);
        EXPECT_FLOAT_EQ(0.5f, pose->alpha);
        EXPECT_EQ(AnimAlphaHold, pose->alphaMode);
        EXPECT_EQ(13, pose->sourceRect[3]);
        EXPECT_EQ(14u, pose->duration);
        EXPECT_EQ(AnimSpinForward, pose->rotationMode[0]);
    }

    // The flag 1 drops the pose's duration of 700, here read back as 0.
    sprite->setState(busyPose(), 1);
    EXPECT_EQ(0u, sprite->start.duration);
    // Queues a keyframe so that resetToState has one to drop.
    sprite->seedKeyframe();
    sprite->addKeyframe();
    SpriteState saved = busyPose();
    saved.x = 99.0f;
    sprite->resetToState(saved);
    EXPECT_EQ(0, sprite->keyframeCount);
    EXPECT_FLOAT_EQ(99.0f, sprite->current.x);
    // Unlike setState with 1, loading a saved pose keeps its duration.
    EXPECT_EQ(700u, sprite->target.duration);
    EXPECT_EQ(AnimAlphaRiseFall, sprite->current.alphaMode);  // the saved pose goes on running
}

// Time 0 is stored as 1. A cleared timeline holds 0 in these fields, so a time that was set stays
// distinguishable from none. Both ends get the same value, an empty segment.
TEST(SpriteKeyframeTest, SetTimeNeverStoresZero)
{
    auto sprite = std::make_unique<Sprite>();
    const uint32_t cases[][2] = {{0, 1}, {1, 1}, {1234, 1234}};
    for (const auto& c : cases) {
        sprite->setTime(c[0]);
        EXPECT_EQ(c[1], sprite->segmentStart);
        EXPECT_EQ(c[1], sprite->segmentEnd);
    }
}

}  // namespace
