/*
 * Animates the pose of a sprite through a queue of keyframes. The plain setters change the
 * current, start and target poses together, while the keyframe setters edit one open slot that
 * addKeyframe appends to the queue. animate moves the front of the queue into `target`, keeps the
 * difference from `start` in `delta`, and brings `current` to the share of the segment that has
 * passed. The modes in `current` decide which values move, and a linear ramp switches its mode off
 * on arrival. Callers seed a keyframe, edit it and add it, with the clock set by setTime before
 * animating.
 */
#include "engine/graphics/sprite.h"

#include <cmath>

#include "engine/graphics/sprite_interpolation.h"
#include "engine/platform/number_utils.h"

namespace {

// A step movement is clamped to these bounds and ends there.
const float PositionStepMin = -2048.0f;
const float PositionStepMax = 2848.0f;

// Only x and y are listed, so z has no ramp: animatePosition leaves it alone, and it changes when
// a finished target is copied to `current`.
float SpriteState::* const PositionAxes[2] = {&SpriteState::x, &SpriteState::y};
float SpriteState::* const Angles[3] = {&SpriteState::angleX, &SpriteState::angleY, &SpriteState::angleZ};
float SpriteState::* const Scales[3] = {&SpriteState::scaleX, &SpriteState::scaleY, &SpriteState::scaleZ};

// The three poses must change together. If only `current` did, the next segment would start from
// the old target and the value would jump back.
template <typename Edit>
void editPoses(Sprite& sprite, Edit edit)
{
    edit(sprite.current);
    edit(sprite.start);
    edit(sprite.target);
}

int isSpin(uint16_t mode)
{
    return mode == AnimSpinForward || mode == AnimSpinBackward;
}

// What a pose keeps of its modes once its segment is over: the spins go on.
void clearFinishedModes(SpriteState& state)
{
    // rectMode is not cleared, so a seeded keyframe carries on the rectangle modes of the pose it
    // copies.
    for (int i = 0; i < 3; ++i) {
        state.positionMode[i] = AnimOff;
        state.scaleMode[i] = AnimOff;
        if (!isSpin(state.rotationMode[i]))
            state.rotationMode[i] = AnimOff;
    }
    state.alphaMode = AnimOff;
}

// Into 0..360, both ends included. Angles far outside (a damaged save, a
// huge spin step from a script) are reduced first so the loops stay short.
float normalizeAngle(float angle)
{
    // An infinite angle would never leave the loops below.
    if (!std::isfinite(angle))
        return 0.0f;
    if (angle > 36000.0f || angle < -36000.0f)
        angle = std::fmod(angle, 360.0f);
    // 730 becomes 10, -90 becomes 270, and 360 stays 360.
    while (angle > 360.0f)
        angle -= 360.0f;
    while (angle < 0.0f)
        angle += 360.0f;
    return angle;
}

int32_t wrappedSub(int32_t a, int32_t b)
{
    return (int32_t)((uint32_t)a - (uint32_t)b);
}

// Share of the running segment at `now`. A segment that ends where it begins
// is over at once; a time before its beginning (a clock read a little before
// the frame time) holds the start pose rather than jumping to the end.
double segmentProgress(uint32_t begin, uint32_t end, uint32_t now)
{
    // The unsigned difference survives a clock wrap: from 0xFFFFFF00 to 0x100 is 512 ms. A length
    // of 2^31 or more reads as negative and counts as over.
    uint32_t length = end - begin;
    if ((int32_t)length <= 0)
        return 1.0;
    uint32_t elapsed = now - begin;
    if ((int32_t)elapsed < 0)
        return 0.0;
    return fractionOf(0, length, elapsed);
}

}  // namespace

Sprite::Sprite()
{
    current.init(1);
    start.init(1);
    target.init(1);
    delta.init(1);
    for (SpriteState& keyframe : keyframes)
        keyframe.init(1);
    reset(1);
}

void Sprite::clearTimeline()
{
    keyframeCount = 0;
    keyframePending = 0;
    for (CelFrame& frame : celFrames)
        frame = CelFrame();
    celLast = celLoopIndex = celEndIndex = celSpareIndex = celIndex = 0;
    segmentStart = segmentEnd = 0;
    celStartTime = celNextTime = 0;
}

int Sprite::reset(int clearRects)
{
    current.init(clearRects);
    start.init(clearRects);
    target.init(clearRects);
    for (SpriteState& keyframe : keyframes)
        keyframe.init(clearRects);
    clearTimeline();
    return 1;
}

