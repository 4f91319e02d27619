/*
 * Plays screen transitions, flashes and shakes frame by frame on a controlled clock and checks the
 * pixels they put on the screen. begin() requests an effect, paints the old screen red and the new
 * one blue, and starts it; updateAt() then moves the clock and runs one game update, and screen()
 * composes and reads back the picture. The two render targets swap roles through
 * transition.bufferIndex, so the tests ask for that index after a request instead of assuming it.
 * Later tests cover what surrounds the picture: the screen mode, the layers and when the script
 * may run on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/program_shell.h"
#include "host/backend/headless.h"
#include "host/d3d9/d3d9_test_controls.h"
#include "host/win32/entry.h"
#include "tests/support/game_fixture.h"

namespace {

const uint32_t Red = 0xFFFF0000;
const uint32_t Green = 0xFF00FF00;
const uint32_t Blue = 0xFF0000FF;
const uint32_t Black = 0xFF000000;
// The size windowKeys() sets below; test pictures built with W and H fit only that window.
const int W = 80;
const int H = 60;

class ScreenTransitionFrameTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        writeStartScript();
        // Written before the game is made, so that the window gets this size. windowKeys() is
        // called from SetUp() and not from a constructor, which is why a derived fixture's
        // override takes effect.
        writeSystemConfig(windowKeys());
        game = makeGame();
        ASSERT_EQ(1, startGame(*game, hostModuleInstance()));
        game->vars.kind5[10] = 1;  // graphics effects on
        // Puts the frame time on the host clock, which updateAt() moves later.
        game->frameTime = timeGetTime();
    }

    void TearDown() override
    {
        game->shutdown();
        game.reset();
        GameFixture::TearDown();
    }

    // A small window keeps the pixel work small.
    virtual const char* windowKeys() { return "DEF_WINDOW_WIDTH=80\r\nDEF_WINDOW_HEIGHT=60\r\n"; }

    Renderer& renderer() { return game->renderer; }

    void fill(int target, uint32_t colour)
    {
        // Clear() acts on whatever target the device has bound, so it must stand between these two
        // calls.
        ASSERT_EQ(1, renderer().beginRenderTarget(target, 0));
        renderer().graphics.device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
        renderer().endRenderTarget(target);
    }

    std::vector<uint32_t> targetPixels(int target)
    {
        return d3dTestTexturePixels(renderer().renderTargets[target].texture);
    }

    // Requests and starts `id` with a red old screen and a blue new one
    // (or the given old picture).
    void begin(uint32_t id, const std::vector<uint32_t>* oldPicture = nullptr)
    {
        // The return value is 0 for a request that is ignored as well; only transition.effectId
        // tells which effect was taken.
        EXPECT_EQ(0, game->requestTransition(id, 0));
        // Read after the request, because the request can move the index. The new scene belongs in
        // this target and the old screen in the other, 1 - fresh.
        const int fresh = (int)game->transition.bufferIndex;
        fill(1 - fresh, Red);
        if (oldPicture)
            renderer().renderTargets[1 - fresh].writePixels(renderer().graphics.device, oldPicture->data());
        fill(fresh, Blue);
        ASSERT_EQ(1, game->startTransition());
        // Times passed to updateAt() count from here.
        base = game->frameTime;
    }

    // One frame's update at base + ms.
    void updateAt(uint32_t ms)
    {
        // The clock has to be set first, since frameTime is taken from it and the update works
        // from frameTime.
        hostHeadlessSetTimeMs(base + ms);
        game->frameTime = timeGetTime();
        game->update();
    }

    // Frames every 10 ms from `from` to `to` (sprites take one segment a frame).
    void runFrames(uint32_t from, uint32_t to)
    {
        for (uint32_t ms = from; ms <= to; ms += 10)
            updateAt(ms);
    }

    // The screen as the transition composes it.
    std::vector<uint32_t> screen()
    {
        // Only the transition is drawn into the cleared scene; whatever it leaves uncovered is
        // black.
        renderer().graphics.beginScene(1);
        game->drawTransition();
        renderer().graphics.endScene(0);
        return d3dTestBackBufferPixels(renderer().graphics.device);
    }

    std::vector<uint32_t> flashScreen()
    {
        renderer().graphics.beginScene(1);
        game->drawFlash();
        renderer().graphics.endScene(0);
        return d3dTestBackBufferPixels(renderer().graphics.device);
    }

    // Uses the game's real window width rather than W, so it also works in the fixture with the
    // larger window.
    uint32_t at(const std::vector<uint32_t>& pixels, int x, int y) { return pixels[(size_t)y * game->windowWidth + x]; }

    std::unique_ptr<GameSystem> game;
    uint32_t base = 0;
};

TEST_F(ScreenTransitionFrameTest, EachKindShowsOldAndNewScreenWhereItShould)
{
    // A row holds the effect, the milliseconds since its start, a pixel and the colour expected
    // there: red is the old screen, blue the new. Effect 12, for example, uncovers the 80 pixel
    // width from the left in 1000 ms. At 500 it has reached the middle, so x = 10 is blue and x =
    // 70 still red, and at 1000 x = 70 is blue too. Effect 13 is its mirror image, 16 opens from
    // the centre and 17 closes in from the sides. Effects 0 and 50 show the new screen at once.
    const struct {
        uint32_t id;
        uint32_t ms;
        int x, y;
        uint32_t colour;
    } cases[] = {
        {1, 0, 40, 30, Red},    {1, 500, 40, 30, Blue},
        {12, 500, 10, 30, Blue}, {12, 500, 70, 30, Red},   {12, 1000, 70, 30, Blue},
        {13, 500, 10, 30, Red},  {13, 500, 70, 30, Blue},
        {14, 500, 40, 10, Blue}, {14, 500, 40, 50, Red},
        {24, 500, 10, 30, Blue}, {24, 500, 70, 30, Red},
        {28, 500, 10, 30, Red},  {28, 500, 70, 30, Blue},
        {31, 500, 40, 10, Blue}, {31, 500, 40, 50, Red},
        {16, 500, 10, 30, Red},  {16, 500, 40, 30, Blue},  {16, 500, 70, 30, Red},
        {17, 500, 10, 30, Blue}, {17, 500, 40, 30, Red},   {17, 1000, 40, 30, Blue},
        {39, 500, 10, 30, Red},  {39, 500, 40, 30, Blue},  {39, 500, 70, 30, Red},
        {40, 500, 10, 30, Blue}, {40, 500, 40, 30, Red},   {40, 500, 70, 30, Blue},
        {4, 0, 5, 30, Red},      {4, 400, 4, 30, Blue},    {4, 400, 12, 30, Red},   {4, 1000, 79, 30, Blue},
        {6, 400, 40, 4, Blue},   {6, 400, 40, 25, Red},    {6, 950, 40, 59, Blue},
        {20, 0, 20, 20, Red},    {20, 500, 10, 10, Blue},  {20, 500, 30, 30, Red},
        {20, 500, 20, 50, Red},  {20, 1100, 20, 50, Blue},
        {36, 500, 40, 30, Blue}, {35, 0, 40, 30, Red},
        {5, 400, 76, 30, Blue},  {5, 400, 68, 30, Red},    {5, 400, 60, 30, Blue},
        {7, 400, 40, 56, Blue},  {7, 400, 40, 48, Red},    {7, 400, 40, 41, Blue},
        {8, 400, 4, 30, Blue},   {8, 400, 12, 30, Red},    {8, 400, 68, 30, Blue}, {8, 400, 76, 30, Red},
        {15, 500, 40, 10, Red},  {15, 500, 40, 45, Blue},
        {18, 500, 40, 5, Red},   {18, 500, 40, 30, Blue},  {18, 500, 40, 52, Red},
        {19, 500, 40, 5, Blue},  {19, 500, 40, 30, Red},   {19, 500, 40, 52, Blue},
        {21, 500, 70, 10, Blue}, {21, 500, 50, 10, Red},   {21, 500, 70, 30, Red},  {21, 500, 30, 8, Blue},
        {22, 500, 70, 50, Blue}, {22, 500, 70, 30, Red},   {22, 500, 50, 50, Red},
        {23, 500, 10, 50, Blue}, {23, 500, 30, 50, Red},   {23, 500, 10, 30, Red},
        {25, 500, 60, 30, Blue}, {25, 500, 20, 30, Red},
        {26, 500, 40, 20, Blue}, {26, 500, 40, 40, Red},
        {27, 500, 40, 40, Blue}, {27, 500, 40, 20, Red},
        {29, 500, 60, 30, Red},  {29, 500, 20, 30, Blue},
        {30, 500, 40, 10, Red},  {30, 500, 40, 40, Blue},
        {37, 250, 2, 30, Red},   {38, 250, 2, 30, Blue},
        {41, 500, 40, 5, Red},   {41, 500, 40, 20, Blue},  {41, 500, 40, 40, Blue}, {41, 500, 40, 52, Red},
        {42, 500, 40, 5, Blue},  {42, 500, 40, 30, Red},   {42, 500, 40, 52, Blue},
        {43, 50, 4, 30, Blue},   {43, 50, 12, 30, Red},
        {44, 50, 76, 30, Blue},  {44, 50, 68, 30, Red},
        {45, 150, 20, 30, Blue}, {45, 150, 60, 30, Red},
        {46, 150, 60, 30, Blue}, {46, 150, 20, 30, Red},
        {0, 0, 40, 30, Blue},    {50, 0, 40, 30, Blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.id << " at " << c.ms << " (" << c.x << ", " << c.y << ")");
        // Without the reset the previous row's transition could still hold the screen, and the new
        // request would be ignored.
        game->transition.reset();
        begin(c.id);
        // Each effect gets its first update at 0 and then jumps straight to the time in the row,
        // without the frames between.
        updateAt(0);
        if (c.ms > 0)
            updateAt(c.ms);
        EXPECT_EQ(c.colour, at(screen(), c.x, c.y));
    }
}

TEST_F(ScreenTransitionFrameTest, FadeBlendsTheNewScreenOverTheOld)
{
    begin(1);
    updateAt(0);
    updateAt(250);
    const uint32_t pixel = at(screen(), 40, 30);
    // The fade takes 500 ms, so at 250 red has dropped to about half of 255 while blue has risen
    // to half. Neither screen contains green.
    EXPECT_NEAR(127, (int)((pixel >> 16) & 0xFF), 2);
    EXPECT_NEAR(127, (int)(pixel & 0xFF), 2);
    EXPECT_EQ(0u, (pixel >> 8) & 0xFF);
}

TEST_F(ScreenTransitionFrameTest, MosaicPixelatesTheCapturedOldScreen)
{
    std::vector<uint32_t> old((size_t)W * H, Red);
    old[5 * W + 5] = Green;  // the sample pixel of the first 10 x 10 block
    begin(32, &old);
    updateAt(0);
    std::vector<uint32_t> pixels = screen();
    EXPECT_EQ(Red, at(pixels, 0, 0));
    EXPECT_EQ(Green, at(pixels, 5, 5));
    // Pixel (5, 5) is now the first pixel of the second block, not its sample, so the block around
    // it takes the red of its neighbours.
    updateAt(400);  // blocks of 5: the green pixel is no sample
    EXPECT_EQ(Red, at(screen(), 5, 5));
    updateAt(800);  // blocks of 10
    pixels = screen();
    // The first block spans 0 to 9 both ways and takes the colour of its sample; (10, 10) already
    // belongs to the next one.
    EXPECT_EQ(Green, at(pixels, 0, 0));
    EXPECT_EQ(Green, at(pixels, 9, 9));
    EXPECT_EQ(Red, at(pixels, 10, 10));
    // A further stage starts with this update, and the one at 1620 finds it finished.
    updateAt(810);
    updateAt(1620);
    EXPECT_EQ(0u, game->transition.running);
    EXPECT_EQ(Blue, at(screen(), 5, 5));
}

TEST_F(ScreenTransitionFrameTest, MosaicThenFadeBringsTheNewScreenInOverThePixelatedOld)
{
    std::vector<uint32_t> old((size_t)W * H, Red);
    old[5 * W + 5] = Green;
    begin(33, &old);
    updateAt(0);
    EXPECT_EQ(Red, at(screen(), 0, 0));
    updateAt(1000);  // blocks of 10
    EXPECT_EQ(Green, at(screen(), 0, 0));
    updateAt(1010);  // the fade begins over the pixelated picture
    std::vector<uint32_t> pixels = screen();
    EXPECT_EQ(Green, at(pixels, 9, 9));
    EXPECT_EQ(Red, at(pixels, 15, 15));
    updateAt(1260);
    // 250 ms into the fade that began at 1010: the green of the old block has halved and the blue
    // of the new screen has come up to half.
    const uint32_t half = at(screen(), 0, 0);
    EXPECT_NEAR(127, (int)((half >> 8) & 0xFF), 2);
    EXPECT_NEAR(127, (int)(half & 0xFF), 2);
    updateAt(1520);
    EXPECT_EQ(0u, game->transition.running);
    EXPECT_EQ(Blue, at(screen(), 0, 0));
}

TEST_F(ScreenTransitionFrameTest, TheOldFrameStaysFrozenWhileTheSceneGoesIntoTheOtherTarget)
{
    game->paint();
    EXPECT_EQ(0u, game->transition.bufferIndex);
    // Marks target 0 so that it can be recognised as the frozen old frame once the request has
    // moved the index to 1.
    fill(0, Red);  // as if the last frame had been red
    game->requestTransition(1, 0);
    ASSERT_EQ(1u, game->transition.bufferIndex);
    game->startTransition();
    base = game->frameTime;
    updateAt(0);
    // This paint must send the scene into target 1 and leave target 0 alone. The back buffer still
    // shows red because the fade is at its very start.
    game->paint();
    EXPECT_EQ(Red, targetPixels(0)[0]);
    EXPECT_EQ(Black, targetPixels(1)[0]);  // the (empty) scene
    EXPECT_EQ(Red, at(d3dTestBackBufferPixels(renderer().graphics.device), 40, 30));
}

TEST_F(ScreenTransitionFrameTest, RequestingTakesTheScreenFromEveryLayerUnlessOneRuns)
{
    game->screenMode = ScreenMessage;
    game->activeLayer = 1;
    EXPECT_EQ(0, game->requestTransition(4, 0));
    EXPECT_EQ(ScreenNone, game->screenMode);
    EXPECT_EQ(0, game->activeLayer);
    EXPECT_EQ(0x100, game->layers[0].state);
    EXPECT_EQ(4u, game->transition.effectId);

    // The first request has not even been started, yet it already blocks the second: screen mode,
    // layer state and effect all stay as set here.
    game->screenMode = ScreenMessage;
    game->layers[0].state = 0xFFFF;
    EXPECT_EQ(0, game->requestTransition(20, 0));
    EXPECT_EQ(ScreenMessage, game->screenMode);
    EXPECT_EQ(0xFFFF, game->layers[0].state);
    EXPECT_EQ(4u, game->transition.effectId);

    game->transition.reset();
    game->vars.kind5[10] = 0;  // graphics effects off
    game->requestTransition(20, 0);
    // With effects turned off the request is still accepted, but as effect 0, which switches
    // without any animation.
    EXPECT_EQ(0u, game->transition.effectId);
}

TEST_F(ScreenTransitionFrameTest, AWaitedTransitionLetsTheScriptRunOnUnlessTheMessageBoxIsUp)
{
    // The message box case has to come last, because the check after the loop picks up the wait it
    // leaves open.
    for (uint16_t mode : {(uint16_t)ScreenNone, (uint16_t)ScreenSystemMessage}) {
        SCOPED_TRACE(mode);
        game->transition.reset();
        game->script.runRequest = 0;
        begin(0);
        // Set after begin(), because the request inside it puts the screen mode back to
        // ScreenNone.
        game->transition.waitFlag = 1;
        game->screenMode = mode;
        updateAt(0);  // the transition ends here
        EXPECT_EQ(0u, game->script.runRequest);
        // Release comes one update after the end: the frame in which the transition finishes does
        // not yet let the script run.
        updateAt(10);
        const bool released = mode != ScreenSystemMessage;
        EXPECT_EQ(released ? 1u : 0u, game->script.runRequest);
        EXPECT_EQ(released ? 0u : 1u, game->transition.waitFlag);
    }
    // With the message box gone, the wait left from the last round is released at the next update.
    game->screenMode = ScreenNone;
    updateAt(20);
    EXPECT_EQ(1u, game->script.runRequest);
}

TEST_F(ScreenTransitionFrameTest, AClickInTheFrameCancelsTheTransition)
{
    begin(3);
    updateAt(0);
    game->transition.waitFlag = 1;
    game->script.runRequest = 0;
    hostHeadlessMouseButton(game->window.window, VK_LBUTTON, 1, 10, 10);
    MSG msg;
    // The press reaches the game as window messages, so the queue is emptied into the window
    // procedure before the input is polled.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    fill((int)game->transition.bufferIndex, Blue);  // a paint on the way drew the (empty) scene there
    // Makes the click visible to the update that follows; without the poll the transition would
    // not see it.
    game->input.poll(1);
    updateAt(100);
    EXPECT_EQ(0u, game->transition.running);
    EXPECT_EQ(Blue, at(screen(), 40, 30));
    game->input.poll(1);
    // As with a transition that runs to its end, the script is let go in the update after the one
    // that stopped it.
    updateAt(110);
    EXPECT_EQ(1u, game->script.runRequest);
}

TEST_F(ScreenTransitionFrameTest, AShakeMovesTheWholeScreen)
{
    // No transition has been requested, so target 0 is the one shown.
    fill(0, Blue);
    base = game->frameTime;
    ASSERT_EQ(1, game->startShake(5, 2));  // sideways, starting right
    updateAt(0);
    updateAt(50);  // the first peak: 32 pixels right
    std::vector<uint32_t> pixels = screen();
    // Moving the picture 32 pixels right bares columns 0 to 31, and column 32 is the first with
    // picture in it.
    EXPECT_EQ(Black, at(pixels, 31, 30));
    EXPECT_EQ(Blue, at(pixels, 32, 30));
    updateAt(200);
    // After 200 ms the shake is over and column 0 is covered again.
    EXPECT_EQ(0u, game->effects.shakeActive);
    EXPECT_EQ(Blue, at(screen(), 0, 30));
}

TEST_F(ScreenTransitionFrameTest, EffectsLetTheScriptRunOnWhenTheyEnd)
{
    const struct {
        bool flash;
        // The flash lasts the sum of its three phases, 100 + 200 + 300 = 600 ms.
        uint32_t lasts;
    } cases[] = {{true, 600}, {false, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lasts);
        game->script.runRequest = 0;
        base = game->frameTime;
        if (c.flash)
            ASSERT_EQ(1, game->startFlash(0, 255, 255, 255, 100, 200, 300));
        else
            ASSERT_EQ(1, game->startShake(99, 5));  // still, 500 ms
        runFrames(0, c.lasts - 10);
        // One millisecond before the end the script must still wait; the next update, exactly at
        // the end, releases it.
        updateAt(c.lasts - 1);
        EXPECT_EQ(0u, game->script.runRequest);
        EXPECT_EQ(0.0f, game->effects.shakeSprite.current.x);
        updateAt(c.lasts);
        EXPECT_EQ(1u, game->script.runRequest);
    }
}

// The world mode's camera needs a window of a real size.
class FlashFrameTest : public ScreenTransitionFrameTest {
protected:
    const char* windowKeys() override { return ""; }
};

TEST_F(FlashFrameTest, FlashBlendsOverTheSceneNormallyOrAdditively)
{
    for (uint16_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        base = game->frameTime;
        ASSERT_EQ(1, game->startFlash(kind, 255, 255, 255, 100, 200, 300));
        EXPECT_EQ(ScreenEffects::FlashSlot, game->effects.flashSlot);
        runFrames(0, 200);  // alpha 0.8
        const struct {
            int x, y;
        } points[] = {{400, 300}, {10, 10}};
        for (const auto& point : points) {
            // The scene beneath is black, so normal and additive blending agree: 255 * 0.8 = 204
            // in each channel.
            const uint32_t pixel = at(flashScreen(), point.x, point.y);
            EXPECT_NEAR(204, (int)(pixel & 0xFF), 2);
            EXPECT_NEAR(204, (int)((pixel >> 16) & 0xFF), 2);
        }
        // The flash must leave the drawer in sprite mode for whatever is drawn next.
        EXPECT_EQ(SpriteDrawer::SpriteModeSprite, renderer().drawer.mode);
        runFrames(210, 600);
        // Once its 600 ms are over there is no flash left to draw, and the call says so with 0.
        EXPECT_EQ(0, game->drawFlash());
    }
}

TEST_F(ScreenTransitionFrameTest, AFlashWithoutItsTextureIsNotStarted)
{
    // Makes texture creation fail, so startFlash() has to give up before it marks the flash as
    // active.
    d3dTestFailCall(D3dCall::CreateTexture, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(0, game->startFlash(0, 255, 255, 255, 100, 200, 300));
    // Takes the forced failure away again, so that it does not affect texture creation after this
    // point.
    d3dTestFailCall(D3dCall::CreateTexture, D3D_OK, 0, 0);
    EXPECT_EQ(0u, game->effects.flashActive);
}

// The zoom swap moves its pieces 250 pixels: it needs the real window size.
TEST_F(FlashFrameTest, ZoomSwapShrinksTheOldScreenAsideThenGrowsTheNewIntoPlace)
{
    begin(34);
    updateAt(0);
    EXPECT_EQ(Red, at(screen(), 400, 300));
    updateAt(500);  // old at 0.75 about x 275 over the new at 0.375 about x 525
    std::vector<uint32_t> pixels = screen();
    // In the 800 wide window the old screen is 600 wide about x 275 and spans -25..575, while the
    // new one is 300 wide about x 525 and spans 375..675. So x = 300 is red, 620 blue and 750 lies
    // outside both.
    EXPECT_EQ(Red, at(pixels, 300, 300));
    EXPECT_EQ(Blue, at(pixels, 620, 300));
    EXPECT_EQ(Black, at(pixels, 750, 300));
    updateAt(1010);  // the second stage begins
    EXPECT_EQ(1u, game->transition.running);
    updateAt(1510);  // new at 0.75 about x 525 over the old at 0.375 about x 275
    pixels = screen();
    // The sizes have changed places: the new screen spans 225..825 and the old one 125..425. Both
    // cover x = 300, where blue shows that the new screen is now in front.
    EXPECT_EQ(Blue, at(pixels, 300, 300));
    EXPECT_EQ(Red, at(pixels, 150, 300));
    EXPECT_EQ(Black, at(pixels, 50, 300));
    updateAt(2020);
    EXPECT_EQ(0u, game->transition.running);
    // x = 50 was black a moment ago; blue there means the new screen has grown to the full window.
    EXPECT_EQ(Blue, at(screen(), 50, 300));
}

}  // namespace
