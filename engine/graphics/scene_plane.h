// One layer of the scene: five fixed sprite groups (backgrounds), ten ordered
// groups (characters) drawn in a changeable order, and the record of which
// picture each sprite slot shows. Slot saves hold the plane-0 records raw.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/graphics/sprite_group.h"

// Packed: the offsets lie unaligned, so read them by value, never bind a reference.
#pragma pack(push, 1)
class ImageSlot {
public:
    static constexpr int NameSize = 32;

    char name[NameSize];  // as given to the loader, zero-padded
    uint8_t filter;       // colour filter applied after loading, 0 none
    int32_t offsetX;      // added to the sprite's position when drawn
    int32_t offsetY;
};
#pragma pack(pop)

static_assert(sizeof(ImageSlot) == 41);
static_assert(offsetof(ImageSlot, filter) == 32);
static_assert(offsetof(ImageSlot, offsetX) == 33);
static_assert(offsetof(ImageSlot, offsetY) == 37);

class ScenePlane {
public:
    static constexpr int FixedGroupCount = 5;
    static constexpr int OrderedGroupCount = 10;
    static constexpr int GroupCount = FixedGroupCount + OrderedGroupCount;
    static constexpr int SlotsPerGroup = 30;
    // Texture slots a plane owns: group g, slot i of plane p is p * 450 + g * 30 + i.
    static constexpr int TexturesPerPlane = GroupCount * SlotsPerGroup;
    static constexpr size_t ImageSlotTableSize = sizeof(ImageSlot) * GroupCount * SlotsPerGroup;

    ScenePlane();
    virtual ~ScenePlane() {}

    // Group 0..14 (5 + k for ordered group k), else null.
    SpriteGroup* group(int index);
    // Ten ordered-group numbers, first drawn first; 0 and the order unchanged
    // unless each lies in 0..9.
    int setDrawOrder(const uint32_t* order);

    SpriteGroup fixedGroups[FixedGroupCount];
    SpriteGroup orderedGroups[OrderedGroupCount];
    uint32_t drawOrder[OrderedGroupCount];
    ImageSlot imageSlots[GroupCount][SlotsPerGroup];
};

static_assert(ScenePlane::ImageSlotTableSize == 18450);
