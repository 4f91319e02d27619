/*
 * Keeps one indicator's picture name, level and fade flags, and copies them to and from a
 * fixed-size block. Showing and hiding only start a fade and set the flags; step then advances it
 * each frame until the sprite goes idle. Writing and reading use the same offset table, so a block
 * written here reads back field by field, after which the name and texture slot are checked.
 */
#include "game/screens/navi_indicator.h"

#include <cstring>

#include "game/screens/indicator_parts.h"

namespace {

// Offsets of the saved block; the sprite follows the type word at 0.
constexpr uint32_t SpriteAt = 4;
constexpr uint32_t LevelAt = 3856;
constexpr uint32_t NameAt = 3860;
constexpr uint32_t TextureSlotAt = 3892;
constexpr uint32_t XAt = 3896;
constexpr uint32_t YAt = 3898;
constexpr uint32_t WidthAt = 3900;
constexpr uint32_t HeightAt = 3902;
constexpr uint32_t AnimatingAt = 3904;
constexpr uint32_t HidingAt = 3908;
constexpr uint32_t ShowBlockedAt = 3912;
constexpr uint32_t HideBlockedAt = 3914;

static_assert(NaviIndicator::NameSize == IndicatorNameSize);
// A sprite image of any size but 3852 bytes stops the build here, because the fields after it have
// fixed offsets.
static_assert(SpriteAt + Sprite::ImageSize == LevelAt);
static_assert(HideBlockedAt + 2 == NaviIndicator::ImageSize);

}  // namespace

NaviIndicator::NaviIndicator()
{
    reset();
}

int NaviIndicator::reset()
{
    sprite.reset(1);
    std::memset(imageName, 0, sizeof(imageName));
    level = textureSlot = animating = hiding = 0;
    x = y = 0;
    width = height = showBlocked = hideBlocked = 0;
    return 1;
}

int NaviIndicator::setImage(uint32_t newLevel, const char* name)
{
    if (newLevel == 0) {
        clearImageName();
        level = 0;
        return 1;
    }
    // Refused before the level is stored, so a bad name leaves both old values in place.
    if (name == nullptr || name[0] == '\0' || !indicatorNameFits(name))
        return 0;
    level = newLevel;
    if (std::strcmp(name, "-") == 0)
        return 0;
    copyIndicatorName(imageName, name);
    return 1;
}

int NaviIndicator::clearImageName()
{
    std::memset(imageName, 0, sizeof(imageName));
    return 1;
}

int NaviIndicator::show(uint32_t now)
{
    if (showBlocked)
        return 0;
    startIndicatorFade(sprite, x, y, 0.0f, 1.0f, now);
    // Drops the flag of a fade-out that this fade-in interrupts.
    hiding = 0;
    animating = 1;
    return 1;
}

int NaviIndicator::hide(uint32_t now)
{
    if (hideBlocked)
        return 0;
    startIndicatorFade(sprite, x, y, 1.0f, 0.0f, now);
    hiding = 1;
    animating = 1;
    return 1;
}

int NaviIndicator::step(uint32_t now)
{
    // The result is dropped, as nothing here acts on the end of a fade-out; the cleared flag makes
    // that frame return 0.
    stepIndicatorFade(sprite, now, &animating, &hiding);
    return (int)animating;
}

void NaviIndicator::writeImage(uint8_t* out) const
{
    // Zeroes the type word at 0 too, which no later line writes.
    std::memset(out, 0, ImageSize);
    sprite.writeImage(out + SpriteAt);
    putBlockField(out, LevelAt, level);
    std::memcpy(out + NameAt, imageName, sizeof(imageName));
    putBlockField(out, TextureSlotAt, textureSlot);
    putBlockField(out, XAt, x);
    putBlockField(out, YAt, y);
    putBlockField(out, WidthAt, width);
    putBlockField(out, HeightAt, height);
    putBlockField(out, AnimatingAt, animating);
    putBlockField(out, HidingAt, hiding);
    putBlockField(out, ShowBlockedAt, showBlocked);
    putBlockField(out, HideBlockedAt, hideBlocked);
}

int NaviIndicator::readImage(const uint8_t* in)
{
    int sound = sprite.readImage(in + SpriteAt);
    getBlockField(in, LevelAt, &level);
    std::memcpy(imageName, in + NameAt, sizeof(imageName));
    getBlockField(in, TextureSlotAt, &textureSlot);
    getBlockField(in, XAt, &x);
    getBlockField(in, YAt, &y);
    getBlockField(in, WidthAt, &width);
    getBlockField(in, HeightAt, &height);
    getBlockField(in, AnimatingAt, &animating);
    getBlockField(in, HidingAt, &hiding);
    getBlockField(in, ShowBlockedAt, &showBlocked);
    getBlockField(in, HideBlockedAt, &hideBlocked);
    // The &= runs both repairs even after an earlier step gave 0.
    sound &= mendIndicatorName(imageName);
    sound &= mendIndicatorSlot(&textureSlot, TextureSlot);
    return sound;
}
