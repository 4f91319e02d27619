// The script's operations on one scene sprite (sprites 0..4 of a group, while
// enabled); a sprite that is not there is left alone.
#include "game/system/game_system.h"

// The answer is 1 even when no sprite was found, here and in the operations below, so it does not
// tell whether anything moved.
int GameSystem::setSpritePosition(int plane, int group, int sprite, float x, float y, float z)
{
    // The zero setEnabled makes this a plain lookup: a sprite that is switched off stays off.
    if (Sprite* target = spriteAt(plane, group, sprite, 0, 0)) {
        target->setPosition(x, y, z);
        target->setPositionModes(0, 0, 0);
    }
    return 1;
}

int GameSystem::setSpriteAlpha(int plane, int group, int sprite, float alpha)
{
    if (Sprite* target = spriteAt(plane, group, sprite, 0, 0))
        target->setAlphaWithMode(alpha, 0);
    return 1;
}

int GameSystem::setSpriteScale(int plane, int group, int sprite, float x, float y, float z)
{
    if (Sprite* target = spriteAt(plane, group, sprite, 0, 0)) {
        target->setScale(x, y, z);
        target->setScaleModes(0, 0, 0);
    }
    return 1;
}

// With commit the seeded keyframe is added at once. Without it, the setters below can still change
// it, and the one called with commit adds it after its own value is in.
int GameSystem::beginSpriteKeyframe(int plane, int group, int sprite, int commit)
{
    if (Sprite* target = spriteAt(plane, group, sprite, 0, 0)) {
        target->seedKeyframe();
        if (commit)
            target->addKeyframe();
    }
    return 1;
}

int GameSystem::setSpriteKeyframePosition(int plane, int group, int sprite, uint16_t modeX, float x, uint16_t modeY,
                                          float y, int commit)
{
    if (Sprite* target = spriteAt(plane, group, sprite, 0, 0)) {
        // The script gives no z here: its mode and value are both 0.
        target->setKeyframePosition(modeX, x, modeY, y, 0, 0.0f);
        if (commit)
            target->addKeyframe();
    }
    return 1;
}

int GameSystem::setSpriteKeyframeAlpha(int plane, int group, int sprite, float alpha, uint16_t mode, int commit)
{
    if (Sprite* target = spriteAt(plane, group, sprite, 0, 0)) {
        target->setKeyframeAlpha(mode, alpha);
        if (commit)
            target->addKeyframe();
    }
    return 1;
}

int GameSystem::setSpriteKeyframeScale(int plane, int group, int sprite, uint16_t modeX, float x, uint16_t modeY,
                                       float y, int commit)
{
    if (Sprite* target = spriteAt(plane, group, sprite, 0, 0)) {
        // The z scale is given as 1, not 0 as for a position, because a factor of 1 leaves a size
        // unchanged.
        target->setKeyframeScale(modeX, x, modeY, y, 0, 1.0f);
        if (commit)
            target->addKeyframe();
    }
    return 1;
}

// The time comes from the caller, while startSpriteCelAnimation takes the game's frameTime.
int GameSystem::startSpriteTimeline(int plane, int group, int sprite, uint32_t time)
{
    if (Sprite* target = spriteAt(plane, group, sprite, 0, 0))
        target->setTime(time);
    return 1;
}

// There is no commit here, so adding the keyframe is left to another call.
int GameSystem::setSpriteKeyframeDuration(int plane, int group, int sprite, uint32_t milliseconds)
{
    if (Sprite* target = spriteAt(plane, group, sprite, 0, 0))
        target->setKeyframeDuration(milliseconds);
    return 1;
}

// The frame numbers and the duration go to the sprite as given; no range is checked on the way.
int GameSystem::setSpriteCelFrames(int plane, int group, int sprite, const char* pattern, int32_t first, int32_t last,
                                   int32_t endFrame, int32_t loopFrame, int32_t spare, uint32_t frameDuration)
{
    if (Sprite* target = spriteAt(plane, group, sprite, 0, 0))
        target->setCelFrames(pattern, first, last, endFrame, loopFrame, spare, frameDuration);
    return 1;
}

int GameSystem::startSpriteCelAnimation(int plane, int group, int sprite)
{
    // animateScenePlanes hands this same clock to the groups, so start and progress are measured
    // on one time base.
    if (Sprite* target = spriteAt(plane, group, sprite, 0, 0))
        target->startCelAnimation(frameTime);
    return 1;
}