int Sprite::clearKeyframes()
{
    // The pose values stay; durations, queue and clock go. setTime is needed before new keyframes
    // run, as the segment times are now 0.
    editPoses(*this, [](SpriteState& s) { s.duration = 0; });
    for (SpriteState& keyframe : keyframes)
        keyframe.init(1);
    clearTimeline();
    return 1;
}

int Sprite::setState(const SpriteState& state, int clearDuration)
{
    editPoses(*this, [&](SpriteState& s) {
        s = state;
        if (clearDuration)
            s.duration = 0;
    });
    return 1;
}

int Sprite::resetToState(const SpriteState& state)
{
    SpriteState saved = state;  // may be one of this sprite's own poses
    reset(1);
    return setState(saved, 0);
}

// A keyframe added since the last segment began counts as the latest. Once a segment starts, the
// target does, even if more keyframes are queued.
int Sprite::latestState(SpriteState* out) const
{
    *out = keyframePending && keyframeCount > 0 ? keyframes[keyframeCount - 1] : target;
    return 1;
}

int Sprite::finishToTarget(int keepModes)
{
    current = target;
    if (!keepModes)
        clearFinishedModes(current);
    return 1;
}

int Sprite::setPosition(float x, float y, float z)
{
    editPoses(*this, [&](SpriteState& s) {
        s.x = x;
        s.y = y;
        s.z = z;
    });
    return 1;
}

// The animate steps read the modes from `current`, so this starts or stops a movement without a
// keyframe.
int Sprite::setPositionModes(uint16_t modeX, uint16_t modeY, uint16_t modeZ)
{
    editPoses(*this, [&](SpriteState& s) {
        s.positionMode[0] = modeX;
        s.positionMode[1] = modeY;
        s.positionMode[2] = modeZ;
    });
    return 1;
}

int Sprite::setRotation(float angleX, float angleY, float angleZ)
{
    editPoses(*this, [&](SpriteState& s) {
        s.angleX = angleX;
        s.angleY = angleY;
        s.angleZ = angleZ;
    });
    return 1;
}

int Sprite::setRotationModes(uint16_t modeX, uint16_t modeY, uint16_t modeZ)
{
    editPoses(*this, [&](SpriteState& s) {
        s.rotationMode[0] = modeX;
        s.rotationMode[1] = modeY;
        s.rotationMode[2] = modeZ;
    });
    return 1;
}

int Sprite::setScale(float scaleX, float scaleY, float scaleZ)
{
    editPoses(*this, [&](SpriteState& s) {
        s.scaleX = scaleX;
        s.scaleY = scaleY;
        s.scaleZ = scaleZ;
    });
    return 1;
}

int Sprite::setScaleModes(uint16_t modeX, uint16_t modeY, uint16_t modeZ)
{
    editPoses(*this, [&](SpriteState& s) {
        s.scaleMode[0] = modeX;
        s.scaleMode[1] = modeY;
        s.scaleMode[2] = modeZ;
    });
    return 1;
}

int Sprite::setAlpha(float alpha)
{
    editPoses(*this, [&](SpriteState& s) { s.alpha = alpha; });
    return 1;
}

int Sprite::setAlphaMode(uint16_t mode)
{
    editPoses(*this, [&](SpriteState& s) { s.alphaMode = mode; });
    return 1;
}

int Sprite::setAlphaWithMode(float alpha, uint16_t mode)
{
    setAlpha(alpha);
    return setAlphaMode(mode);
}

int Sprite::setSourceRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    editPoses(*this, [&](SpriteState& s) {
        s.sourceRect[0] = x;
        s.sourceRect[1] = y;
        s.sourceRect[2] = width;
        s.sourceRect[3] = height;
    });
    return 1;
}

// Does not change the running segment: its end was fixed when nextKeyframe added the keyframe's
// duration.
int Sprite::setDuration(uint32_t milliseconds)
{
    editPoses(*this, [&](SpriteState& s) { s.duration = milliseconds; });
    return 1;
}

// Must come before the keyframe setters, since it overwrites the open slot. It copies the last
// queued keyframe, or `target` when the queue is empty, so each keyframe in a chain needs to state
// just what changes. Spin modes pass through.
int Sprite::seedKeyframe()
{
    SpriteState& edited = keyframes[keyframeCount];
    edited = keyframeCount > 0 ? keyframes[keyframeCount - 1] : target;
    clearFinishedModes(edited);
    return 1;
}

// Writes to the open slot only; nothing moves until addKeyframe counts it in.
int Sprite::setKeyframePosition(uint16_t modeX, float x, uint16_t modeY, float y, uint16_t modeZ, float z)
{
    SpriteState& edited = keyframes[keyframeCount];
    edited.positionMode[0] = modeX;
    edited.positionMode[1] = modeY;
    edited.positionMode[2] = modeZ;
    edited.x = x;
    edited.y = y;
    edited.z = z;
    return 1;
}

