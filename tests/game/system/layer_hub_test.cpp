/*
 * Tests how the game moves between its screens: layers that open and close over one another, the
 * system message box and its answers, and the drawing of a layer's parts. A layer is driven by its
 * state number: a test writes a state, lets updateLayer or whole frames act on it, and reads the
 * state, screen mode and active layer that come out. Closing a layer gives back the mode, active
 * layer and button count from before it opened. The drawing tests render one scene and read the
 * back buffer between beginScene and endScene.
 */
#include <gtest/gtest.h>

#include "host/backend/headless.h"
#include "tests/game/system/scene_plane_fixture.h"

namespace {

// Box at (100, 100); yes button at (120, 160), no button at (220, 160), 60 x 20.
constexpr int YesX = 130, NoX = 230, ButtonY = 170;

class LayerHubTest : public ScenePlaneGameTest {
protected:
    void startWithBox(bool pictures = true)
    {
        // The yes button lands at 100 + 20 = 120 and 100 + 60 = 160, and the no button
        // MES_B_NEXT_X = 100 further right, at 220. The click points lie 10 pixels inside each.
        writeSystemConfig("[MESSAGE]\r\nMES_POS_X = 100\r\nMES_POS_Y = 100\r\nMES_WIDTH = 200\r\nMES_HEIGHT = 100\r\n"
                          "MES_B_POS_X = 20\r\nMES_B_POS_Y = 60\r\nMES_B_WIDTH = 60\r\nMES_B_HEIGHT = 20\r\n"
                          "MES_B_NEXT_X = 100\r\nMES_B_NEXT_Y = 0\r\n");
        if (pictures) {
            writePicture("system/sys_message_base_01.grp", 200, 100, White);
            writePicture("system/sys_message_button.grp", 120, 60, Green);
        }
        start();
        window = game->window.window;
        step();
    }

    void drain()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }

    // One working frame.
    void step()
    {
        // Messages go first so that the frame sees the events just sent; the 40 ms make a frame
        // due, or the call would be an idle pass.
        drain();
        hostHeadlessAdvanceMs(40);
        game->frame();
    }

    void click(UINT button, int x, int y)
    {
        // Press and release get a frame each. The box takes its answer in the frame after the
        // press, so two frames are enough for a whole answer.
        hostHeadlessMouseMove(window, x, y);
        hostHeadlessMouseButton(window, button, 1, x, y);
        step();
        hostHeadlessMouseButton(window, button, 0, x, y);
        step();
    }

    HWND window = nullptr;
};

TEST_F(LayerHubTest, CloseButtonAsksInGameAndOnlyYesEnds)
{
    struct Case {
        const char* name;
        UINT button;
        int x;
        bool ends;
    };
    // The right click is at x 400, outside both buttons: it counts as a no wherever the pointer
    // is.
    const Case cases[] = {
        {"yes", VK_LBUTTON, YesX, true},
        {"no", VK_LBUTTON, NoX, false},
        {"right click", VK_RBUTTON, 400, false},
    };
    startWithBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The yes case stops the game, so every case starts again from a running game with the
        // same page state.
        game->running = 1;
        game->screenMode = ScreenMessage;
        game->activeLayer = 1;
        game->layers[1].state = 272;
        hostHeadlessCloseButton(window);
        step();
        ASSERT_EQ(game->screenMode, ScreenSystemMessage);
        // The request is used up by opening the box; left set, it would ask again after a no.
        EXPECT_EQ(game->closeRequested, 0u);
        click(c.button, c.x, ButtonY);
        step();
        EXPECT_EQ(game->messageBox.open, 0u);
        EXPECT_EQ(game->running, c.ends ? 0u : 1u);
        if (!c.ends) {
            EXPECT_EQ(game->screenMode, ScreenMessage);
            EXPECT_EQ(game->activeLayer, 1);
            EXPECT_EQ(game->layers[1].state, 272);
        }
    }
}

