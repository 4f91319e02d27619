// The text log's side in the game object: each shown page goes in with the
// pictures and poses of the fifteen sprite groups of scene plane 0, so the
// replay can show the scene as it was.
#include <cstring>

#include "game/system/game_system.h"

int GameSystem::addBacklogEntry(BacklogEntry page, uint16_t lineCount)
{
    ScenePlane& plane = planes[0];
    for (int g = 0; g < ScenePlane::GroupCount; ++g) {
        const int group = g < ScenePlane::FixedGroupCount ? 0 : 1;
        const int index = group == 0 ? g : g - ScenePlane::FixedGroupCount;
        const Sprite* sprite = plane.group(g)->sprite(0);
        if (sprite == nullptr) {
            backlog.storeLayer(group, index, nullptr, nullptr, 0, 0);
            continue;
        }
        // The slot's name is zero-padded, not always terminated.
        const ImageSlot& slot = plane.imageSlots[g][0];
        char name[ImageSlot::NameSize + 1];
        std::memcpy(name, slot.name, ImageSlot::NameSize);
        name[ImageSlot::NameSize] = '\0';
        const int32_t offsetX = slot.offsetX;
        const int32_t offsetY = slot.offsetY;
        backlog.storeLayer(group, index, name, &sprite->current, offsetX, offsetY);
    }
    return backlog.storeEntry(page, lineCount);
}
