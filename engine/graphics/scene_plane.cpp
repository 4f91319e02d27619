/*
 * Sets up a plane's starting state, maps one group number onto its two group arrays and replaces
 * the draw order.
 */
#include "engine/graphics/scene_plane.h"

#include <cstring>

namespace {

// Ordered groups 4..0 first, so group 5 lies over 6..9 and under 10..14.
constexpr uint32_t initialDrawOrder[ScenePlane::OrderedGroupCount] = {4, 3, 2, 1, 0, 5, 6, 7, 8, 9};

} // namespace

ScenePlane::ScenePlane()
{
    std::memcpy(drawOrder, initialDrawOrder, sizeof(drawOrder));
    std::memset(imageSlots, 0, sizeof(imageSlots));
}

SpriteGroup* ScenePlane::group(int index)
{
    if (index < 0 || index >= GroupCount)
        return nullptr;
    // Index 7, for example, is orderedGroups[2].
    return index < FixedGroupCount ? &fixedGroups[index] : &orderedGroups[index - FixedGroupCount];
}

int ScenePlane::setDrawOrder(const uint32_t* order)
{
    if (order == nullptr)
        return 0;
    // Checked in full before copying, so a bad entry changes nothing. Repeated numbers are
    // accepted.
    for (int k = 0; k < OrderedGroupCount; ++k)
        if (order[k] >= (uint32_t)OrderedGroupCount)
            return 0;
    std::memcpy(drawOrder, order, sizeof(drawOrder));
    return 1;
}
