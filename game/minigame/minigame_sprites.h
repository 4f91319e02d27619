// The few keyframe steps every animation of the card game is made of.
#pragma once

#include <cstdint>

#include "engine/graphics/sprite.h"

// Restarts a sprite from where it stands: the pose kept, its timeline dropped.
inline void restartSprite(Sprite& sprite)
{
    const SpriteState pose = sprite.current;
    sprite.reset(0);
    sprite.setState(pose, 1);
}

// The keyframe being edited, seeded from the last one (every channel off).
inline SpriteState& beginKeyframe(Sprite& sprite)
{
    sprite.seedKeyframe();
    return sprite.keyframes[sprite.keyframeCount];
}

inline void commitKeyframe(Sprite& sprite, uint32_t duration)
{
    sprite.setKeyframeDuration(duration);
    sprite.addKeyframe();
}

inline void waitKeyframe(Sprite& sprite, uint32_t duration)
{
    beginKeyframe(sprite);
    commitKeyframe(sprite, duration);
}

// Linear moves of single channels inside the edited keyframe.
inline void keyAlpha(SpriteState& key, float alpha)
{
    key.alpha = alpha;
    key.alphaMode = AnimLinear;
}

inline void keyX(SpriteState& key, float x)
{
    key.x = x;
    key.positionMode[0] = AnimLinear;
}

inline void keyY(SpriteState& key, float y)
{
    key.y = y;
    key.positionMode[1] = AnimLinear;
}

// Scale x and y; z stays 1.
inline void keyScale(SpriteState& key, float scale)
{
    key.scaleX = key.scaleY = scale;
    key.scaleMode[0] = key.scaleMode[1] = AnimLinear;
    key.scaleZ = 1.0f;
}

inline void keyAngleY(SpriteState& key, float angle)
{
    key.angleY = angle;
    key.rotationMode[1] = AnimLinear;
}

inline void keyAngleZ(SpriteState& key, float angle)
{
    key.angleZ = angle;
    key.rotationMode[2] = AnimLinear;
}

// Fade to alpha over duration, as one keyframe started now.
inline void fadeSprite(Sprite& sprite, float alpha, uint32_t duration, uint32_t now)
{
    keyAlpha(beginKeyframe(sprite), alpha);
    commitKeyframe(sprite, duration);
    sprite.setTime(now);
}
