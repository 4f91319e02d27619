// One pose of a sprite: position, angles, scales, alpha, source rectangle and
// the modes that animate them. Slot saves and indicator blocks hold poses byte
// for byte, so the layout below is a file format (little-endian, 128 bytes).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// Channel modes kept in the mode fields; 0 means the channel is off. Several
// numbers mean different things in different channels.
enum : uint16_t {
    AnimOff = 0,
    AnimAlphaHold = 1,        // alpha: stays where it is, counts as busy
    AnimLinear = 16,          // any channel: from start to target over the segment
    AnimPositionStep = 17,    // position: target holds a step added per update
    AnimRectFromEnd = 17,     // rectangle: grows or shrinks toward the left or top
    AnimPositionHold = 32,    // position: stays where it is, counts as busy
    AnimTurnForward = 32,     // rotation: linear, always toward larger angles
    AnimAlphaRiseFall = 32,   // alpha: target holds the step; up to 1, down to 0, off
    AnimSpinForward = 33,     // rotation: target holds a step added per update
    AnimWaveSine = 48,        // position: start + delta * sin(phase)
    AnimTurnBackward = 48,    // rotation: linear, always toward smaller angles
    AnimAlphaFallRise = 48,   // alpha: down to 0, up to 1, off
    AnimSpinBackward = 49,    // rotation: target holds a step taken off per update
    AnimWaveCosine = 64,      // position: start + delta * cos(phase)
};

class SpriteState {
public:
    static constexpr uint32_t ImageSize = 128;

    // The default pose: positions, angles, wave phases, modes and the two
    // words at the end 0; scales, alpha and factors 1. The rectangle becomes
    // empty only with `clearRect`; the reserved bytes are left alone.
    void init(int clearRect);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;  // depth for the drawer; never animated
    float angleX = 0.0f;
    float angleY = 0.0f;
    float angleZ = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float scaleZ = 0.0f;  // animated, not drawn
    float alpha = 0.0f;   // in a target of the alpha pulses: the step per update
    float factors[4] = {};  // carried along, neither animated nor drawn
    float wavePhase[3] = {};  // degrees, for the wave modes
    int32_t sourceRect[4] = {};  // x, y, width, height in picture pixels
    uint16_t positionMode[3] = {};
    uint16_t rotationMode[3] = {};
    uint16_t scaleMode[3] = {};
    uint16_t alphaMode = 0;
    uint8_t reserved[8] = {};
    uint16_t rectMode[4] = {};  // x, y, width, height
    uint32_t reservedWord = 0;
    uint32_t duration = 0;  // ms of the segment that ends in this pose
};

// The saved poses are the memory image on this little-endian layout.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(SpriteState) == SpriteState::ImageSize);
static_assert(offsetof(SpriteState, x) == 0);
static_assert(offsetof(SpriteState, y) == 4);
static_assert(offsetof(SpriteState, z) == 8);
static_assert(offsetof(SpriteState, angleX) == 12);
static_assert(offsetof(SpriteState, scaleX) == 24);
static_assert(offsetof(SpriteState, scaleZ) == 32);
static_assert(offsetof(SpriteState, alpha) == 36);
static_assert(offsetof(SpriteState, factors) == 40);
static_assert(offsetof(SpriteState, wavePhase) == 56);
static_assert(offsetof(SpriteState, sourceRect) == 68);
static_assert(offsetof(SpriteState, positionMode) == 84);
static_assert(offsetof(SpriteState, rotationMode) == 90);
static_assert(offsetof(SpriteState, scaleMode) == 96);
static_assert(offsetof(SpriteState, alphaMode) == 102);
static_assert(offsetof(SpriteState, reserved) == 104);
static_assert(offsetof(SpriteState, rectMode) == 112);
static_assert(offsetof(SpriteState, reservedWord) == 120);
static_assert(offsetof(SpriteState, duration) == 124);