TEST_F(LayerHubTest, NoDoesNotEndTheGameWhenTheActiveLayerWasClosed)
{
    // A script wait: the active layer 10 stands closed while the box asks.
    startWithBox();
    game->screenMode = ScreenWait;
    game->activeLayer = 10;
    // The yes state is the closed state, which the active layer already has. The layer's state
    // therefore looks the same after either answer, and the no must not be taken for a yes.
    ASSERT_EQ(game->openSystemMessageBox(1, ScreenLayer::StateClosed, 1), 1);
    step();
    click(VK_LBUTTON, NoX, ButtonY);
    step();
    EXPECT_EQ(game->running, 1u);
    EXPECT_EQ(game->screenMode, ScreenWait);
}

TEST_F(LayerHubTest, QuitQuestionNoLetsTheScriptRunOn)
{
    startWithBox();
    game->screenMode = ScreenNone;
    ASSERT_EQ(game->openSystemMessageBox(1, 0, 0), 1);
    step();
    // Cleared so that a request seen later can only come from the answer.
    game->script.runRequest = 0;
    hostHeadlessMouseMove(window, NoX, ButtonY);
    // click is not used because its second frame would already take the answer, and the test looks
    // at the moment before that.
    hostHeadlessMouseButton(window, VK_LBUTTON, 1, NoX, ButtonY);
    step();
    EXPECT_EQ(game->script.runRequest, 0u);  // the answer is taken in the next frame
    game->updateSystemMessageBox();
    // With 0 as the last argument of the question, a no hands control back to the script instead
    // of to a layer.
    EXPECT_EQ(game->script.runRequest, 1u);
    EXPECT_EQ(game->running, 1u);
    EXPECT_EQ(game->screenMode, ScreenNone);
}

TEST_F(LayerHubTest, LayerQuestionYesWritesItsStateIntoTheActiveLayer)
{
    startWithBox();
    game->screenMode = ScreenSave;
    game->activeLayer = 7;
    game->layers[7].state = 259;
    ASSERT_EQ(game->openSystemMessageBox(1, 32, 1), 1);
    // The refused call may not disturb the open box: the yes below must still write 32, not 48.
    EXPECT_EQ(game->openSystemMessageBox(1, 48, 1), 0);  // one box at a time
    step();
    click(VK_LBUTTON, YesX, ButtonY);
    step();
    EXPECT_EQ(game->screenMode, ScreenSave);
    EXPECT_EQ(game->layers[7].state, 32);
    EXPECT_EQ(game->running, 1u);
}

TEST_F(LayerHubTest, MissingPicturesLeaveTheScreenAsItWas)
{
    startWithBox(false);
    game->screenMode = ScreenMessage;
    // The failed call may leave neither an open box nor a changed screen mode, or the game would
    // wait for an answer nobody can give.
    EXPECT_EQ(game->openSystemMessageBox(1, 0, 1), 0);
    // The close button then asks with the Windows question instead; No goes on.
    hostHeadlessQueueBoxAnswer(IDNO);
    hostHeadlessCloseButton(window);
    step();
    EXPECT_EQ(hostHeadlessBoxCount(), 1);
    EXPECT_EQ(game->screenMode, ScreenMessage);
    EXPECT_EQ(game->messageBox.open, 0u);
    EXPECT_EQ(game->running, 1u);
}

TEST_F(LayerHubTest, ClosingGivesBackScreenModeLayerAndButtons)
{
    startWithBox();
    game->screenMode = ScreenMessage;
    game->activeLayer = 1;
    const uint32_t buttonsBefore = game->buttonCount;
    ScreenLayer& layer = game->layers[7];
    layer.kind = ScreenSave;
    // The layer is set up as if it had added three buttons of its own. Closing cuts the list back
    // to savedButtonCount and so drops them.
    layer.savedButtonCount = buttonsBefore;
    game->buttonCount = buttonsBefore + 3;
    game->modalButtonFirst = (int32_t)buttonsBefore;
    ASSERT_EQ(game->openLayer(7, 81), 1);
    EXPECT_EQ(game->screenMode, ScreenSave);
    EXPECT_EQ(game->activeLayer, 7);

    ASSERT_EQ(game->closeLayer(7), 1);
    EXPECT_EQ(game->screenMode, ScreenMessage);
    EXPECT_EQ(game->activeLayer, 1);
    EXPECT_EQ(game->buttonCount, buttonsBefore);
    EXPECT_EQ(game->modalButtonFirst, -1);
    EXPECT_FALSE(layer.isOpen());
    // Closing a layer that is already closed fails with 0 and changes nothing, so a second close
    // cannot restore old values again.
    EXPECT_EQ(game->closeLayer(7), 0);
    EXPECT_EQ(game->closeLayer(11), 0);
}

