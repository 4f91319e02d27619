/*
 * Puts a screen layer into its closed state, which is also the one it is born in, since the
 * constructor only calls reset(). The main and extra sprites go through the sprite's own reset,
 * while the menu sprite is cleared part by part, its keyframes and cel frames included. A used
 * layer gets the same values back as a new one.
 */
#include "engine/ui/screen_layer.h"

#include <cstring>

namespace {

// The menu bar's user builds every pose itself, so it starts from nothing
// rather than from the default pose.
void zeroSprite(Sprite& sprite)
{
    sprite.current = SpriteState{};
    sprite.start = SpriteState{};
    sprite.target = SpriteState{};
    sprite.delta = SpriteState{};
    for (SpriteState& keyframe : sprite.keyframes)
        keyframe = SpriteState{};
    for (CelFrame& cel : sprite.celFrames)
        cel = CelFrame{};
    sprite.keyframeCount = 0;
    sprite.keyframePending = 0;
    sprite.celLast = sprite.celLoopIndex = sprite.celEndIndex = 0;
    sprite.celSpareIndex = sprite.celIndex = 0;
    sprite.segmentStart = sprite.segmentEnd = 0;
    sprite.celStartTime = sprite.celNextTime = 0;
}

}  // namespace

ScreenLayer::ScreenLayer()
{
    reset();
}

int ScreenLayer::reset()
{
    // The arrays are cleared one by one, as a memset over the whole object would also wipe its
    // virtual table pointer.
    std::memset(pictureNames, 0, sizeof pictureNames);
    mainSprite.reset(1);
    for (Sprite& sprite : extraSprites)
        sprite.reset(1);
    visible = 0;
    std::memset(extraVisible, 0, sizeof extraVisible);
    std::memset(textVisible, 0, sizeof textVisible);
    runOnClose = 1;
    messageWindowOnClose = 0;
    kind = KindNone;
    savedScreenMode = 0xFFFF;
    savedActiveLayer = 10;
    drawButtons = 1;
    savedButtonCount = 0;
    itemCount = 0;
    buttonFirst = buttonLast = 0;
    buttonFirst2 = buttonLast2 = 0;
    // isOpen() compares with this value, so a state of 0 would count as open.
    state = StateClosed;
    slotType = 0;
    choiceOffered = 0;
    nextChoice = 0;
    menuBarPresent = 0;
    zeroSprite(menuSprite);
    menuType = 0;
    menuShown = 0;
    menuX = menuY = menuWidth = menuHeight = 0;
    std::memset(menuRect, 0, sizeof menuRect);
    menuTextureSlot = 0;
    menuButtonFirst = menuButtonLast = 0;
    textureBase = extraTextureBase = textBase = 0;
    readyState = 0x100;
    cancelState = 0xF000;
    returnState = 0x100;
    page = pageCount = 0;
    drawCallback = nullptr;
    return 1;
}
