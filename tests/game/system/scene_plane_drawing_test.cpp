/*
 * Draws plane 0 into the back buffer, or paints a whole frame, and checks which picture is on top
 * at chosen pixels. Most pictures are the built-in colour names, which fill the window, so the
 * colour of one pixel tells which group or sprite was drawn last there. The tests hide groups,
 * change the draw order or move sprites between draws, and they load pictures only after start()
 * has made the game.
 */
#include <cstdlib>

#include "tests/game/system/scene_plane_fixture.h"

namespace {

using ScenePlaneDrawingTest = ScenePlaneGameTest;

TEST_F(ScenePlaneDrawingTest, GroupsStackFixedFirstThenByDrawOrder)
{
    start();
    // Window-sized colours; at (400, 300) every one of them covers the pixel.
    ASSERT_EQ(1, game->loadSpriteImage("gr", 0, 3, 0, 1, 0, 0, 1));
    ASSERT_EQ(1, game->loadSpriteImage("wh", 0, 6, 0, 2, 0, 0, 1));
    ASSERT_EQ(1, game->loadSpriteImage("rd", 0, 5, 0, 2, 0, 0, 1));
    ASSERT_EQ(1, game->loadSpriteImage("bu", 0, 10, 0, 2, 0, 0, 1));
    ASSERT_EQ(1, game->loadSpriteImage("wh", 0, 9, 0, 2, 0, 0, 1));

    // Default order 4, 3, 2, 1, 0, 5..9: group 5 over 6..9, under 10..14.
    struct Step {
        int hideGroup;  // hidden after the check
        uint32_t top;
    };
    // Each check hides the group just seen and so uncovers the next. White comes twice because
    // groups 6 and 9 are both white: still seeing it after group 6 is hidden proves that group 9
    // lies under it. The -1 ends the run with nothing left but the cleared background.
    const Step steps[] = {{10, Blue}, {5, Red}, {6, White}, {9, White}, {3, Green}, {-1, Black}};
    for (const Step& step : steps) {
        EXPECT_EQ(step.top, at(drawPlane(), 400, 300)) << "before hiding group " << step.hideGroup;
        if (step.hideGroup >= 0)
            game->planes[0].group(step.hideGroup)->setAllEnabled(0);
    }
}

TEST_F(ScenePlaneDrawingTest, TheDrawOrderDecidesBetweenCharacterGroups)
{
    start();
    ASSERT_EQ(1, game->loadSpriteImage("rd", 0, 5, 0, 2, 0, 0, 1));
    ASSERT_EQ(1, game->loadSpriteImage("bu", 0, 14, 0, 2, 0, 0, 1));
    // A value n stands for group 5 + n, and later places are drawn over earlier ones. Upward
    // therefore ends with group 14 (blue) on top, and downward with group 5 (red).
    const uint32_t upward[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const uint32_t downward[] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    ASSERT_EQ(1, game->planes[0].setDrawOrder(downward));
    EXPECT_EQ(Red, at(drawPlane(), 400, 300));
    ASSERT_EQ(1, game->planes[0].setDrawOrder(upward));
    EXPECT_EQ(Blue, at(drawPlane(), 400, 300));
    // A value that names no group draws nothing for its place.
    game->planes[0].drawOrder[9] = 77;
    // Place 9 held group 14, so the blue picture drops out and red shows again.
    EXPECT_EQ(Red, at(drawPlane(), 400, 300));
}

TEST_F(ScenePlaneDrawingTest, ACharacterPictureStandsCentredAndAHundredPixelsHigher)
{
    writePicture("chr/ch_a.grp", 400, 8, Red);
    start();
    ASSERT_EQ(1, game->loadSpriteImage("ch_a", 0, 5, 0, 2, 0, 0, 1));
    game->setSpritePosition(0, 5, 0, 0.0f, 150.0f, 0.0f);
    const std::vector<uint32_t> pixels = drawPlane();
    struct Case {
        uint32_t x, y, colour;
    };
    // The picture is 400 x 8 in an 800 wide window, so it starts at x = (800 - 400) / 2 = 200 and
    // y = 150 - 100 = 50, and covers 200..599 by 50..57. The rows test the pixels just inside and
    // just outside those edges; (0, 150) is where it would begin without the offsets.
    const Case cases[] = {{200, 50, Red},    {599, 57, Red},    {199, 50, Black},
                          {600, 57, Black},  {200, 49, Black},  {200, 58, Black},
                          {0, 150, Black}};
    for (const Case& c : cases)
        EXPECT_EQ(c.colour, at(pixels, c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(ScenePlaneDrawingTest, SpritesFiveToNineLieOverTheOthersWithoutOffsets)
{
    start();
    ASSERT_EQ(1, game->loadSpriteImage("rd", 0, 5, 0, 2, 0, 0, 1));
    ASSERT_EQ(1, game->loadSpriteImage("bu", 0, 5, 5, 2, 0, 0, 1));
    // Sprites 5..9 are not reset by the loader: their pose is the owner's to set.
    game->planes[0].orderedGroups[0].highSprites[0].setSourceRect(0, 0, 400, 600);
    // Blue now covers x 0..399 down to the bottom of the window. Red is shifted up by 100 and ends
    // at row 499, which leaves (500, 550) black.
    const std::vector<uint32_t> pixels = drawPlane();
    EXPECT_EQ(Blue, at(pixels, 100, 300));
    EXPECT_EQ(Blue, at(pixels, 100, 550));  // below the character offset of -100
    EXPECT_EQ(Red, at(pixels, 500, 300));
    EXPECT_EQ(Black, at(pixels, 500, 550));
}

TEST_F(ScenePlaneDrawingTest, PaintComposesPlaneZeroIntoTheScreenTarget)
{
    start();
    ASSERT_EQ(1, game->loadSpriteImage("gr", 0, 0, 0, 1, 0, 0, 1));
    ASSERT_EQ(1, game->loadSpriteImage("rd", 1, 0, 0, 1, 0, 0, 1));  // plane 1 is never drawn
    for (uint32_t mode : {0u, 1u}) {
        game->composeMode = mode;
        const int screen = (int)game->transition.bufferIndex;
        // Cleared in each round, so that green left by the first compose mode cannot satisfy the
        // check for the second.
        game->renderer.clearRenderTarget(screen);
        game->paint();
        uint32_t* pixels = nullptr;
        RenderTarget& target = game->renderer.renderTargets[screen];
        // readPixels hands over a heap buffer that the caller must release with std::free.
        ASSERT_EQ(1, target.readPixels(game->renderer.graphics.device, &pixels, 1));
        EXPECT_EQ(Green, pixels[300 * target.width + 400]) << "compose mode " << mode;
        std::free(pixels);
    }
}

} // namespace