TEST_F(LayerHubTest, ClosingBackOntoChoicesShowsOrHidesTheWindowAtOnce)
{
    struct Case {
        uint16_t savedMode;
        uint32_t shown;
    };
    const Case cases[] = {{ScreenSelect, 1}, {ScreenChoice, 0}};
    startWithBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.savedMode);
        game->screenMode = c.savedMode;
        game->layers[6].kind = ScreenBacklog;
        // The layer's own wish is set to the opposite of the expected result, so only the screen
        // mode returned to can explain what the window does.
        game->layers[6].messageWindowOnClose = c.shown ? 0 : 1;
        ASSERT_EQ(game->openLayer(6, 288), 1);
        ASSERT_EQ(game->closeLayer(6), 1);
        EXPECT_EQ(game->messageWindow.windowVisible, c.shown);
        EXPECT_EQ(game->messageWindow.windowShown, c.shown);
        // The sprite's alpha is already at its end value: the window is switched at once, without
        // a fade.
        EXPECT_EQ(game->messageWindow.windowSprite.current.alpha, c.shown ? 1.0f : 0.0f);
    }
}

TEST_F(LayerHubTest, StatesLeadWhereTheyShould)
{
    startWithBox();
    ScreenLayer& layer = game->layers[9];
    layer.readyState = 258;
    layer.cancelState = 4096;
    // State 0 is not a resting state; one update turns it into the layer's ready state, 258 here.
    layer.state = 0;
    game->updateLayer(9, 0, game->frameTime);
    EXPECT_EQ(layer.state, 258);

    // The cancel state closes; the script runs on only with run-on-close.
    for (uint32_t runOn : {1u, 0u}) {
        layer.kind = ScreenSettings;
        game->openLayer(9, 0xF000);
        layer.runOnClose = runOn;
        // Cleared in each round, or the request from the first round would still be there in the
        // second.
        game->script.runRequest = 0;
        game->updateLayer(9, 0, game->frameTime);
        EXPECT_FALSE(layer.isOpen());
        EXPECT_EQ(game->script.runRequest, runOn);
    }

    // The same state the EXIT question stores for its yes: a layer that reaches it ends the game.
    layer.state = 0xFF01;
    game->updateLayer(9, 0, game->frameTime);
    EXPECT_EQ(game->running, 0u);
}

TEST_F(LayerHubTest, OpeningWaitsForEveryEnabledSprite)
{
    startWithBox();
    ScreenLayer& layer = game->layers[8];
    layer.readyState = 259;
    layer.state = 81;
    const uint32_t now = game->frameTime;
    Sprite& extra = layer.extraSprites[3];
    // Builds a fade of 100 ms from alpha 0 up to 1. At 50 ms it stands at 0.5, so the layer has to
    // stay in its opening state 81.
    extra.seedKeyframe();
    extra.setKeyframeAlpha(AnimLinear, 0.0f);
    extra.setKeyframeDuration(100);
    extra.addKeyframe();
    extra.setTime(now);
    layer.extraVisible[3] = 1;
    game->updateLayer(8, 0, now + 50);
    EXPECT_EQ(layer.state, 81);
    EXPECT_NEAR(extra.current.alpha, 0.5f, 0.02f);
    // Both updates lie past the end of the fade. The state is checked only after the second, so
    // the test does not say which of the two moves it on.
    game->updateLayer(8, 0, now + 120);
    game->updateLayer(8, 0, now + 140);
    EXPECT_EQ(layer.state, 259);
}

