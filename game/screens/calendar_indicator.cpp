/*
 * Keeps one named picture with its fade state and converts the whole to and from a fixed block.
 * show and hide start a fade on the sprite and set the flags; step, called each frame, runs the
 * fade and clears visible once a fade-out is over. A fade that is under way is therefore carried
 * by the sprite, animating and hiding together, and all three are saved.
 */
#include "game/screens/calendar_indicator.h"

#include <cstring>

#include "game/screens/indicator_parts.h"

namespace {

// Offsets of the saved block; the sprite follows the type word at 0.
constexpr uint32_t SpriteAt = 4;
constexpr uint32_t NameAt = 3856;
constexpr uint32_t VisibleAt = 3888;
constexpr uint32_t TextureSlotAt = 3896;
constexpr uint32_t XAt = 3900;
constexpr uint32_t YAt = 3902;
constexpr uint32_t WidthAt = 3904;
constexpr uint32_t HeightAt = 3906;
constexpr uint32_t AnimatingAt = 3908;
constexpr uint32_t HidingAt = 3912;
constexpr uint32_t ShowBlockedAt = 3916;
constexpr uint32_t HideBlockedAt = 3918;

// These tie the hand-written offsets to the real sizes: a sprite image or name of another length
// stops the build instead of shifting the fields of saved games.
static_assert(CalendarIndicator::NameSize == IndicatorNameSize);
static_assert(SpriteAt + Sprite::ImageSize == NameAt);
static_assert(HideBlockedAt + 2 == CalendarIndicator::ImageSize);

}  // namespace

CalendarIndicator::CalendarIndicator()
{
    reset();
}

int CalendarIndicator::reset()
{
    sprite.reset(1);
    std::memset(imageName, 0, sizeof(imageName));
    visible = textureSlot = animating = hiding = 0;
    x = y = 0;
    width = height = showBlocked = hideBlocked = 0;
    return 1;
}

int CalendarIndicator::setImageName(const char* name)
{
    // The length is tested before the copy, as imageName holds 31 bytes and a terminator.
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, "-") == 0 || !indicatorNameFits(name)
        || std::strcmp(name, imageName) == 0)
        return 0;
    copyIndicatorName(imageName, name);
    return 1;
}

int CalendarIndicator::clearImageName()
{
    std::memset(imageName, 0, sizeof(imageName));
    return 1;
}

int CalendarIndicator::show(uint32_t now)
{
    if (showBlocked)
        return 0;
    startIndicatorFade(sprite, x, y, 0.0f, 1.0f, now);
    // A fade-out cut short by this one must not hide the picture when it ends.
    hiding = 0;
    animating = 1;
    visible = 1;
    return 1;
}

int CalendarIndicator::hide(uint32_t now)
{
    // visible stays 1 throughout a fade-out, so it drops to 0 in step and not here.
    if (!visible || hideBlocked)
        return 0;
    startIndicatorFade(sprite, x, y, 1.0f, 0.0f, now);
    hiding = 1;
    animating = 1;
    return 1;
}

int CalendarIndicator::step(uint32_t now)
{
    if (stepIndicatorFade(sprite, now, &animating, &hiding))
        visible = 0;
    return (int)animating;
}

void CalendarIndicator::writeImage(uint8_t* out) const
{
    // Clearing first gives the bytes no field covers, such as the type word at 0 and the four
    // bytes at 3892, a fixed value of zero.
    std::memset(out, 0, ImageSize);
    sprite.writeImage(out + SpriteAt);
    std::memcpy(out + NameAt, imageName, sizeof(imageName));
    putBlockField(out, VisibleAt, visible);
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

int CalendarIndicator::readImage(const uint8_t* in)
{
    int sound = sprite.readImage(in + SpriteAt);
    std::memcpy(imageName, in + NameAt, sizeof(imageName));
    getBlockField(in, VisibleAt, &visible);
    getBlockField(in, TextureSlotAt, &textureSlot);
    getBlockField(in, XAt, &x);
    getBlockField(in, YAt, &y);
    getBlockField(in, WidthAt, &width);
    getBlockField(in, HeightAt, &height);
    getBlockField(in, AnimatingAt, &animating);
    getBlockField(in, HidingAt, &hiding);
    getBlockField(in, ShowBlockedAt, &showBlocked);
    getBlockField(in, HideBlockedAt, &hideBlocked);
    // The name was copied as raw bytes and may lack a terminator, so it is mended before
    // setImageName can compare against it. Using &= lets both repairs run even when an earlier
    // part already failed.
    sound &= mendIndicatorName(imageName);
    sound &= mendIndicatorSlot(&textureSlot, TextureSlot);
    return sound;
}
