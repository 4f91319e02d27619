// Pictures by name into texture slots: colour names, file macros composed
// from several pictures, and data files; and the scene sprites' pictures.
#include <cstdlib>
#include <cstring>

#include "engine/graphics/colour_names.h"
#include "engine/platform/text_utils.h"
#include "game/system/game_system.h"

namespace {

// Macros may name macros; a chain deeper than this is taken for a cycle.
constexpr int MaxMacroDepth = 8;

int loadPicture(GameSystem& game, const char* name, int slot, uint32_t kind, int depth);

int validSlot(int slot)
{
    return slot >= 0 && slot < Renderer::TextureCount;
}

// Lays one further part over the picture in slot. A nested macro composes in
// the scratch slot that its own parts are loaded into, so its picture so far
// is kept aside meanwhile and put back before the part goes over it.
void layMacroPart(GameSystem& game, int slot, const char* part, int depth)
{
    Texture& scratch = game.renderer.textures[GameSystem::MacroScratchSlot];
    uint8_t* kept = nullptr;
    const uint32_t keptWidth = scratch.width;
    const uint32_t keptHeight = scratch.height;
    if (slot == GameSystem::MacroScratchSlot && !scratch.copyPixels(&kept))
        return;
    uint8_t* pixels = nullptr;
    uint32_t partWidth = 0;
    uint32_t partHeight = 0;
    if (loadPicture(game, part, GameSystem::MacroScratchSlot, 2, depth) && scratch.copyPixels(&pixels)) {
        partWidth = scratch.width;
        partHeight = scratch.height;
    }
    if (kept != nullptr) {
        const int restored = game.renderer.createTexture(slot, keptWidth, keptHeight, D3DFMT_A8R8G8B8,
                                                         D3DPOOL_MANAGED) &&
                             scratch.blit(0, 0, (int)keptWidth, (int)keptHeight, kept, 4);
        std::free(kept);
        if (!restored) {
            std::free(pixels);
            return;
        }
    }
    if (pixels != nullptr)
        game.renderer.textures[slot].blit(0, 0, (int)partWidth, (int)partHeight, pixels, 32);
    std::free(pixels);
}

int composeMacro(GameSystem& game, int slot, const char* value, int depth)
{
    if (value == nullptr || depth > MaxMacroDepth)
        return 0;
    char part[FileMacroList::LineSize];
    getField(value, 0, '/', part, sizeof(part));
    if (!loadPicture(game, part, slot, 2, depth))
        return 0;
    const uint32_t parts = countChar(value, '/') + 1;
    for (uint32_t k = 1; k < parts; ++k)
        if (getField(value, k, '/', part, sizeof(part)))
            layMacroPart(game, slot, part, depth);
    return 1;
}

int loadPicture(GameSystem& game, const char* name, int slot, uint32_t kind, int depth)
{
    if (name == nullptr || !validSlot(slot))
        return 0;
    uint8_t red = 0, green = 0, blue = 0;
    if (parseColorName(name, &red, &green, &blue)) {
        if (!game.renderer.createTexture(slot, game.windowWidth, game.windowHeight, D3DFMT_A8R8G8B8,
                                         D3DPOOL_MANAGED))
            return 0;
        return game.renderer.textures[slot].fill(red, green, blue, 255);
    }
    const int macro = game.fileMacros.find(name);
    if (macro >= 0)
        return composeMacro(game, slot, game.fileMacros.entries[macro].value, depth + 1);
    if (!game.files.locate(name, kind, 1))
        return 0;
    return game.renderer.loadTexture(slot, game.files.path, game.files.offset, D3DPOOL_MANAGED, game.files.size);
}

} // namespace

int GameSystem::loadImageSlot(const char* name, int slot, uint32_t kind)
{
    return loadPicture(*this, name, slot, kind, 0);
}

int GameSystem::loadFileMacroImage(int slot, const char* value)
{
    return validSlot(slot) ? composeMacro(*this, slot, value, 1) : 0;
}

int GameSystem::loadSpriteImage(const char* name, int plane, int group, int sprite, uint32_t kind, int filter,
                                int keepPose, uint32_t enabledValue)
{
    if (name == nullptr || name[0] == '\0' || plane < 0 || plane >= PlaneCount || group < 0 ||
        group >= ScenePlane::GroupCount || sprite < 0 || sprite >= SpriteGroup::SpriteCount)
        return 0;
    ImageSlot& record = planes[plane].imageSlots[group][sprite];
    // "-" is the picture the slot shows already; the copy survives the record being cleared.
    char picture[ImageSlot::NameSize];
    const char* given = std::strcmp(name, "-") == 0 ? record.name : name;
    size_t length = 0;
    while (length < sizeof(picture) && given[length] != '\0')
        ++length;
    // A name that does not fit the record is refused rather than cut.
    if (length == 0 || length >= sizeof(picture))
        return 0;
    std::memcpy(picture, given, length + 1);

    const int slot = plane * ScenePlane::TexturesPerPlane + group * ScenePlane::SlotsPerGroup + sprite;
    if (!loadImageSlot(picture, slot, kind))
        return 0;
    applySpriteFilter(plane, group, sprite, filter);

    const Texture& texture = renderer.textures[slot];
    std::memset(&record, 0, sizeof(record));
    std::strcpy(record.name, picture);
    record.filter = (uint8_t)filter;
    if (group >= ScenePlane::FixedGroupCount) {
        // Character pictures stand centred and 100 pixels higher.
        record.offsetY = -100;
        if (renderer.drawer.mode == SpriteDrawer::SpriteModeSprite)
            record.offsetX = ((int32_t)windowWidth - (int32_t)texture.width) / 2;
    }
    vars.setCgSeen(picture);

    Sprite* shown = spriteAt(plane, group, sprite, 1, enabledValue);
    if (!keepPose && shown != nullptr) {
        shown->reset(1);
        shown->setSourceRect(0, 0, (int16_t)texture.width, (int16_t)texture.height);
    }
    return 1;
}

int GameSystem::applySpriteFilter(int plane, int group, int sprite, int filter)
{
    if (filter == 0 || plane < 0 || plane >= PlaneCount || group < 0 || group >= ScenePlane::GroupCount ||
        sprite < 0 || sprite >= ScenePlane::SlotsPerGroup)
        return 0;
    return renderer.textures[plane * ScenePlane::TexturesPerPlane + group * ScenePlane::SlotsPerGroup + sprite]
        .applyFilter(filter);
}