TEST_F(LayerHubTest, SlotPagesWrapBothWays)
{
    struct Case {
        int steps;  // wheel steps: positive turns forward
        int32_t from;
        int32_t to;
    };
    // With three pages, a step of 1 takes page 0 round to page 2, and a step of -1 takes page 2
    // round to page 0 and page 0 on to page 1.
    const Case cases[] = {{1, 0, 2}, {-1, 2, 0}, {-1, 0, 1}};
    startWithBox();
    ScreenLayer& layer = game->layers[7];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        layer.pageCount = 3;
        layer.page = c.from;
        layer.state = 259;
        hostHeadlessMouseWheel(window, c.steps, 10, 10);
        drain();
        // The wheel is polled directly and only this layer is updated, so no other handler can use
        // up the step.
        game->input.poll(1);
        game->updateLayer(7, 0, game->frameTime);
        EXPECT_EQ(layer.page, c.to);
        EXPECT_EQ(layer.state, 16);  // the page is rebuilt next
        // Runs the rebuild that state 16 asked for, before the next case sets its own page and
        // state.
        game->updateLayer(7, 0, game->frameTime);
    }
}

TEST_F(LayerHubTest, LayersAreDrawnExceptDuringATransition)
{
    startWithBox();
    ASSERT_EQ(game->loadImageSlot("rd", 1800, 0), 1);
    ScreenLayer& layer = game->layers[5];
    layer.state = 256;
    layer.visible = 1;
    layer.textureBase = 1800;
    layer.mainSprite.setPosition(10.0f, 10.0f, 0.0f);
    layer.mainSprite.setSourceRect(0, 0, 16, 16);
    for (uint32_t running : {0u, 1u}) {
        SCOPED_TRACE(running);
        game->transition.running = running;
        game->renderer.graphics.beginScene(1);
        game->renderLayers();
        const std::vector<uint32_t> pixels = d3dTestBackBufferPixels(game->renderer.graphics.device);
        game->renderer.graphics.endScene(0);
        // The picture is red, and black shows that nothing was drawn. The mask drops the alpha
        // byte, which is of no interest here.
        EXPECT_EQ(at(pixels, 12, 12) & 0xFFFFFF, running ? 0u : 0xFF0000u);
    }
    game->transition.running = 0;
}

TEST_F(LayerHubTest, ANoticeEndsWhenTheBoxOpens)
{
    writePicture("system/sys_message_base_06.grp", 200, 100, Blue);
    startWithBox();
    ASSERT_EQ(game->showSystemNotice(6), 1);
    // 1 means that the notice is still showing. Opening the box ends it, so the later update gives
    // 0 although little time has passed.
    EXPECT_EQ(game->updateSystemNotice(game->frameTime + 100), 1);
    ASSERT_EQ(game->openSystemMessageBox(1, 0, 1), 1);
    EXPECT_EQ(game->messageBox.noticeActive, 0u);
    EXPECT_EQ(game->updateSystemNotice(game->frameTime + 200), 0);
    EXPECT_EQ(game->showSystemNotice(7), 0);  // no such picture
}

}  // namespace

namespace {

TEST_F(LayerHubTest, QuickLoadClosesEveryOpenScreen)
{
    startWithBox();
    ScreenLayer& message = game->layers[1];
    message.readyState = 2;
    message.state = 49;
    game->updateLayer(1, 0, game->frameTime);
    EXPECT_EQ(message.state, 2);  // no quick save: the page is given back

    ASSERT_EQ(game->saveSlot(999), 1);
    for (int index : {6, 8}) {
        game->layers[index].kind = index == 8 ? ScreenLoad : ScreenBacklog;
        game->layers[index].savedButtonCount = game->buttonCount;
        // Two buttons for each screen, so the last check can show that the list shrinks to the
        // message window's own even with two screens stacked.
        game->buttonCount += 2;
        ASSERT_EQ(game->openLayer(index, 259), 1);
    }
    // Layer 2 is opened by its state alone, without openLayer, and must be closed all the same.
    game->layers[2].state = 256;
    message.state = 49;
    game->updateLayer(1, 0, game->frameTime);
    // The loop begins at 2 because layer 1 is the page that ran the quick load itself.
    for (int index = 2; index < GameSystem::LayerCount; ++index)
        EXPECT_FALSE(game->layers[index].isOpen()) << index;
    EXPECT_EQ(game->screenMode, ScreenNone);
    EXPECT_EQ(game->activeLayer, 0);
    EXPECT_EQ(game->buttonCount, game->messageWindow.buttonCount);
}

}  // namespace

