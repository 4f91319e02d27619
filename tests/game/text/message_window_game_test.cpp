/*
 * Drives the message screen of a started headless game and checks its state, its script requests
 * and the pixels it draws. Settings go into the _system script before startQuiet, because the game
 * reads them while starting. A page then runs from state 0 while the window slides in, through
 * PageTyping, to PageComplete, and step supplies the clock and the click for each frame.
 * startQuiet clears script.runRequest, so a 1 there later means that the page has let the script
 * go on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/backend/headless.h"
#include "tests/game/text/message_window_fixture.h"

namespace {

// The defaults must agree with each other: 50 body cells and six others make 56, and font 24 with
// pitch 36 gives the offset -12. Both text surfaces take their width from the window and their
// pixel size from the font.
TEST_F(MessageWindowGameTest, WithoutASectionTheDefaultsHoldAndNoButtonExists)
{
    startQuiet();
    const MessageWindow& mw = game->messageWindow;
    EXPECT_EQ(mw.textMax, 50);
    EXPECT_EQ(mw.cellCount, 56);
    EXPECT_EQ(mw.textFont, 24);
    EXPECT_EQ(mw.linePitch, 36);
    EXPECT_EQ(mw.lineOffsetY, -12);
    EXPECT_EQ(mw.textColor, 0xFFFFFFu);
    EXPECT_EQ(mw.readTextColor, 0xEFEFEFu);
    EXPECT_EQ(mw.buttonCount, 0);
    EXPECT_EQ(game->buttonCount, 0u);
    for (int surface = 0; surface < 2; ++surface) {
        EXPECT_EQ(game->renderer.textSurfaces[surface].width, game->windowWidth);
        EXPECT_EQ(game->renderer.textSurfaces[surface].pixelSize, 24);
    }
}

// A button line gives, in order, whether the button exists, whether it sits on the bar, its
// position, and its source corner and size. TWB_CLOSE starts with 0 and TWB_EXIT is empty, so
// neither makes a button.
TEST_F(MessageWindowGameTest, TheSectionSetsTheLayoutAndWindowButtonsComeBeforeBarButtons)
{
    writeWindowSection(
        "TEXT_FONT=20\r\nTEXT_DRAW_NEXT=31\r\nTEXT_MAX=30\r\nTEXT_COLOR=FF8000\r\nMW_DRAW_POS_X=16\r\n"
        "MW_DRAW_POS_Y=-8\r\nTEXT_BUTTON_TYPE=4\r\nTWM_WIDTH=200\r\nTWM_HEIGHT=40\r\n"
        "TWB_CLOSE=0,0,1,1,0,0,8,8\r\n"
        "TWB_SKIP=1,1,10,20,0,0,64,32\r\n"
        "TWB_AUTO=1,0,5,6,0x10,0,32,16\r\n"
        "TWB_SAVE=1,0,40,6,0,16,32,16\r\n"
        "TWB_EXIT=\r\n");
    startQuiet();
    const MessageWindow& mw = game->messageWindow;
    EXPECT_EQ(mw.textFont, 20);
    EXPECT_EQ(mw.lineOffsetY, -10);
    // 30 body cells and the six default cells of the other kinds.
    EXPECT_EQ(mw.cellCount, 36);
    EXPECT_EQ(mw.textColor, 0xFF8000u);
    EXPECT_EQ(mw.windowY, -8);
    EXPECT_EQ(game->renderer.textSurfaces[0].pixelSize, 20);

    ASSERT_EQ(mw.buttonCount, 3);
    ASSERT_EQ(game->buttonCount, 3u);
    EXPECT_EQ(mw.windowButtonCount, 2);
    // TWB_SKIP is written before the other two but lies on the bar, so it comes last. Positions
    // stay as configured, relative to the parent sprite, which is what ties a button to the window
    // or the bar.
    const struct { uint32_t id; uint16_t value; const Sprite* parent; float x, y; } expected[] = {
        {0x200102, MessageWindow::OnWindow, &mw.windowSprite, 5, 6},
        {0x200301, MessageWindow::OnWindow, &mw.windowSprite, 40, 6},
        {0x200101, MessageWindow::OnBar, &mw.barSprite, 10, 20},
    };
    for (int i = 0; i < 3; ++i) {
        const Button& button = game->buttons[i];
        EXPECT_EQ(button.id, expected[i].id) << i;
        EXPECT_EQ(button.value, expected[i].value) << i;
        EXPECT_EQ(button.parent, expected[i].parent) << i;
        EXPECT_EQ(button.sprite.current.x, expected[i].x) << i;
        EXPECT_EQ(button.sprite.current.y, expected[i].y) << i;
        EXPECT_EQ(button.textureSlot, (uint32_t)MessageWindow::ButtonTexture) << i;
    }
    // The source x was written as 0x10, so numbers in the section may be hexadecimal.
    EXPECT_EQ(game->buttons[0].sprite.current.sourceRect[0], 16);

    // The bottom bar: shown at the bottom right, starting below the screen.
    EXPECT_EQ(mw.barX, 600);
    EXPECT_EQ(mw.barY, 560);
    EXPECT_EQ(mw.barSprite.current.x, 0.0f);
    EXPECT_EQ(mw.barSprite.current.y, 600.0f);
    EXPECT_EQ(mw.barSprite.current.alpha, 0.0f);
}

// The keys count from 1 and the arrays from 0, so PLAYER_NAME03 fills index 2. The number that is
// left out, 02, leaves its entry empty instead of moving the later names up.
TEST_F(MessageWindowGameTest, PlayerNamesComeFromTheConfiguration)
{
    folder.write("script/_system.txt", "[GAMESYSTEM]\r\nPLAYER_NAME01=太郎\r\nPLAYER_NAME03=花子\r\n");
    startQuiet();
    const MessageWindow& mw = game->messageWindow;
    EXPECT_STREQ(mw.defaultNames[0], "太郎");
    EXPECT_STREQ(mw.names[0], "太郎");
    EXPECT_STREQ(mw.defaultNames[2], "花子");
    EXPECT_EQ(mw.defaultNames[1][0], '\0');

    // A system save that left a default name empty gets it back at start-up, the current name stays.
    game->messageWindow.defaultNames[2][0] = '\0';
    std::strcpy(game->messageWindow.names[2], "月子");
    game->readPlayerNames(1);
    EXPECT_STREQ(mw.defaultNames[2], "花子");
    EXPECT_STREQ(mw.names[2], "月子");
}

// A click has a different effect in each state: lost during the slide, completing the page while
// it types, and requesting the script only once the page is complete. One click must never do two
// of these, hence the checks of runRequest in between.
TEST_F(MessageWindowGameTest, AClickWhileTypingCompletesThePageAndTheNextOneAdvances)
{
    startQuiet();
    game->showMessage("あいうえおかきくけこ", nullptr, nullptr);
    EXPECT_EQ(game->screenMode, ScreenMessage);
    EXPECT_EQ(game->activeLayer, 1);
    EXPECT_EQ(game->layers[1].state, 0);
    step(1, 0);  // the window still slides in: the page waits, the click is lost
    EXPECT_EQ(game->layers[1].state, 0);
    step(0, 200);
    EXPECT_EQ(game->layers[1].state, PageTyping);
    step(0);
    EXPECT_FALSE(game->messageWindow.pageComplete());
    step(1);
    EXPECT_TRUE(game->messageWindow.pageComplete());
    EXPECT_EQ(game->layers[1].state, PageComplete);
    EXPECT_EQ(game->script.runRequest, 0u);
    // A frame without a click must not advance a complete page.
    step(0);
    EXPECT_EQ(game->script.runRequest, 0u);
    step(1);
    EXPECT_EQ(game->script.runRequest, 1u);
}

// At speed 4 one frame types the whole page, but the state follows a frame later, because
// advanceTyping reports completion only on the call after the last line has ended.
TEST_F(MessageWindowGameTest, WithoutClicksThePageMovesToWaitingTheFrameAfterItIsTyped)
{
    startQuiet();
    game->messageWindow.setTextSpeed(4);
    showPage("あいう");
    step(0);
    EXPECT_TRUE(game->messageWindow.pageComplete());
    EXPECT_EQ(game->layers[1].state, PageTyping);
    step(0);
    EXPECT_EQ(game->layers[1].state, PageComplete);
    EXPECT_EQ(game->script.runRequest, 0u);
}

// A click on a hidden window must not advance the page, since the player could not see it. It
// brings the window back, and after the 200 ms for the slide the next click advances as usual.
TEST_F(MessageWindowGameTest, AfterHidingTheWindowTheFirstClickOnlyShowsItAgain)
{
    startQuiet();
    game->messageWindow.setTextSpeed(4);
    showPage("あいう");
    step(1);
    ASSERT_EQ(game->layers[1].state, PageComplete);
    game->setMessageWindowVisible(0, 0);
    step(0, 200);
    EXPECT_EQ(game->messageWindow.windowShown, 0u);
    step(1);
    EXPECT_EQ(game->script.runRequest, 0u);
    EXPECT_EQ(game->messageWindow.windowVisible, 1u);
    step(0, 200);
    step(1);
    EXPECT_EQ(game->script.runRequest, 1u);
}

TEST_F(MessageWindowGameTest, WhileThePageTypesAClickOnTheHiddenWindowOnlyShowsIt)
{
    startQuiet();
    // The slowest speed keeps the page from completing by itself during the frames below, which
    // would hide what the click did.
    game->messageWindow.setTextSpeed(0);
    showPage("あいうえおかきくけこ");
    game->setMessageWindowVisible(0, 0);
    step(0, 200);
    ASSERT_EQ(game->messageWindow.windowShown, 0u);
    step(1);
    EXPECT_EQ(game->messageWindow.windowVisible, 1u);
    EXPECT_FALSE(game->messageWindow.pageComplete());
    EXPECT_EQ(game->layers[1].state, PageTyping);
    step(0, 200);
    ASSERT_EQ(game->messageWindow.windowShown, 1u);
    step(1);  // seen now, the page completes and waits
    EXPECT_TRUE(game->messageWindow.pageComplete());
    EXPECT_EQ(game->script.runRequest, 0u);
}

// The delay runs from the completion of the page, not from its first display. Steps of 33 ms reach
// 45 x 33 = 1485 ms without a request; the last step adds the missing 15 ms, so the request must
// come at exactly 1500 ms.
TEST_F(MessageWindowGameTest, AutoModeAdvancesAfterTheDelayOfItsSpeed)
{
    startQuiet();
    game->vars.kind5[30] = 2;  // auto speed 2: 1500 ms
    game->messageWindow.autoMode = 1;
    showPage("あ");
    step(1);  // complete: the delay starts now
    const uint32_t complete = now;
    while (now - complete + 33 < 1500) {
        step(0);
        ASSERT_EQ(game->script.runRequest, 0u) << now - complete;
    }
    step(0, complete + 1500 - now);
    EXPECT_EQ(game->script.runRequest, 1u);
}

// One update under skip does what otherwise takes several frames: the window stands fully opaque
// without its slide, the page is complete and the script is requested.
TEST_F(MessageWindowGameTest, SkipModeShowsEachPageCompleteForOneFrameAndARealClickEndsIt)
{
    startQuiet();
    game->showMessage("あいうえおかきくけこ", nullptr, nullptr);
    game->messageWindow.skipMode = 1;
    game->frameTime = timeGetTime();
    game->update();
    EXPECT_TRUE(game->messageWindow.pageComplete());
    EXPECT_EQ(game->messageWindow.windowShown, 1u);
    EXPECT_EQ(game->messageWindow.windowSprite.current.alpha, 1.0f);
    EXPECT_EQ(game->script.runRequest, 1u);

    // Skip needs no input and no due frame to run.
    game->script.runRequest = 0;
    game->showMessage("あ", nullptr, nullptr);
    EXPECT_EQ(game->frame(), 1);
    EXPECT_EQ(game->script.runRequest, 1u);
    game->script.runRequest = 0;

    // The press has to go through the message queue to the window and then through a poll before
    // frameClick can see it. frameClick both reports the click and ends skip mode.
    hostHeadlessMouseButton(game->window.window, VK_LBUTTON, 1, 700, 10);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    game->input.poll(1);
    EXPECT_EQ(game->frameClick(), 1);
    EXPECT_EQ(game->messageWindow.skipMode, 0u);
}

// The setting in kind5[60] picks the action: 0 opens the settings screen, 1 hides the window, 2
// starts skipping and 3 toggles auto mode.
TEST_F(MessageWindowGameTest, RightClickActionsFollowTheSetting)
{
    startQuiet();
    HWND window = game->window.window;
    auto rightClick = [&](uint8_t setting) {
        game->vars.kind5[60] = setting;
        hostHeadlessMouseButton(window, VK_RBUTTON, 1, 400, 300);
        hostHeadlessMouseButton(window, VK_RBUTTON, 0, 400, 300);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        game->input.poll(1);
        step(0, 200);
        game->input.poll(1);
    };
    showPage("あいうえおかきくけこ");
    rightClick(0);  // opens the settings screen and counts as a click: the page becomes complete
    EXPECT_TRUE(game->messageWindow.pageComplete());
    EXPECT_EQ(game->screenMode, ScreenSettings);
    // The settings screen has to be closed first, since the actions below belong to the message
    // screen.
    game->closeLayer(9);
    ASSERT_EQ(game->screenMode, ScreenMessage);
    rightClick(1);
    EXPECT_EQ(game->messageWindow.windowVisible, 0u);
    rightClick(2);
    EXPECT_EQ(game->messageWindow.skipMode, 1u);
    // Skip is switched off by hand, so that the auto mode checks start without it.
    game->messageWindow.skipMode = 0;
    rightClick(3);
    EXPECT_EQ(game->messageWindow.autoMode, 1u);
    rightClick(3);
    EXPECT_EQ(game->messageWindow.autoMode, 0u);
    // While scriptAuto is set, the same right click that started skipping above must leave skip
    // mode off.
    game->messageWindow.scriptAuto = 1;
    rightClick(2);
    EXPECT_EQ(game->messageWindow.skipMode, 0u);
}

// The bar is 40 pixels high and hides at y = -40. After 100 ms of hiding it stands at -20, and the
// way back takes only the 100 ms already spent: busy 99 ms after the new request, idle at 100.
TEST_F(MessageWindowGameTest, ABarHoveredHalfwayThroughItsHideSlidesBackInLessTime)
{
    writeWindowSection("TEXT_BUTTON_TYPE=2\r\nTWM_WIDTH=800\r\nTWM_HEIGHT=40\r\n");
    startQuiet();
    MessageWindow& mw = game->messageWindow;
    game->frameTime = now;
    ASSERT_EQ(game->setButtonBarVisible(1, 1), 1);
    // Asking for the state the bar is already in returns 0 and starts nothing.
    EXPECT_EQ(game->setButtonBarVisible(1, 0), 0);
    ASSERT_EQ(game->setButtonBarVisible(0, 0), 1);
    mw.barSprite.animate(now + 100, 0);
    EXPECT_FLOAT_EQ(mw.barSprite.current.y, -20.0f);
    game->frameTime = now + 100;
    ASSERT_EQ(game->setButtonBarVisible(1, 0), 1);
    // The flag is still 0 right after the request, while the bar is on its way back.
    EXPECT_EQ(mw.barVisible, 0u);
    EXPECT_EQ(mw.barSprite.animate(now + 199, 0), Sprite::AnimateBusy);
    EXPECT_EQ(mw.barSprite.animate(now + 200, 0), Sprite::AnimateIdle);
    EXPECT_FLOAT_EQ(mw.barSprite.current.y, 0.0f);
    EXPECT_FLOAT_EQ(mw.barSprite.current.alpha, 1.0f);

    // A bar kind that never shows refuses.
    mw.barType = 1;
    EXPECT_EQ(game->setButtonBarVisible(0, 0), 0);
}

// Places a red 200 x 100 window at (100, 400), its text at (110, 440) and a blue 16 x 16 waiting
// icon at (280, 480), so that each part can be told by colour at a known pixel. The files are
// written in SetUp, and each test starts the game itself afterwards.
class MessageWindowDrawingTest : public MessageWindowGameTest {
protected:
    void SetUp() override
    {
        MessageWindowGameTest::SetUp();
        writePicture("system/sys_window_base.grp", 200, 100, Red);
        writePicture("system/sys_click_wait.grp", 32, 16, Blue);
        writeWindowSection("MW_DRAW_POS_X=100\r\nMW_DRAW_POS_Y=400\r\nMW_DRAW_WIDTH=200\r\nMW_DRAW_HEIGHT=100\r\n"
                           "TEXT_DRAW_POS_X=10\r\nTEXT_DRAW_POS_Y=40\r\nNP_DRAW_POS_X=10\r\nNP_DRAW_POS_Y=5\r\n"
                           "NP_DRAW_WIDTH=150\r\nNP_DRAW_HEIGHT=30\r\nCW_DRAW_PAT=2\r\nCW_DRAW_POS_X=180\r\n"
                           "CW_DRAW_POS_Y=80\r\nCW_DRAW_WIDTH=16\r\nCW_DRAW_HEIGHT=16\r\nCW_DRAW_TIME=500\r\n");
    }

    // Draws the message window by itself, without the rest of the game's frame, and reads the back
    // buffer before the scene is ended.
    std::vector<uint32_t> drawWindow()
    {
        game->renderer.graphics.beginScene(1);
        game->drawMessageWindow();
        std::vector<uint32_t> pixels = d3dTestBackBufferPixels(game->renderer.graphics.device);
        game->renderer.graphics.endScene(0);
        return pixels;
    }

    // Pixels of a text surface in the rows [top, bottom) with any alpha.
    int inkedPixels(int surface, uint32_t top, uint32_t bottom)
    {
        const Texture& text = game->renderer.textSurfaces[surface];
        const std::vector<uint32_t> pixels = d3dTestTexturePixels(text.texture);
        int count = 0;
        // Rows lie textureWidth pixels apart in the read-back data, so that width is used for the
        // index as well as for the scan.
        for (uint32_t y = top; y < bottom; ++y)
            for (uint32_t x = 0; x < text.textureWidth; ++x)
                count += (pixels[(size_t)y * text.textureWidth + x] >> 24) != 0;
        return count;
    }
};

// The window covers x from 100 and y from 400, so the pixels at 99 and 399 lie just outside its
// left and top edges.
TEST_F(MessageWindowDrawingTest, TheHiddenWindowDrawsNothingTheShownOneItsPicture)
{
    startQuiet();
    EXPECT_EQ(at(drawWindow(), 150, 450), Black);
    game->setMessageWindowVisible(1, 1);
    const std::vector<uint32_t> pixels = drawWindow();
    EXPECT_EQ(at(pixels, 150, 450), Red);
    EXPECT_EQ(at(pixels, 99, 450), Black);
    EXPECT_EQ(at(pixels, 150, 399), Black);
}

// Surface 0 holds the text and surface 1 its outline, which inks more pixels in the same rows.
// Rows 10 to 39 belong to the name and stay empty on a page without a speaker.
TEST_F(MessageWindowDrawingTest, TheNameIsDrawnOnlyForASpeakerAndTheOutlineSpreadsTheText)
{
    startQuiet();
    game->showMessage("あいう", nullptr, nullptr);
    EXPECT_EQ(inkedPixels(0, 10, 40), 0);
    const int text = inkedPixels(0, 88, 136);
    EXPECT_GT(text, 0);
    EXPECT_GT(inkedPixels(1, 88, 136), text);

    game->showMessage("あいう", "太郎", nullptr);
    EXPECT_GT(inkedPixels(0, 10, 40), 0);
}

// After one frame 8 pixels are typed, less than the 24-pixel indent, so no glyph may show yet. The
// counted range starts behind the indent for that reason.
TEST_F(MessageWindowDrawingTest, ThePageIsRevealedAsItTypesAndTheIconShowsOnlyWhenComplete)
{
    startQuiet();
    showPage("あいうえお");
    game->setMessageWindowVisible(1, 1);
    // Window position plus text position: 100 + 10 across and 400 + 40 down. The counted rows
    // start 12 pixels higher because the default line offset is -12.
    const int textX = 110, lineY = 400 + 40;
    // Glyph ink lies somewhere in the first line's box; count white pixels there.
    auto inkIn = [&](const std::vector<uint32_t>& pixels, int x0, int x1) {
        int count = 0;
        for (int y = lineY - 12; y < lineY + 24; ++y)
            for (int x = x0; x < x1; ++x)
                count += (at(pixels, (uint32_t)x, (uint32_t)y) & 0x00FFFFFF) == 0x00FFFFFF;
        return count;
    };
    step(0);  // 8 pixels typed
    std::vector<uint32_t> pixels = drawWindow();
    EXPECT_EQ(inkIn(pixels, textX + 24, textX + 132), 0);
    // Five pixels inside the icon's corner at (280, 480).
    EXPECT_EQ(at(pixels, 100 + 185, 400 + 85), Red);  // no icon yet

    step(1);
    pixels = drawWindow();
    EXPECT_GT(inkIn(pixels, textX + 24, textX + 132), 0);
    EXPECT_EQ(at(pixels, 100 + 185, 400 + 85), Blue);
}

// Here the whole presented frame is examined through paint, since the old page must be gone from
// what the player sees and not only from the window's own drawing.
TEST_F(MessageWindowDrawingTest, ATransitionTakesTheOldPageOutOfTheWindow)
{
    startQuiet();
    showPage("あいうえお");
    step(1);
    ASSERT_TRUE(game->messageWindow.pageComplete());
    // White text pixels in the first line's box of the presented frame.
    auto presentedInk = [&] {
        game->paint();
        int width = 0, height = 0;
        const uint32_t* frame = hostHeadlessLastFrame(game->window.window, &width, &height);
        EXPECT_NE(frame, nullptr);
        int count = 0;
        // The null check is part of the loop condition because the lambda returns a value, where a
        // fatal gtest assertion cannot be used.
        for (int y = 440 - 12; frame && y < 440 + 24; ++y)
            for (int x = 110; x < 250; ++x)
                count += (frame[(size_t)y * width + x] & 0x00FFFFFF) == 0x00FFFFFF;
        return count;
    };
    EXPECT_GT(presentedInk(), 0);
    EXPECT_EQ(game->requestTransition(1, 0), 0);
    game->startTransition();
    EXPECT_EQ(presentedInk(), 0);
    EXPECT_EQ(game->messageWindow.windowVisible, 1u);  // the window stays, empty
}

// One full-width character of 24 pixels in a plate of 150 leaves 126, so centring moves it right
// by 63. Comparing two drawings cancels the blank margin inside the glyph.
TEST_F(MessageWindowDrawingTest, ANameOfTypeOneIsCentredInThePlate)
{
    startQuiet();
    auto firstInkedColumn = [&](int type) {
        // Clearing the surface keeps the ink of the previous drawing from being found first.
        game->renderer.textSurfaces[0].fillAlpha(0);
        game->drawNameText(0, type, 0, 10, 150, 24, "あ");
        const Texture& text = game->renderer.textSurfaces[0];
        const std::vector<uint32_t> pixels = d3dTestTexturePixels(text.texture);
        // Columns form the outer loop, so the first hit is the leftmost ink; -1 means that nothing
        // was drawn.
        for (uint32_t x = 0; x < text.textureWidth; ++x)
            for (uint32_t y = 10; y < 40; ++y)
                if (pixels[(size_t)y * text.textureWidth + x] >> 24)
                    return (int)x;
        return -1;
    };
    const int left = firstInkedColumn(0);
    const int centred = firstInkedColumn(1);
    ASSERT_GE(left, 0);
    EXPECT_EQ(centred - left, (150 - 24) / 2);
    // A surface number out of range is refused with 0.
    EXPECT_EQ(game->drawNameText(100, 0, 0, 0, 0, 24, "あ"), 0);
    EXPECT_EQ(game->copyTextSurface(99, 2), 0);
}

// Hiding at once skips the slide and must reset the window and the bar together, since their flags
// are kept separately.
TEST_F(MessageWindowGameTest, HidingAtOnceTakesWindowAndBarAwayAndButtonAlphaFollowsPlacement)
{
    writeWindowSection("MW_DRAW_WIDTH=300\r\nTEXT_BUTTON_TYPE=2\r\nTWM_WIDTH=800\r\nTWM_HEIGHT=40\r\n"
                       "TWB_AUTO=1,0,5,6,0,0,32,16\r\nTWB_SKIP=1,1,10,20,0,0,64,32\r\n");
    startQuiet();
    MessageWindow& mw = game->messageWindow;
    game->setMessageWindowVisible(1, 1);
    game->setButtonBarVisible(1, 1);
    game->hideMessageWindowNow();
    EXPECT_EQ(mw.windowVisible, 0u);
    EXPECT_EQ(mw.windowShown, 0u);
    EXPECT_EQ(mw.barState, 0u);
    EXPECT_EQ(mw.barVisible, 0u);
    EXPECT_EQ(mw.windowSprite.current.alpha, 0.0f);
    EXPECT_EQ(mw.windowSprite.current.sourceRect[2], 300);  // the picture's rectangle outlives the reset

    // The window's button comes first in the list, so index 1 is the bar's. Only buttons of the
    // given placement may change.
    game->setWindowButtonsAlpha(MessageWindow::OnBar, 0.25f);
    EXPECT_EQ(game->buttons[0].sprite.current.alpha, 1.0f);
    EXPECT_EQ(game->buttons[1].sprite.current.alpha, 0.25f);
}

TEST_F(MessageWindowGameTest, TheWheelAndTheSpaceKeyActOnThePage)
{
    startQuiet();
    HWND window = game->window.window;
    // Wheel and key events arrive as window messages, so they must be dispatched before the poll
    // that turns them into input.
    auto poll = [&] {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        game->input.poll(1);
        game->input.updateMouse();
    };
    showPage("あいうえおかきくけこ");
    hostHeadlessMouseWheel(window, -1, 400, 300);  // toward the user: a click
    poll();
    step(0);
    EXPECT_TRUE(game->messageWindow.pageComplete());
    EXPECT_EQ(game->script.runRequest, 0u);

    // The same wheel has opposite uses: turned toward the user it counts as a click, turned away
    // it only ends skip mode.
    game->messageWindow.skipMode = 1;
    hostHeadlessMouseWheel(window, 1, 400, 300);  // away: skip ends
    poll();
    step(0);
    EXPECT_EQ(game->messageWindow.skipMode, 0u);

    // The window is marked as shown by hand, so that the space key has something to hide.
    game->messageWindow.windowVisible = game->messageWindow.windowShown = 1;
    ASSERT_TRUE(hostHeadlessKey(window, "Space", 1, 0));
    poll();
    step(0);
    EXPECT_EQ(game->messageWindow.windowVisible, 0u);
    // Releases the key again, so that it is not left held down when the test ends.
    ASSERT_TRUE(hostHeadlessKey(window, "Space", 0, 0));
}

}  // namespace
