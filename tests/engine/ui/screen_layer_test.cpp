/*
 * Fills a ScreenLayer with leftovers of an open screen, calls reset() once and compares the fields
 * with their expected start values. Those values are not all zero: some are 0xFFFF, 0x100 or 1, so
 * clearing the memory alone would not pass.
 */
#include "engine/ui/screen_layer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The test needs just a non-null address here, so that a null drawCallback after reset() shows the
// field was cleared.
int drawNothing(GameSystem*)
{
    return 1;
}

TEST(ScreenLayerTest, ResetClosesTheLayerAndRestoresEveryDefault)
{
    auto layer = std::make_unique<ScreenLayer>();
    // An open screen leaves its marks everywhere.
    layer->state = 0x100;
    layer->kind = 0x500;
    layer->runOnClose = 0;
    layer->drawButtons = 0;
    layer->savedActiveLayer = 3;
    layer->readyState = 259;
    layer->cancelState = 4096;
    layer->returnState = 7;
    // A single character at a high index shows that reset() reaches past the first name of the
    // array.
    layer->pictureNames[10][0] = 'x';
    layer->extraVisible[9] = 1;
    layer->textVisible[4] = 1;
    layer->buttonLast2 = 44;
    layer->menuRect[3] = 9;
    layer->page = 2;
    layer->drawCallback = drawNothing;
    layer->mainSprite.setAlpha(0.0f);
    layer->extraSprites[9].setPosition(5, 5, 5);
    layer->menuSprite.setPosition(7, 7, 7);

    layer->reset();
    EXPECT_FALSE(layer->isOpen());
    EXPECT_EQ(0xFFFF, layer->kind);
    EXPECT_EQ(0xFFFF, layer->savedScreenMode);
    EXPECT_EQ(10, layer->savedActiveLayer);
    EXPECT_EQ(0x100, layer->readyState);
    EXPECT_EQ(0xF000, layer->cancelState);
    EXPECT_EQ(0x100, layer->returnState);
    EXPECT_EQ(1u, layer->runOnClose);
    EXPECT_EQ(1u, layer->drawButtons);
    EXPECT_EQ(0u, layer->messageWindowOnClose);
    EXPECT_EQ('\0', layer->pictureNames[10][0]);
    EXPECT_EQ(0u, layer->extraVisible[9]);
    EXPECT_EQ(0u, layer->textVisible[4]);
    EXPECT_EQ(0u, layer->buttonLast2);
    EXPECT_EQ(0, layer->menuRect[3]);
    EXPECT_EQ(0, layer->page);
    EXPECT_EQ(nullptr, layer->drawCallback);
    // The screen sprites take the default pose, the menu sprite nothing at all.
    EXPECT_FLOAT_EQ(1.0f, layer->mainSprite.current.alpha);
    EXPECT_FLOAT_EQ(0.0f, layer->extraSprites[9].current.x);
    EXPECT_FLOAT_EQ(1.0f, layer->extraSprites[9].current.scaleX);
    // x was 7 before the reset. The zero alpha and scale tell a cleared sprite from one in the
    // default pose, where both would be 1.
    EXPECT_FLOAT_EQ(0.0f, layer->menuSprite.current.x);
    EXPECT_FLOAT_EQ(0.0f, layer->menuSprite.current.alpha);
    EXPECT_FLOAT_EQ(0.0f, layer->menuSprite.target.scaleX);
}

}  // namespace