// The phases are in degrees and ramp over the segment. The distance of x and y from the start pose
// sets the size of the swing.
int Sprite::setKeyframePositionWave(uint16_t modeX, float x, float phaseX, uint16_t modeY, float y, float phaseY,
                                    uint16_t modeZ, float z, float phaseZ)
{
    setKeyframePosition(modeX, x, modeY, y, modeZ, z);
    SpriteState& edited = keyframes[keyframeCount];
    edited.wavePhase[0] = phaseX;
    edited.wavePhase[1] = phaseY;
    edited.wavePhase[2] = phaseZ;
    return 1;
}

int Sprite::setKeyframeRotation(uint16_t modeX, float angleX, uint16_t modeY, float angleY, uint16_t modeZ,
                                float angleZ)
{
    SpriteState& edited = keyframes[keyframeCount];
    edited.rotationMode[0] = modeX;
    edited.rotationMode[1] = modeY;
    edited.rotationMode[2] = modeZ;
    edited.angleX = angleX;
    edited.angleY = angleY;
    edited.angleZ = angleZ;
    return 1;
}

int Sprite::setKeyframeScale(uint16_t modeX, float scaleX, uint16_t modeY, float scaleY, uint16_t modeZ,
                             float scaleZ)
{
    SpriteState& edited = keyframes[keyframeCount];
    edited.scaleMode[0] = modeX;
    edited.scaleMode[1] = modeY;
    edited.scaleMode[2] = modeZ;
    edited.scaleX = scaleX;
    edited.scaleY = scaleY;
    edited.scaleZ = scaleZ;
    return 1;
}

int Sprite::setKeyframeAlpha(uint16_t mode, float alpha)
{
    SpriteState& edited = keyframes[keyframeCount];
    edited.alphaMode = mode;
    edited.alpha = alpha;
    return 1;
}

int Sprite::setKeyframeRect(uint16_t mode, int16_t x, int16_t y, int16_t width, int16_t height)
{
    return setKeyframeRectModes(mode, x, mode, y, mode, width, mode, height);
}

int Sprite::setKeyframeRectModes(uint16_t modeX, int16_t x, uint16_t modeY, int16_t y, uint16_t modeWidth,
                                 int16_t width, uint16_t modeHeight, int16_t height)
{
    SpriteState& edited = keyframes[keyframeCount];
    edited.rectMode[0] = modeX;
    edited.rectMode[1] = modeY;
    edited.rectMode[2] = modeWidth;
    edited.rectMode[3] = modeHeight;
    edited.sourceRect[0] = x;
    edited.sourceRect[1] = y;
    edited.sourceRect[2] = width;
    edited.sourceRect[3] = height;
    return 1;
}

int Sprite::setKeyframeDuration(uint32_t milliseconds)
{
    keyframes[keyframeCount].duration = milliseconds;
    return 1;
}

// When the queue is full the edited slot is not added, and the next seed overwrites it.
// keyframeCount can equal MaxKeyframes, so the array needs a slot at that index too.
int Sprite::addKeyframe()
{
    if (keyframeCount >= MaxKeyframes)
        return 0;
    ++keyframeCount;
    // Makes the next animate start the front of the queue at once instead of waiting for
    // segmentEnd.
    keyframePending = 1;
    return 1;
}

// Ignores an index out of range and still returns 1. keyframeCount does not change.
int Sprite::storeKeyframe(int index, int clearModes)
{
    if (index < 0 || index >= KeyframeSlots)
        return 1;
    keyframes[index] = target;
    if (clearModes)
        clearFinishedModes(keyframes[index]);
    return 1;
}

int Sprite::copyKeyframe(int destination, int source, int clearModes)
{
    if (destination < 0 || destination >= KeyframeSlots || source < 0 || source >= KeyframeSlots ||
        destination == source)
        return 1;
    keyframes[destination] = keyframes[source];
    if (clearModes)
        clearFinishedModes(keyframes[destination]);
    return 1;
}

// Sets an empty segment at the given time, where the first keyframe will start. 0 becomes 1, which
// keeps it apart from the cleared state.
int Sprite::setTime(uint32_t milliseconds)
{
    segmentStart = segmentEnd = milliseconds ? milliseconds : 1;
    return 1;
}

