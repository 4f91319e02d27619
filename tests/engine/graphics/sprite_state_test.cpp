/*
 * Pins down two properties of a sprite pose: what init sets, and where each field lies in the
 * bytes that are saved. The first test fills the memory with a pattern so that untouched fields
 * show; the second copies a pose out and compares single fields at literal offsets. Moving a field
 * or changing its size fails here before it can break saved data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/graphics/sprite_state.h"

namespace {

TEST(SpriteStateTest, InitGivesTheDefaultPoseAndKeepsTheRectangleUnlessAsked)
{
    for (int clearRect : {0, 1}) {
        SpriteState state;
        uint8_t* bytes = reinterpret_cast<uint8_t*>(&state);
        // Zero is a valid default for many fields, so one that init forgot would go unnoticed
        // without a non-zero filling.
        std::fill(bytes, bytes + sizeof state, 0x5A);
        // The first and last rectangle values stand for the four; with clearRect 0 they must
        // outlive init.
        state.sourceRect[0] = 3;
        state.sourceRect[3] = 7;
        state.init(clearRect);
        SCOPED_TRACE(clearRect);
        EXPECT_EQ(0.0f, state.x);
        EXPECT_EQ(0.0f, state.angleZ);
        EXPECT_EQ(1.0f, state.scaleX);
        EXPECT_EQ(1.0f, state.scaleZ);
        EXPECT_EQ(1.0f, state.alpha);
        EXPECT_EQ(1.0f, state.factors[3]);
        EXPECT_EQ(0.0f, state.wavePhase[2]);
        EXPECT_EQ(0, state.positionMode[0] | state.rotationMode[2] | state.scaleMode[1] | state.alphaMode |
                         state.rectMode[3]);
        EXPECT_EQ(0u, state.reservedWord);
        EXPECT_EQ(0u, state.duration);
        EXPECT_EQ(clearRect ? 0 : 3, state.sourceRect[0]);
        EXPECT_EQ(clearRect ? 0 : 7, state.sourceRect[3]);
        // The reserved bytes are never written by the pose itself.
        EXPECT_EQ(0x5A, state.reserved[0]);
        EXPECT_EQ(0x5A, state.reserved[7]);
    }
}

TEST(SpriteStateTest, PoseBytesFollowTheSavedLayout)
{
    // init leaves the reserved bytes alone, so the zeros expected at 104 come from constructing
    // the state.
    SpriteState state;
    state.init(1);
    state.x = 1.0f;
    state.alpha = -2.0f;
    state.sourceRect[2] = 0x01020304;
    // Two different bytes make the order visible: the low byte 0x11 comes first.
    state.positionMode[1] = 0x1011;
    state.alphaMode = 48;
    state.rectMode[3] = 17;
    state.duration = 500;

    uint8_t bytes[SpriteState::ImageSize];
    memcpy(bytes, &state, sizeof bytes);
    // Multi-byte values are little-endian: the duration 500 is 0x01F4, stored as F4 01 00 00.
    // scaleX and the last factor are not set above; their 1.0 comes from init.
    const struct {
        size_t offset;
        std::vector<uint8_t> expected;
    } cases[] = {
        {0, {0x00, 0x00, 0x80, 0x3F}},    // x = 1.0
        {24, {0x00, 0x00, 0x80, 0x3F}},   // scaleX = 1.0
        {36, {0x00, 0x00, 0x00, 0xC0}},   // alpha = -2.0
        {52, {0x00, 0x00, 0x80, 0x3F}},   // last factor
        {76, {0x04, 0x03, 0x02, 0x01}},   // rectangle width
        {86, {0x11, 0x10}},               // y position mode
        {102, {48, 0}},                   // alpha mode
        {104, {0, 0, 0, 0, 0, 0, 0, 0}},  // reserved
        {118, {17, 0}},                   // rectangle height mode
        {124, {0xF4, 0x01, 0x00, 0x00}},  // duration
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(c.expected, std::vector<uint8_t>(bytes + c.offset, bytes + c.offset + c.expected.size()));
    }
}

}  // namespace
