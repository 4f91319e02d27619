/*
 * Draws one sprite pose through three routes, from a texture slot, a render target and a text
 * surface, and compares the resulting back buffers. SetUp() starts the game and prepares a pose at
 * (100, 200) with a 20 x 10 source rectangle, and the tests change only what they examine. The
 * picture has two differently coloured halves, so both its place and its turn can be read from the
 * pixels.
 */
#include <vector>

#include "tests/game/system/scene_plane_fixture.h"

namespace {

class ScenePlanePoseTest : public ScenePlaneGameTest {
protected:
    void SetUp() override
    {
        ScenePlaneGameTest::SetUp();
        start();
        pose.init(1);
        pose.x = 100.0f;
        pose.y = 200.0f;
        pose.sourceRect[2] = 20;
        pose.sourceRect[3] = 10;
    }

    // Runs the given drawing inside its own cleared scene, so two results can be compared as whole
    // pictures.
    template <typename Draw>
    std::vector<uint32_t> drawn(Draw draw)
    {
        game->renderer.graphics.beginScene(1);
        draw();
        std::vector<uint32_t> pixels = d3dTestBackBufferPixels(game->renderer.graphics.device);
        game->renderer.graphics.endScene(0);
        return pixels;
    }

    // A 20 x 10 picture, red on the left half and green on the right, in
    // texture slot 7 and in the top-left corner of render target 1.
    void paintPictures()
    {
        std::vector<uint32_t> picture(200);
        for (int i = 0; i < 200; ++i)
            picture[(size_t)i] = i % 20 < 10 ? Red : Green;
        ASSERT_EQ(1, game->renderer.createTexture(7, 20, 10, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
        ASSERT_EQ(1, game->renderer.textures[7].blit(0, 0, 20, 10, picture.data(), 4));
        // writePixels() gets a whole window-sized picture, so the small one is copied row by row
        // into a black screen using the window's row length.
        std::vector<uint32_t> screen((size_t)game->windowWidth * game->windowHeight, Black);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                screen[(size_t)y * game->windowWidth + x] = picture[(size_t)y * 20 + x];
        ASSERT_EQ(1, game->renderer.renderTargets[1].writePixels(game->renderer.graphics.device, screen.data()));
    }

    SpriteState pose;
};

TEST_F(ScenePlanePoseTest, RenderTargetsAndTexturesShareOnePlacement)
{
    paintPictures();
    const std::vector<uint32_t> fromTexture = drawn([&] { game->drawSpriteTexture(7, pose, 0); });
    EXPECT_EQ(Red, at(fromTexture, 100, 200));
    // (119, 209) is the last pixel of a 20 x 10 picture placed at (100, 200); x = 120 is the first
    // one beyond it.
    EXPECT_EQ(Green, at(fromTexture, 119, 209));
    EXPECT_EQ(Black, at(fromTexture, 120, 209));
    EXPECT_EQ(fromTexture, drawn([&] { game->drawSpriteRenderTarget(1, pose); }));
}

TEST_F(ScenePlanePoseTest, RenderTargetsTurnAngleZTheOtherWay)
{
    paintPictures();
    pose.angleZ = 90.0f;
    const std::vector<uint32_t> turned = drawn([&] { game->drawSpriteTexture(7, pose, 0); });
    // The turn is about the centre (110, 205). The two points lie 7 pixels above and below it, so
    // they fall into different halves only if the picture really turned.
    EXPECT_NE(at(turned, 110, 198), at(turned, 110, 212));  // a quarter turn: halves above and below
    pose.angleZ = -90.0f;
    EXPECT_EQ(turned, drawn([&] { game->drawSpriteRenderTarget(1, pose); }));
    // The same angle on both routes must differ, which rules out that the match above came from a
    // picture that looks alike either way.
    pose.angleZ = 90.0f;
    EXPECT_NE(turned, drawn([&] { game->drawSpriteRenderTarget(1, pose); }));
}

TEST_F(ScenePlanePoseTest, ATextSlotIsMadeWithItsFontAndDrawnLikeAPicture)
{
    EXPECT_EQ(0, game->setupTextSlot(3, "", 16, 0, 64, 32));
    EXPECT_EQ(nullptr, game->renderer.textSurfaces[3].texture);
    // Slot 100 is out of range, both for making a surface here and for drawing one at the end.
    EXPECT_EQ(0, game->setupTextSlot(100, "ＭＳ　ゴシック", 16, 0, 64, 32));
    ASSERT_EQ(1, game->setupTextSlot(3, "ＭＳ　ゴシック", 16, 2, 64, 32));
    EXPECT_EQ(2, game->renderer.textSurfaces[3].extraAdvance);
    ASSERT_EQ(1, game->renderer.textSurfaces[3].fill(0, 0, 255, 255));
    const std::vector<uint32_t> pixels = drawn([&] { game->drawSpriteTextSurface(3, pose); });
    EXPECT_EQ(Blue, at(pixels, 110, 205));
    // The surface is 64 wide, but the pose's source rectangle takes only 20 pixels of it, so
    // drawing stops after x = 119.
    EXPECT_EQ(Black, at(pixels, 120, 205));
    EXPECT_EQ(0, game->drawSpriteTextSurface(100, pose));
}

} // namespace
