/*
 * Tests the questions a script puts to the player, from the placement arithmetic of SelectLayout
 * to choices saved and loaded again. showChoices splits the text into buttons placed after the
 * message window's own, opens screen layer 2 and returns 0 while it waits, or 1 when nothing is
 * shown and the script may run on. Each step then works on the layer's state, which tests also set
 * directly to trigger a save, a load or an exit. The later tests run real script records instead
 * of calling showChoices.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "engine/platform/path_utils.h"
#include "game/text/select_layout.h"
#include "host/backend/headless.h"
#include "tests/support/choice_fixture.h"

namespace {

// The state of layer 2 while the question is up and nothing has been chosen; actions that leave
// the question open must return to it.
constexpr uint16_t Waiting = 0x100;

// Three buttons of 40 with gap 10 start one pitch of 50 and half a gap above 300, at 245. With gap
// -5 the pitch is 35 and half the gap rounds down to -3, so the top is 300 - 35 + 3 = 268. An odd
// height of 41 halves to 20.
TEST(SelectLayoutTest, ColumnTopFollowsThePlacementRule)
{
    struct Case {
        int count;
        uint16_t height;
        int16_t gap;
        int32_t top;
    };
    const Case cases[] = {
        {1, 40, 10, 280},  // one choice centred on posY
        {2, 40, 10, 240},
        {3, 40, 10, 245},  // odd: half the gap, not half a button
        {4, 40, 10, 180},
        {3, 40, -5, 268},  // a negative odd gap halves to the lower whole number
        {1, 41, 0, 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        SelectLayout layout;
        layout.posY = 300;
        layout.height = c.height;
        // The field is unsigned, so a gap of -5 is stored as 65531 and has to be read back as a
        // signed 16-bit number.
        layout.nextY = (uint16_t)c.gap;
        EXPECT_EQ(layout.columnTop(c.count), c.top);
    }
}

TEST(SelectLayoutTest, TextPositionFollowsTheAlignment)
{
    struct Case {
        uint16_t type;
        int16_t plusX;
        int32_t left;
    };
    // width 200, font 24: six bytes are 72 pixels wide.
    const Case cases[] = {{0, 5, 5}, {1, 5, 69}, {2, 5, 133}, {7, -3, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SelectLayout layout;
        layout.width = 200;
        layout.textType = c.type;
        layout.textPlusX = (uint16_t)c.plusX;
        EXPECT_EQ(layout.textLeft(6), c.left);
    }
    SelectLayout layout;
    layout.height = 40;
    layout.textPlusY = (uint16_t)-2;
    // The text is centred in the button and then shifted: (40 - 24) / 2 - 2 = 6.
    EXPECT_EQ(layout.textTop(), 6);
    EXPECT_EQ(layout.columnLeft(800), 400);
}

class ChoicesTest : public ChoiceFixture {
protected:
    void SetUp() override
    {
        ChoiceFixture::SetUp();
        startGameWithChoices({labelRecord("top"), pageRecord()}, "SELECT_TEXT_FONT_SIZE=20\r\nSELECT_NEXT_X=-4\r\n");
    }

    // The message window's buttons come first in the shared list and the choices follow, so both
    // helpers leave out the window's count.
    int buttonsOfChoices() const { return (int)(game->buttonCount - game->messageWindow.buttonCount); }
    const Button& choice(int i) const { return game->buttons[game->messageWindow.buttonCount + i]; }
};

TEST_F(ChoicesTest, StartUpReadsTheLayoutAndSetsUpTheLabelSurface)
{
    const SelectLayout& layout = game->selectLayout;
    EXPECT_EQ(layout.width, 200);
    EXPECT_EQ(layout.height, 40);
    EXPECT_EQ(layout.posY, 300);
    EXPECT_EQ((int16_t)layout.nextX, -4);
    EXPECT_EQ(layout.textFontSize, 20);
    EXPECT_EQ(layout.textType, 0);  // missing keys keep their defaults
    const TextSurface& surface = game->renderer.textSurfaces[GameSystem::LabelTextSurface];
    // The label surface must use the configured font size of 20, not the layout's default of 24.
    EXPECT_EQ(surface.pixelSize, 20);
    EXPECT_EQ(surface.width, game->windowWidth);
}

// The last argument 1 restricts the question to choices whose kind3 variable is nonzero, so "two"
// drops out. The rest close up: "three" takes the second place at 240 + 40 + 10 = 290, shifted by
// nextX to x - 4, and the second text band at 40.
TEST_F(ChoicesTest, OnlyAvailableChoicesArePlacedInListOrder)
{
    game->vars.kind3[0] = game->vars.kind3[2] = 1;
    game->vars.kind3[1] = 0;
    ASSERT_EQ(game->showChoices(7, 3, "SEL *one,L1 *two,L2 *three,L3", 1), 0);

    ASSERT_EQ(buttonsOfChoices(), 2);
    const int x = (game->windowWidth - 200) / 2;
    struct Expected {
        float x, y;
        const char* label;
        int32_t band;
    };
    const Expected expected[] = {{(float)x, 240.0f, "L1,one", 0}, {(float)(x - 4), 290.0f, "L3,three", 40}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Button& b = choice(i);
        EXPECT_EQ(b.sprite.current.x, expected[i].x);
        EXPECT_EQ(b.sprite.current.y, expected[i].y);
        // The script gives the text before the label, while the button keeps the label first.
        EXPECT_STREQ(b.label, expected[i].label);
        EXPECT_EQ(b.id, 0x100100u);
        EXPECT_EQ(b.action, 2);
        EXPECT_EQ(b.type, ButtonChoice);
        EXPECT_EQ(b.labelMode, 1);
        EXPECT_EQ(b.labelRect[1], expected[i].band);
        EXPECT_EQ(b.labelRect[3], 40);
        EXPECT_STREQ(b.clickSound, "sse_052");
    }
    const ScreenLayer& layer = game->layers[2];
    EXPECT_EQ(layer.kind, ScreenSelect);
    EXPECT_EQ(layer.buttonFirst, game->messageWindow.buttonCount);
    // buttonLast is one past the last choice, so it equals the button count.
    EXPECT_EQ(layer.buttonLast, game->buttonCount);
    EXPECT_EQ(game->screenMode, ScreenSelect);
    EXPECT_EQ(game->activeLayer, 2);
    EXPECT_EQ(game->messageWindow.windowVisible, 1u);
    EXPECT_EQ(game->messageWindow.windowShown, 1u);
}

TEST_F(ChoicesTest, TheTextsAreDrawnIntoTheirBands)
{
    ASSERT_EQ(game->showChoices(0, 2, "SEL *AB,L1 *CD,L2", 0), 0);
    TextSurface& surface = game->renderer.textSurfaces[GameSystem::LabelTextSurface];
    D3DLOCKED_RECT rect;
    ASSERT_EQ(surface.texture->LockRect(0, &rect, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Counts the pixels with nonzero alpha in the rows from top up to but not including bottom.
    // Rows are reached through Pitch, in bytes, because a locked row can be longer than its
    // pixels.
    auto inkIn = [&](int top, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 200; ++x)
                ink += ((const uint32_t*)((const uint8_t*)rect.pBits + y * rect.Pitch))[x] >> 24 ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkIn(0, 40), 0);
    EXPECT_GT(inkIn(40, 80), 0);
    // Two choices use the bands 0 to 40 and 40 to 80; the next must stay empty. These checks do
    // not leave the test when they fail, so the surface is still unlocked.
    EXPECT_EQ(inkIn(80, 120), 0);
    surface.texture->UnlockRect(0);
}

TEST_F(ChoicesTest, NothingToOfferLetsTheScriptRunOn)
{
    std::memset(game->vars.kind3, 0, sizeof game->vars.kind3);
    const uint32_t before = game->buttonCount;
    EXPECT_EQ(game->showChoices(0, 2, "SEL *a,L1 *b,L2", 1), 1);
    EXPECT_EQ(game->buttonCount, before);
    EXPECT_FALSE(game->layers[2].isOpen());
    EXPECT_NE(game->screenMode, ScreenSelect);
}

// Two ways to end up without a button: a question with no choices, and a button list that is
// already full. Both must return 1, or the script would wait for a click that cannot come.
TEST_F(ChoicesTest, AQuestionWithoutRoomForAButtonIsNotShown)
{
    for (uint32_t count : {0u, 2u}) {
        SCOPED_TRACE(count);
        const uint32_t before = game->buttonCount;
        if (count)
            game->buttonCount = GameSystem::ButtonListSize;  // the list is full
        EXPECT_EQ(game->showChoices(0, count, "SEL *a,L1 *b,L2", 0), 1);
        EXPECT_FALSE(game->layers[2].isOpen());
        EXPECT_NE(game->screenMode, ScreenSelect);
        // The raised count covered entries that hold no buttons, so the real one is put back for
        // the next round.
        game->buttonCount = before;
    }
}

// The count decides how many buttons appear, not the text. Missing fields become empty strings,
// still joined by the comma.
TEST_F(ChoicesTest, MissingFieldsGiveEmptyChoices)
{
    ASSERT_EQ(game->showChoices(0, 3, "SEL *a,L1", 0), 0);
    ASSERT_EQ(buttonsOfChoices(), 3);
    EXPECT_STREQ(choice(0).label, "L1,a");
    EXPECT_STREQ(choice(1).label, ",");
    EXPECT_STREQ(choice(2).label, ",");
}

TEST_F(ChoicesTest, AHiddenWindowHidesTheChoicesAndTheNextClickOnlyShowsThem)
{
    ASSERT_EQ(game->showChoices(0, 2, "SEL *a,L1 *b,L2", 0), 0);
    const int x = game->windowWidth / 2;
    // The first of two choices covers y 240 to 280, so 250 in the middle of the window is on it.
    mouseAt(x, 250);
    step();
    EXPECT_EQ(game->layers[2].visible, 1u);

    game->setMessageWindowVisible(0, 0);
    // The window takes several steps to slide away, and the choices have to be gone with it by the
    // end.
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_EQ(game->messageWindow.windowShown, 0u);
    EXPECT_EQ(game->layers[2].visible, 0u);

    // A click where the first choice was chooses nothing and brings both back.
    pressAt(x, 250);
    step();
    EXPECT_EQ(game->clickConsumed, 0u);
    EXPECT_EQ(game->layers[2].state, Waiting);
    EXPECT_EQ(game->messageWindow.windowVisible, 1u);
    releaseAt(x, 250);
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_EQ(game->layers[2].visible, 1u);
    // No run request means that the click did not count as an answer.
    EXPECT_EQ(game->script.runRequest, 0u);
}

TEST_F(ChoicesTest, SpaceHidesTheChoicesWithTheWindowAndBringsThemBack)
{
    // Written before the choices are shown, so that their buttons take a green picture that can be
    // found in the frame.
    writePicture("system/sys_select.grp", 200, 40, 0xFF00FF00);
    ASSERT_EQ(game->showChoices(0, 2, "SEL *a,L1 *b,L2", 0), 0);
    HWND window = game->window.window;
    // One press and release of Space, then the slide, with the input polled
    // each frame as the frame step does.
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            game->input.poll(1);
            step();
        }
    };
    // Press and release go into separate frames so that the poll sees the key down once. The ten
    // frames after the release let the slide finish.
    auto space = [&] {
        ASSERT_TRUE(hostHeadlessKey(window, "Space", 1, 0));
        frames(1);
        ASSERT_TRUE(hostHeadlessKey(window, "Space", 0, 0));
        frames(10);
    };
    // The first choice's picture in the presented frame.
    auto firstChoicePixel = [&] {
        game->paint();
        int width = 0, height = 0;
        const uint32_t* frame = hostHeadlessLastFrame(window, &width, &height);
        // A missing frame gives 0, which matches neither the green nor the opaque black expected
        // below.
        return frame ? frame[(size_t)250 * width + game->windowWidth / 2] : 0u;
    };
    step();
    ASSERT_EQ(firstChoicePixel(), 0xFF00FF00u);

    space();
    EXPECT_EQ(game->messageWindow.windowShown, 0u);
    EXPECT_EQ(firstChoicePixel(), 0xFF000000u);
    EXPECT_EQ(game->layers[2].state, Waiting);

    space();
    EXPECT_EQ(game->messageWindow.windowShown, 1u);
    EXPECT_EQ(firstChoicePixel(), 0xFF00FF00u);
    EXPECT_EQ(game->script.runRequest, 0u);
}

TEST_F(ChoicesTest, AWindowButtonDoesNotCloseTheChoices)
{
    // A window button of the message window's range, before the choices.
    const uint32_t windowButtons = game->buttonCount;
    game->setCurrentButton(10, 10, 0, 0, 50, 20, ButtonPush, 0, HitRect, 0, 0, MessageWindow::SkipButtonId, 1,
                           nullptr, 1);
    // The window's count has to be raised before showChoices, because the choices are placed after
    // it and a click is told apart by these ranges.
    game->messageWindow.buttonCount = (uint16_t)(windowButtons + 1);
    ASSERT_EQ(game->showChoices(0, 2, "SEL *a,L1 *b,L2", 0), 0);
    step();

    // The point is inside the button at 10, 10 with size 50 by 20, and away from the choices.
    pressAt(20, 15);
    step();
    EXPECT_EQ(game->clickConsumed, 1u);
    EXPECT_EQ(game->messageWindow.skipMode, 1u);
    EXPECT_EQ(game->layers[2].state, Waiting);
    EXPECT_EQ(game->screenMode, ScreenSelect);
}

TEST_F(ChoicesTest, QuickSaveWhileChoosingSavesAndKeepsWaiting)
{
    ASSERT_EQ(game->showChoices(0, 2, "SEL *a,L1 *b,L2", 0), 0);
    step();
    // State 33 asks for the quick save. The step has to write slot 999 and set the state back, or
    // the question would stop taking clicks.
    game->layers[2].state = 33;
    step();
    EXPECT_EQ(game->layers[2].state, Waiting);
    char path[1100];
    std::snprintf(path, sizeof path, "%ssavedata.999", game->files.saveFolder);
    EXPECT_TRUE(fileExists(path));

    // A quick load of a slot that cannot be read keeps the choices up.
    game->layers[2].state = 50;
    step();
    EXPECT_EQ(game->layers[2].state, Waiting);
}

// The exit state ends the running game, while the title state closes the question. The same open
// layer serves for both, since the first leaves it in place.
TEST_F(ChoicesTest, ExitAndTitleStatesEndOrRestart)
{
    ASSERT_EQ(game->showChoices(0, 2, "SEL *a,L1 *b,L2", 0), 0);
    step();
    game->layers[2].state = 0xFF01;
    step();
    EXPECT_EQ(game->running, 0u);

    game->layers[2].state = 0xFF03;
    // A leftover value, so that the -1 below shows the return to the title resets it.
    game->modalButtonFirst = 5;
    step();
    EXPECT_FALSE(game->layers[2].isOpen());
    EXPECT_EQ(game->modalButtonFirst, -1);
    EXPECT_EQ(game->buttonCount, game->messageWindow.buttonCount);
    EXPECT_EQ(game->screenMode, ScreenNone);  // back at the title
}

}  // namespace

namespace {

// Code 20 offers every choice of its list; code 22 only those whose kind-3
// variable is still nonzero, and with none left the script runs on.
TEST_F(ChoicesTest, TheScriptsSecondFormOffersOnlyTheChoicesStillAvailable)
{
    struct Case {
        uint16_t code;
        uint8_t available[3];
        int buttons;
        const char* firstLabel;
    };
    // Code 20 is given three zero variables to show that it does not look at them. Code 22 with
    // the first one at zero begins with "L2,two", and with none left it makes no buttons.
    const Case cases[] = {
        {20, {0, 0, 0}, 3, "L1,one"},
        {22, {0, 1, 1}, 2, "L2,two"},
        {22, {0, 0, 0}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.buttons);
        writeScript("pick", {Payload().u16(0).u8(3).text("SEL *one,L1 *two,L2 *three,L3").record(0x10, c.code),
                             pageRecord("after")});
        ASSERT_EQ(game->loadScript("pick"), 1);
        std::memcpy(game->vars.kind3, c.available, sizeof c.available);
        // A page that is shown adds a log entry, so the count tells whether the script got as far
        // as the page after the question.
        const int pages = game->backlog.count;
        run();
        ASSERT_EQ(buttonsOfChoices(), c.buttons);
        if (c.buttons) {
            EXPECT_EQ(game->script.frame.index, 1);
            EXPECT_EQ(game->screenMode, ScreenSelect);
            EXPECT_STREQ(choice(0).label, c.firstLabel);
            // Closed before the next round, so that its button count is not raised by these
            // choices.
            game->closeLayer(2);
        } else {
            EXPECT_EQ(game->script.frame.index, 2);  // on to the page
            EXPECT_EQ(game->backlog.count, pages + 1);
            EXPECT_FALSE(game->layers[2].isOpen());
        }
    }
}

}  // namespace

namespace {

// The choices write an automatic save that keeps their own record: loaded,
// it puts the same choices up again and does not run again what went before
// them in the run.
TEST_F(ChoicesTest, TheAutomaticSaveAtTheChoicesShowsThemAgainWhenLoaded)
{
    game->vars.kind5[SettingSaveAllowed] = 1;
    Payload count;
    // This counter shows how often the records before the question ran: 1 after the first pass,
    // and 2 if the load repeated them.
    operands(count, 1, 1, 3, 0, 1);  // (1, 3) += 1
    writeScript("pick", {numberRecord(5), pageRecord("before"), count.record(0x50, 1),
                         Payload().u16(0).u8(2).text("SEL *one,L1 *two,L2").record(0x10, 20), labelRecord("L1"),
                         pageRecord("one"), labelRecord("L2"), pageRecord("two")});
    ASSERT_EQ(game->loadScript("pick"), 1);
    run();
    // The slot is asked for before the run that reaches the question, since the automatic save
    // written there will use it. The run before this one stopped at the page.
    const uint32_t slot = game->saveBookkeeping.nextAutoSlot();
    run();
    ASSERT_EQ(buttonsOfChoices(), 2);
    ASSERT_EQ(game->vars.kind1[3], 1);
    // The script moves on to page "two", so the question seen after the load must come from the
    // save and not from the buttons still being there.
    game->closeLayer(2);
    game->script.jumpToLabel("L2");
    run();
    ASSERT_EQ(buttonsOfChoices(), 0);

    ASSERT_EQ(game->loadSlot(slot, 0), 1);
    // The record of the question runs again from the save and puts up both choices, while the
    // counter stays at 1.
    run();
    EXPECT_EQ(game->vars.kind1[3], 1);
    EXPECT_EQ(game->screenMode, ScreenSelect);
    ASSERT_EQ(buttonsOfChoices(), 2);
    EXPECT_STREQ(choice(1).label, "L2,two");
}

}  // namespace