// Makes the front keyframe the running segment; returns 0 when the queue is empty. With fromTarget
// the old segment is taken as completed; otherwise the new one sets out from wherever the sprite
// is now.
int Sprite::nextKeyframe(int fromTarget)
{
    if (keyframeCount <= 0)
        return 0;
    if (fromTarget) {
        start = target;
        finishToTarget(0);
    } else {
        start = current;
    }
    target = keyframes[0];
    for (int i = 0; i < 3; ++i) {
        // Only the modes are copied, not the values: `current` still stands at the start and the
        // ramps move it. A spin goes on only if the new keyframe carries its mode.
        current.positionMode[i] = target.positionMode[i];
        current.rotationMode[i] = target.rotationMode[i];
        current.scaleMode[i] = target.scaleMode[i];
    }
    current.alphaMode = target.alphaMode;
    for (int i = 0; i < 4; ++i)
        current.rectMode[i] = target.rectMode[i];
    for (int k = 0; k < keyframeCount - 1; ++k)
        keyframes[k] = keyframes[k + 1];
    --keyframeCount;

    delta.x = target.x - start.x;
    delta.y = target.y - start.y;
    delta.z = target.z - start.z;
    for (int i = 0; i < 3; ++i) {
        delta.wavePhase[i] = target.wavePhase[i] - start.wavePhase[i];
        delta.*Scales[i] = target.*Scales[i] - start.*Scales[i];
        angleDelta(target.rotationMode[i], &(delta.*Angles[i]), start.*Angles[i], target.*Angles[i]);
    }
    delta.alpha = target.alpha - start.alpha;
    for (int i = 0; i < 4; ++i) {
        delta.factors[i] = target.factors[i] - start.factors[i];
        delta.sourceRect[i] = wrappedSub(target.sourceRect[i], start.sourceRect[i]);
    }

    // A segment begins where the previous one ended; the first one after
    // setTime at that time, whatever duration the old target still holds.
    segmentStart = segmentEnd;
    // Adding to the old end rather than to the clock keeps late frames from stretching the
    // schedule: set at 1000 with durations 500 and 800, the segments are 1000..1500 and 1500..2300
    // even if a frame comes at 1516.
    segmentEnd += target.duration;
    keyframePending = 0;
    return 1;
}

int Sprite::animatePosition(double t)
{
    int busy = 0;
    for (int i = 0; i < 2; ++i) {
        float SpriteState::*axis = PositionAxes[i];
        float& value = current.*axis;
        uint16_t& mode = current.positionMode[i];
        switch (mode) {
        case AnimLinear:
            if (lerpClamped(t, &value, start.*axis, delta.*axis, target.*axis))
                mode = AnimOff;
            else
                busy = 1;
            break;
        case AnimPositionStep:
            // Here the target holds a step per call, not a place, so the speed follows the call
            // rate.
            value += target.*axis;
            if (value <= PositionStepMin) {
                value = PositionStepMin;
                mode = AnimOff;
            } else if (value >= PositionStepMax) {
                value = PositionStepMax;
                mode = AnimOff;
            } else {
                busy = 1;
            }
            break;
        case AnimPositionHold:
            // Stays busy until the mode is changed, whatever the time.
            busy = 1;
            break;
        case AnimWaveSine:
        case AnimWaveCosine: {
            // On the last update the phase lands on its end; the value stays.
            if (lerpClamped(t, &current.wavePhase[i], start.wavePhase[i], delta.wavePhase[i], target.wavePhase[i])) {
                mode = AnimOff;
                break;
            }
            double phase = degToRad(current.wavePhase[i]);
            double wave = mode == AnimWaveSine ? std::sin(phase) : std::cos(phase);
            // With start 100 and target 140 the swing is 40: under sine, phase 90 gives 140 and
            // phase 270 gives 60.
            value = (float)((double)(start.*axis) + (double)(delta.*axis) * wave);
            busy = 1;
            break;
        }
        default:
            break;
        }
    }
    return busy;
}

int Sprite::animateRotation(double t)
{
    int busy = 0;
    for (int i = 0; i < 3; ++i) {
        float SpriteState::*axis = Angles[i];
        float& angle = current.*axis;
        uint16_t& mode = current.rotationMode[i];
        switch (mode) {
        case AnimLinear:
        case AnimTurnForward:
        case AnimTurnBackward:
            if (lerpClamped(t, &angle, start.*axis, delta.*axis, target.*axis)) {
                // Only the final angle is normalised; on the way it may lie outside 0..360.
                angle = normalizeAngle(angle);
                mode = AnimOff;
            } else {
                busy = 1;
            }
            break;
        case AnimSpinForward:
            // A spin adds the target angle on each call and does not set busy, so an endless spin
            // cannot keep the sprite from going idle.
            angle = normalizeAngle(angle + target.*axis);
            break;
        case AnimSpinBackward:
            angle = normalizeAngle(angle - target.*axis);
            break;
        default:
            break;
        }
    }
    return busy;
}