namespace {

TEST_F(LayerHubTest, TheBoxIsDrawnWithItsButtonsOnTop)
{
    startWithBox();
    ASSERT_EQ(game->openSystemMessageBox(1, 0, 1), 1);
    game->renderer.graphics.beginScene(1);
    game->drawSystemMessage();
    const std::vector<uint32_t> pixels = d3dTestBackBufferPixels(game->renderer.graphics.device);
    game->renderer.graphics.endScene(0);
    // (105, 105) shows bare background left of and above the buttons. The box ends at x 300, so
    // (350, 105) must stay black.
    EXPECT_EQ(at(pixels, 105, 105), White);
    EXPECT_EQ(at(pixels, YesX, ButtonY), Green);
    EXPECT_EQ(at(pixels, NoX, ButtonY), Green);
    EXPECT_EQ(at(pixels, 350, 105), Black);
}

}  // namespace

namespace {

// The callback's picture, drawn where the layer's parts overlap.
int drawCallbackPicture(GameSystem* game)
{
    SpriteState pose;
    pose.init(1);
    pose.x = pose.y = 10.0f;
    pose.sourceRect[2] = pose.sourceRect[3] = 16;
    pose.alpha = 1.0f;
    // Slot 1801 holds the picture with colour 0x008000, which is the value expected when the
    // callback's picture is on top.
    return game->drawSpriteTexture(1801, pose, 0);
}

TEST_F(LayerHubTest, TheLayersPartsAreStackedInTheirOrderAndTextGoesWithTheMainPicture)
{
    startWithBox();
    // Every part of layer 5 covers (10, 10) .. (26, 26), each in its own colour.
    const uint32_t colours[] = {0xFF800000, 0xFF008000, 0xFF000080, 0xFF808000,
                                0xFF800080, 0xFF008080, 0xFFC0C0C0, 0xFFFF8000};
    // The slots follow the drawing order from the bottom up, except that the last two are swapped:
    // 1804 is for the menu bar's buttons and 1806 for the bar's picture below them. The extra
    // sprites 0 and 5 use extraTextureBase plus their index, so 1810 and 1815.
    const int slots[] = {1800, 1801, 1802, 1810, 1803, 1815, 1804, 1806};
    for (int i = 0; i < 8; ++i) {
        const std::string name = "part" + std::to_string(i);
        // A height of 48 holds three cells of 16 one below another, which fits the stacked layout
        // of the buttons below.
        writePicture("system/" + name + ".grp", 16, 48, colours[i]);
        ASSERT_EQ(game->loadImageSlot(name.c_str(), slots[i], 3), 1) << name;
    }
    ScreenLayer& layer = game->layers[5];
    layer.reset();
    layer.state = 256;
    layer.visible = 1;
    layer.textureBase = 1800;
    layer.extraTextureBase = 1810;
    layer.textBase = 40;
    layer.mainSprite.setPosition(10.0f, 10.0f, 0.0f);
    layer.mainSprite.setSourceRect(0, 0, 16, 16);
    layer.drawCallback = drawCallbackPicture;
    for (int extra : {0, 5}) {
        layer.extraSprites[extra].setPosition(10.0f, 10.0f, 0.0f);
        layer.extraSprites[extra].setSourceRect(0, 0, 16, 16);
        layer.extraVisible[extra] = 1;
    }
    // Range A, range B and the menu bar's range: one button each.
    uint32_t ranges[3][2];
    const uint32_t buttonSlots[] = {1802, 1803, 1804};
    for (int r = 0; r < 3; ++r) {
        // A range runs from its first index up to, but not including, its last: the count before
        // and after the append. Setting last equal to first therefore empties it.
        ranges[r][0] = game->buttonCount;
        ASSERT_EQ(game->resetCurrentButton(), 1);
        game->setCurrentButton(10, 10, 0, 0, 16, 16, ButtonPush, LayoutStackedDown, HitRect, buttonSlots[r], 0,
                               0x123456, 5, nullptr, 1);
        ranges[r][1] = game->buttonCount;
    }
    ASSERT_NE(ranges[1][0], 0u);
    layer.buttonFirst = ranges[0][0];
    layer.buttonLast = ranges[0][1];
    layer.buttonFirst2 = ranges[1][0];
    layer.buttonLast2 = ranges[1][1];
    layer.menuButtonFirst = ranges[2][0];
    layer.menuButtonLast = ranges[2][1];
    // Surface 40 is textBase plus 0, the one switched by textVisible[0]. It is filled with opaque
    // yellow so that it shows at any point.
    TextSurface& text = game->renderer.textSurfaces[40];
    ASSERT_EQ(text.create(game->renderer.graphics.device, 256, 256, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), 1);
    text.fill(0xFF, 0xFF, 0x00, 0xFF);
    layer.textVisible[0] = 1;
    layer.menuBarPresent = layer.menuShown = 1;
    layer.menuTextureSlot = 1806;
    layer.menuSprite.current.init(1);
    layer.menuSprite.current.x = layer.menuSprite.current.y = 10.0f;
    layer.menuSprite.current.sourceRect[2] = layer.menuSprite.current.sourceRect[3] = 16;
    layer.menuSprite.current.alpha = 1.0f;

    // Draws the whole layer afresh on each call, so a part taken away before the call is missing
    // from the picture.
    auto pixelAt = [&](uint32_t x, uint32_t y) {
        game->renderer.graphics.beginScene(1);
        game->renderLayers();
        const std::vector<uint32_t> pixels = d3dTestBackBufferPixels(game->renderer.graphics.device);
        game->renderer.graphics.endScene(0);
        return at(pixels, x, y) & 0xFFFFFF;
    };
    // Taken away from the top down, each part uncovers the one drawn before it.
    struct Step {
        const char* part;  // the part on top
        uint32_t colour;
        void (*takeAway)(ScreenLayer&);
    };
    // Listed from the top down. Range B is emptied before the draw-buttons flag is cleared,
    // because that flag takes both ranges away and would hide where B lies.
    const Step steps[] = {
        {"menu bar buttons", 0xC0C0C0, [](ScreenLayer& l) { l.menuButtonLast = l.menuButtonFirst; }},
        {"menu bar picture", 0xFF8000, [](ScreenLayer& l) { l.menuShown = 0; }},
        {"extra sprite 5", 0x008080, [](ScreenLayer& l) { l.extraVisible[5] = 0; }},
        {"text surface", 0xFFFF00, [](ScreenLayer& l) { l.textVisible[0] = 0; }},
        {"button range B", 0x800080, [](ScreenLayer& l) { l.buttonLast2 = 0; }},
        {"extra sprite 0", 0x808000, [](ScreenLayer& l) { l.extraVisible[0] = 0; }},
        {"button range A", 0x000080, [](ScreenLayer& l) { l.drawButtons = 0; }},
        {"draw callback", 0x008000, [](ScreenLayer& l) { l.drawCallback = nullptr; }},
        {"main picture", 0x800000, nullptr},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(pixelAt(18, 18), s.colour) << s.part;
        if (s.takeAway)
            s.takeAway(layer);
    }

    // Without the draw-buttons flag range B stays away too.
    layer.buttonLast2 = ranges[1][1];
    EXPECT_EQ(pixelAt(18, 18), 0x800000u);

    // The text is drawn with the main picture's pose: moved and faded with it.
    layer.textVisible[0] = 1;
    // Only the main sprite is moved, yet the text shows 8 pixels inside the new place. The old
    // place is black because the parts once drawn there have been taken away.
    layer.mainSprite.setPosition(100.0f, 100.0f, 0.0f);
    EXPECT_EQ(pixelAt(108, 108), 0xFFFF00u);
    EXPECT_EQ(pixelAt(18, 18), 0u);
    // Alpha 0 on the main sprite hides the text as well, although textVisible[0] is still set.
    layer.mainSprite.setAlpha(0.0f);
    EXPECT_EQ(pixelAt(108, 108), 0u);
}

}  // namespace
