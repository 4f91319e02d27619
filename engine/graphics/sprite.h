// A picture's pose and its animation: keyframes queued on a timeline of frame
// times in milliseconds, run channel by channel (position, rotation, scale,
// alpha, source rectangle), and a cel animation that names the picture to
// show. The sprite draws nothing; its owner draws `current`.
#pragma once

#include <cstdint>

#include "engine/graphics/sprite_state.h"

class CelFrame {
public:
    uint32_t duration = 0;  // ms
    char name[32] = {};     // picture name
};

class Sprite {
public:
    static constexpr int KeyframeSlots = 20;  // the last one free for editing
    static constexpr int MaxKeyframes = KeyframeSlots - 1;
    static constexpr int MaxCelFrames = 20;
    static constexpr uint32_t ImageSize = 3852;  // the sprite inside an indicator block

    // Results of `animate`.
    static constexpr int AnimateIdle = 0;
    static constexpr int AnimateBusy = 1;
    static constexpr int AnimateCelChanged = 100;

    Sprite();
    virtual ~Sprite() {}

    // --- The state as a whole ---
    // Default poses everywhere but `delta`; no keyframes, cels or segment.
    int reset(int clearRects);
    // Durations of the three poses 0; no keyframes, cels or segment.
    int clearKeyframes();
    int setState(const SpriteState& state, int clearDuration);
    int resetToState(const SpriteState& state);
    // The pose the sprite is heading for: the last committed keyframe while
    // one waits to begin, else `target`.
    int latestState(SpriteState* out) const;
    // Jumps to `target`; unless `keepModes`, every channel stops but the spins.
    int finishToTarget(int keepModes);

    // --- Direct setters: `current`, `start` and `target` alike ---
    int setPosition(float x, float y, float z);
    int setPositionModes(uint16_t modeX, uint16_t modeY, uint16_t modeZ);
    int setRotation(float angleX, float angleY, float angleZ);
    int setRotationModes(uint16_t modeX, uint16_t modeY, uint16_t modeZ);
    int setScale(float scaleX, float scaleY, float scaleZ);
    int setScaleModes(uint16_t modeX, uint16_t modeY, uint16_t modeZ);
    int setAlpha(float alpha);
    int setAlphaMode(uint16_t mode);
    int setAlphaWithMode(float alpha, uint16_t mode);
    int setSourceRect(int32_t x, int32_t y, int32_t width, int32_t height);
    int setDuration(uint32_t milliseconds);

    // --- Editing the keyframe at index `keyframeCount` ---
    int seedKeyframe();
    int setKeyframePosition(uint16_t modeX, float x, uint16_t modeY, float y, uint16_t modeZ, float z);
    int setKeyframePositionWave(uint16_t modeX, float x, float phaseX, uint16_t modeY, float y, float phaseY,
                                uint16_t modeZ, float z, float phaseZ);
    int setKeyframeRotation(uint16_t modeX, float angleX, uint16_t modeY, float angleY, uint16_t modeZ,
                            float angleZ);
    int setKeyframeScale(uint16_t modeX, float scaleX, uint16_t modeY, float scaleY, uint16_t modeZ,
                         float scaleZ);
    int setKeyframeAlpha(uint16_t mode, float alpha);
    int setKeyframeRect(uint16_t mode, int16_t x, int16_t y, int16_t width, int16_t height);
    int setKeyframeRectModes(uint16_t modeX, int16_t x, uint16_t modeY, int16_t y, uint16_t modeWidth,
                             int16_t width, uint16_t modeHeight, int16_t height);
    int setKeyframeDuration(uint32_t milliseconds);
    // Commits the edited keyframe; 0 when 19 are already queued.
    int addKeyframe();
    // Indices outside 0..19 (and a copy onto itself) are ignored.
    int storeKeyframe(int index, int clearModes);
    int copyKeyframe(int destination, int source, int clearModes);

    // --- Timeline ---
    int setTime(uint32_t milliseconds);
    // AnimateCelChanged when the cel frame moved on, else AnimateBusy while a
    // channel runs or the segment has not ended, else AnimateIdle.
    int animate(uint32_t now, int finishAll);
    // Begins the segment toward the oldest queued keyframe; 0 when none is.
    int nextKeyframe(int fromTarget);

    // --- Cel animation ---
    // Frames named from a pattern with one integer conversion, for the
    // numbers first..last (at most 20); end and loop frames count from 1. An
    // end frame outside the frames written becomes the last one written, a
    // loop frame outside 1..end the first; a pattern that is not a plain
    // integer format, or no frame at all, turns the cel animation off.
    int setCelFrames(const char* pattern, int32_t first, int32_t last, int32_t endFrame, int32_t loopFrame,
                     int32_t spare, uint32_t frameDuration);
    int startCelAnimation(uint32_t now);
    const char* celFrameName() const;

    // --- The block form inside the indicator records (ImageSize bytes) ---
    void writeImage(uint8_t* out) const;
    // Takes a block from a save. Counts and indices that would reach outside
    // the arrays drop the keyframe queue or the cel animation, and names are
    // cut to 31 bytes; the result is 0 when anything had to be mended.
    int readImage(const uint8_t* in);

    SpriteState current;
    SpriteState start;
    SpriteState target;  // for the rate modes: the step per update
    SpriteState delta;
    SpriteState keyframes[KeyframeSlots];
    int32_t keyframeCount = 0;
    uint32_t keyframePending = 0;
    CelFrame celFrames[MaxCelFrames];
    int32_t celLast = 0;  // 0: no cel animation
    int32_t celLoopIndex = 0;
    int32_t celEndIndex = 0;
    int32_t celSpareIndex = 0;  // stored for the saved block only
    int32_t celIndex = 0;
    uint32_t segmentStart = 0;
    uint32_t segmentEnd = 0;
    uint32_t celStartTime = 0;  // stored for the saved block only
    uint32_t celNextTime = 0;

private:
    void clearTimeline();
    int animatePosition(double t);
    int animateRotation(double t);
    int animateScale(double t);
    int animateAlpha(double t);
    int animateRect(double t);
    void stepCel(uint32_t now, int* result);
};