int Sprite::animateScale(double t)
{
    int busy = 0;
    for (int i = 0; i < 3; ++i) {
        float SpriteState::*axis = Scales[i];
        uint16_t& mode = current.scaleMode[i];
        if (mode != AnimLinear)
            continue;
        if (lerpClamped(t, &(current.*axis), start.*axis, delta.*axis, target.*axis))
            mode = AnimOff;
        else
            busy = 1;
    }
    return busy;
}

int Sprite::animateAlpha(double t)
{
    float& alpha = current.alpha;
    // A reference into `target`, so a flipped sign lasts into the next calls.
    float& step = target.alpha;
    uint16_t& mode = current.alphaMode;
    switch (mode) {
    case AnimAlphaHold:
        return 1;
    case AnimLinear:
        if (lerpClamped(t, &alpha, start.alpha, delta.alpha, target.alpha)) {
            mode = AnimOff;
            return 0;
        }
        return 1;
    case AnimAlphaRiseFall:
        // From 0 with step 0.25, alpha is 1.0 at the fourth call, where the step turns negative,
        // and 0.0 at the eighth. The ninth falls below 0, which ends the pulse and restores the
        // step's sign.
        alpha += step;
        if (alpha >= 1.0f) {
            alpha = 1.0f;
            step = -step;
        }
        if (alpha < 0.0f) {
            alpha = 0.0f;
            step = -step;
            mode = AnimOff;
            return 0;
        }
        return 1;
    case AnimAlphaFallRise:
        // The mirror case, for a step that starts negative: it turns at 0 and ends once alpha
        // passes 1.
        alpha += step;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            step = -step;
        }
        if (alpha > 1.0f) {
            alpha = 1.0f;
            step = -step;
            mode = AnimOff;
            return 0;
        }
        return 1;
    default:
        return 0;
    }
}

int Sprite::animateRect(double t)
{
    int busy = 0;
    // Width and height first: the coupled offsets below follow them.
    for (int i = 2; i < 4; ++i) {
        uint16_t& mode = current.rectMode[i];
        if (mode != AnimLinear && mode != AnimRectFromEnd)
            continue;
        int finished = lerpClampedShort(t, &current.sourceRect[i], start.sourceRect[i], delta.sourceRect[i],
                                        target.sourceRect[i]);
        if (mode == AnimRectFromEnd) {
            // The right (or bottom) side keeps its place on screen.
            float SpriteState::*axis = PositionAxes[i - 2];
            // Replaces what animatePosition set. With start x 1280 and the width now at 320, the
            // piece sits at 960.
            current.*axis = start.*axis - (float)current.sourceRect[i];
        }
        if (finished)
            mode = AnimOff;
        else
            busy = 1;
    }
    for (int i = 0; i < 2; ++i) {
        uint16_t& mode = current.rectMode[i];
        if (mode == AnimLinear) {
            if (lerpClampedShort(t, &current.sourceRect[i], start.sourceRect[i], delta.sourceRect[i],
                                 target.sourceRect[i]))
                mode = AnimOff;
            else
                busy = 1;
        } else if (mode == AnimRectFromEnd) {
            // The picture's right (or bottom) edge stays too; stops with its size.
            current.sourceRect[i] = wrappedSub(start.sourceRect[i], current.sourceRect[i + 2]);
            // The size loop has already run, so this turns off in the same call in which the size
            // arrives.
            mode = current.rectMode[i + 2];
        }
    }
    return busy;
}

int Sprite::animate(uint32_t now, int finishAll)
{
    // A new keyframe cuts in even while a segment runs, and the old segment jumps to its target.
    // With an empty queue the call changes nothing.
    if (now >= segmentEnd || keyframePending)
        nextKeyframe(1);
    // Runs the queue dry, then makes the segment empty so that segmentProgress returns 1 and the
    // ramps land on the last target.
    if (finishAll) {
        while (nextKeyframe(1)) {
        }
        segmentEnd = segmentStart;
    }
    double t = segmentProgress(segmentStart, segmentEnd, now);
    int busy = animatePosition(t);
    busy |= animateRotation(t);
    busy |= animateScale(t);
    busy |= animateAlpha(t);
    // Must come after animatePosition, because anchored sizes rewrite x or y.
    busy |= animateRect(t);
    // The time test keeps a hold without modes busy until its end, so a waiting piece does not
    // look finished.
    int result = busy || now < segmentEnd ? AnimateBusy : AnimateIdle;
    stepCel(now, &result);
    return result;
}
