/*
 * Copies a sprite to and from a fixed block of bytes. Each helper moves one item and returns the
 * position after it, so writeImage and readImage must go through the fields in the same order.
 * Reading fills the whole sprite first and then mends values that the other methods could not use
 * as indices.
 */
#include "engine/graphics/sprite.h"

#include <cstring>

namespace {

uint8_t* putWord(uint8_t* at, uint32_t value)
{
    memcpy(at, &value, 4);
    return at + 4;
}

uint8_t* putState(uint8_t* at, const SpriteState& state)
{
    // The state's raw memory is the stored form, so reordering or resizing its fields changes the
    // block's layout.
    memcpy(at, &state, SpriteState::ImageSize);
    return at + SpriteState::ImageSize;
}

const uint8_t* getWord(const uint8_t* at, uint32_t* value)
{
    memcpy(value, at, 4);
    return at + 4;
}

const uint8_t* getInt(const uint8_t* at, int32_t* value)
{
    memcpy(value, at, 4);
    return at + 4;
}

const uint8_t* getState(const uint8_t* at, SpriteState* state)
{
    memcpy(state, at, SpriteState::ImageSize);
    return at + SpriteState::ImageSize;
}

const uint32_t ImageReservedSize = 12;  // after `delta`, zero
const uint32_t CelNameSize = sizeof(CelFrame::name);
// The 24 states share what the other parts leave: 3852 - 780 = 3072 bytes, or 128 each. A cel
// frame takes 36.
static_assert(4 + 4 * SpriteState::ImageSize + ImageReservedSize + Sprite::KeyframeSlots * SpriteState::ImageSize +
                  8 + Sprite::MaxCelFrames * (4 + CelNameSize) + 9 * 4 ==
              Sprite::ImageSize);

}  // namespace

void Sprite::writeImage(uint8_t* out) const
{
    // The first word is written as zero, and readImage steps over it.
    uint8_t* at = putWord(out, 0);
    at = putState(at, current);
    at = putState(at, start);
    at = putState(at, target);
    at = putState(at, delta);
    memset(at, 0, ImageReservedSize);
    at += ImageReservedSize;
    for (const SpriteState& keyframe : keyframes)
        at = putState(at, keyframe);
    at = putWord(at, (uint32_t)keyframeCount);
    at = putWord(at, keyframePending);
    for (const CelFrame& frame : celFrames) {
        at = putWord(at, frame.duration);
        memcpy(at, frame.name, CelNameSize);
        at += CelNameSize;
    }
    at = putWord(at, (uint32_t)celLast);
    at = putWord(at, (uint32_t)celLoopIndex);
    at = putWord(at, (uint32_t)celEndIndex);
    at = putWord(at, (uint32_t)celSpareIndex);
    at = putWord(at, (uint32_t)celIndex);
    at = putWord(at, segmentStart);
    at = putWord(at, segmentEnd);
    at = putWord(at, celStartTime);
    putWord(at, celNextTime);
}

int Sprite::readImage(const uint8_t* in)
{
    const uint8_t* at = getState(in + 4, &current);
    at = getState(at, &start);
    at = getState(at, &target);
    at = getState(at, &delta);
    at += ImageReservedSize;
    for (SpriteState& keyframe : keyframes)
        at = getState(at, &keyframe);
    at = getInt(at, &keyframeCount);
    at = getWord(at, &keyframePending);
    int sound = 1;
    for (CelFrame& frame : celFrames) {
        at = getWord(at, &frame.duration);
        memcpy(frame.name, at, CelNameSize);
        at += CelNameSize;
        // A name filling all 32 bytes has no terminator, and readers of it as a string would run
        // on into the next frame.
        if (frame.name[CelNameSize - 1] != 0) {
            frame.name[CelNameSize - 1] = 0;
            sound = 0;
        }
    }
    at = getInt(at, &celLast);
    at = getInt(at, &celLoopIndex);
    at = getInt(at, &celEndIndex);
    at = getInt(at, &celSpareIndex);
    at = getInt(at, &celIndex);
    at = getWord(at, &segmentStart);
    at = getWord(at, &segmentEnd);
    at = getWord(at, &celStartTime);
    getWord(at, &celNextTime);

    // 19 is the highest count allowed, as slot 19 must stay free for editing. A pending keyframe
    // with a count of 0 would have no last keyframe to refer to.
    if (keyframeCount < 0 || keyframeCount > MaxKeyframes || (keyframePending && keyframeCount == 0)) {
        keyframeCount = 0;
        keyframePending = 0;
        sound = 0;
    }
    // The first two tests together also rule out a negative end index. An index past the end frame
    // but inside the array is let through, since stepCel then goes to the loop frame.
    if (celLoopIndex < 0 || celLoopIndex > celEndIndex || celEndIndex >= MaxCelFrames || celIndex < 0 ||
        celIndex >= MaxCelFrames) {
        // With celLast 0 stepCel returns at once, and celFrameName gives the name in frame 0.
        celLast = celLoopIndex = celEndIndex = celIndex = 0;
        sound = 0;
    }
    return sound;
}
