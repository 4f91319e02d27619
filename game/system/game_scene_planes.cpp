// The four scene planes: their sprites by plane, group and sprite, the
// animation of every frame and the drawing of a plane.
#include "game/system/game_system.h"

namespace {

// The first texture slot of a group's row.
int textureBase(int plane, int group)
{
    // Rows follow each other by group: group 2 of plane 1 starts at TexturesPerPlane + 2 *
    // SlotsPerGroup.
    return plane * ScenePlane::TexturesPerPlane + group * ScenePlane::SlotsPerGroup;
}

} // namespace

// Null for a plane or group out of range, or when the group gives no such low sprite. With
// setEnabled the switch is written first, so the lookup already answers for the new state;
// otherwise value is ignored.
Sprite* GameSystem::spriteAt(int plane, int group, int sprite, int setEnabled, uint32_t value)
{
    if (plane < 0 || plane >= PlaneCount)
        return nullptr;
    SpriteGroup* owner = planes[plane].group(group);
    if (owner == nullptr)
        return nullptr;
    if (setEnabled)
        owner->setEnabled(sprite, value);
    return owner->lowSprite(sprite);
}

int GameSystem::animateScenePlanes(int click)
{
    // Groups 0..4 show pictures of kind 1, the first five ordered groups characters
    // of kind 2; ordered groups 10..14 stand still.
    constexpr int animatedGroups = ScenePlane::FixedGroupCount + 5;
    for (int p = 0; p < PlaneCount; ++p) {
        for (int g = 0; g < animatedGroups; ++g) {
            SpriteGroup& group = *planes[p].group(g);
            // The sprites are looked at only after the group reports a changed cel.
            if (group.animate(frameTime, click) != Sprite::AnimateCelChanged)
                continue;
            const uint32_t kind = g < ScenePlane::FixedGroupCount ? 1 : 2;
            for (int s = 0; s < SpriteGroup::SpriteCount; ++s) {
                // Taken with clearing, so a sprite is reloaded only when its own frame moved.
                if (!group.takeFrameChanged(s, 1))
                    continue;
                // A frame without a name loads nothing.
                const char* name = group.celFrameName(s);
                if (name != nullptr && name[0] != '\0')
                    loadSpriteImage(name, p, g, s, kind, 0, 1, 1);
            }
        }
    }
    return 1;
}

// The fixed groups go first, then the ordered ones in the sequence of drawOrder.
int GameSystem::drawScenePlane(int plane)
{
    if (plane < 0 || plane >= PlaneCount)
        return 0;
    ScenePlane& scene = planes[plane];
    for (int g = 0; g < ScenePlane::FixedGroupCount; ++g)
        drawSpriteGroup(textureBase(plane, g), scene.fixedGroups[g], scene.imageSlots[g], 0);
    for (int k = 0; k < ScenePlane::OrderedGroupCount; ++k) {
        const uint32_t ordered = scene.drawOrder[k];
        if (ordered >= (uint32_t)ScenePlane::OrderedGroupCount)
            continue;
        // Textures and image offsets belong to the group, not to its turn: with five fixed groups,
        // an entry of 3 draws group 8 with row 8, whenever it comes.
        const int g = ScenePlane::FixedGroupCount + (int)ordered;
        drawSpriteGroup(textureBase(plane, g), scene.orderedGroups[ordered], scene.imageSlots[g], 0);
    }
    return 1;
}

// Only the low half is moved by the offsets of its image row; a nonzero flag leaves out the x
// offset but keeps y.
int GameSystem::drawSpriteGroup(int base, SpriteGroup& group, const ImageSlot* row, int flag)
{
    for (int i = 0; i < SpriteGroup::HalfCount; ++i) {
        const Sprite* shown = group.lowSprite(i);
        if (shown == nullptr)
            continue;
        // A copy, since adding the offsets to the sprite itself would move it further with every
        // draw.
        SpriteState pose = shown->current;
        if (row != nullptr) {
            if (!flag)
                pose.x += (float)row[i].offsetX;
            pose.y += (float)row[i].offsetY;
        }
        drawSpriteTexture(base + i, pose, flag);
    }
    for (int i = 0; i < SpriteGroup::HalfCount; ++i) {
        // The high half takes the textures after the low half, so high sprite 2 uses base +
        // HalfCount + 2.
        const Sprite* shown = group.highSprite(i);
        if (shown != nullptr)
            drawSpriteTexture(base + SpriteGroup::HalfCount + i, shown->current, flag);
    }
    return 1;
}

// Switches the ordered groups of plane 0 only.
int GameSystem::showOrderedGroups(uint32_t flag)
{
    for (SpriteGroup& group : planes[0].orderedGroups)
        group.setAllEnabled(flag);
    return 1;
}

// Here group counts from the first ordered group: 0 is the group that spriteAt knows as
// FixedGroupCount.
int GameSystem::showOrderedGroup(int group, uint32_t flag)
{
    if (group < 0 || group >= ScenePlane::OrderedGroupCount)
        return 0;
    planes[0].orderedGroups[group].setAllEnabled(flag);
    return 1;
}
