/*
 * Checks the save and load screens, from the text and grid arithmetic of single slots up to full
 * runs with mouse input. The caption and grid tests call free functions on local data; the others
 * start a game with settings such as those built by slotSection, open layer 7 (save) or 8 (load)
 * and advance it frame by frame. The layer's state number carries the control flow: 81 after
 * opening, 259 when idle, 32 to save, 48 to load, 64 to delete, 16 to rebuild the page and 4096 to
 * close. Tests that set a state by hand first run the layer until it is idle.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/files/config_file.h"
#include "game/screens/slot_screen_layout.h"
#include "tests/game/system/scene_plane_fixture.h"
#include "tests/support/choice_fixture.h"
#include "tests/support/sound_files.h"
#include "host/d3d9/d3d9_test_controls.h"
#include "host/backend/headless.h"

namespace {

// Fields without an argument stay zero through the empty braces. Each text is cut to its field and
// terminated by snprintf, so a long argument cannot run over into the next one.
SlotSummary summaryOf(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute, const char* a,
                      const char* b)
{
    SlotSummary summary{};
    summary.time.wYear = year;
    summary.time.wMonth = month;
    summary.time.wDay = day;
    summary.time.wHour = hour;
    summary.time.wMinute = minute;
    std::snprintf(summary.texts[0], sizeof summary.texts[0], "%s", a);
    std::snprintf(summary.texts[1], sizeof summary.texts[1], "%s", b);
    return summary;
}

TEST(SlotCaption, LinesByStyleScreenAndUse)
{
    // Month, day, hour and minute have one digit each to show the padding: the first three are
    // filled with a blank (" 3", " 7", " 9"), the minute with a zero ("05").
    const SlotSummary used = summaryOf(2024, 3, 7, 9, 5, "Ch1", "-Park");
    // Style 0 puts number, date and texts on one line, style 1 spreads them over three, style 2
    // gives none. In style 0 the save screen separates the date with colons and the load screen
    // with slashes, while style 1 has slashes on the save screen too. A null summary is an empty
    // slot and prints dashes.
    struct Case {
        int style;
        int saveScreen;
        const SlotSummary* summary;
        const char* lines[3];
    } cases[] = {
        {0, 1, &used, {"No.012 : 2024: 3: 7  9:05 Ch1-Park", "", ""}},
        {0, 0, &used, {"No.012 : 2024/ 3/ 7  9:05 Ch1-Park", "", ""}},
        {0, 0, nullptr, {"No.012 : ----:--:-- --:--", "", ""}},
        {1, 1, &used, {"No.012", " 2024/ 3/ 7  9:05", " Ch1-Park"}},
        {1, 0, nullptr, {"No.012", " ----/--/-- --:--", "  "}},
        {2, 0, &used, {"", "", ""}},
    };
    for (const Case& c : cases) {
        char lines[SlotCaptionLines][SlotCaptionLineSize];
        // Filled with a letter, a line that the function leaves untouched cannot pass for an empty
        // one.
        std::memset(lines, 'x', sizeof lines);
        formatSlotCaption(lines, c.style, c.saveScreen, 12, c.summary);
        for (int i = 0; i < 3; ++i)
            EXPECT_STREQ(c.lines[i], lines[i]) << "style " << c.style << " save " << c.saveScreen << " line " << i;
        // The fourth line is not in the table, since it has to be emptied for each style.
        EXPECT_STREQ("", lines[3]);
    }
}

TEST(SlotCaption, LongTextFieldsAreCutAtTheLineEnd)
{
    // Prefix, date and the two texts together are longer than one caption line, so the result has
    // to fill the line up to its last byte, which is kept for the terminator.
    std::string longText(63, 'a');
    const SlotSummary used = summaryOf(2024, 1, 1, 0, 0, longText.c_str(), longText.c_str());
    char lines[SlotCaptionLines][SlotCaptionLineSize];
    formatSlotCaption(lines, 0, 0, 1, &used);
    EXPECT_EQ((size_t)SlotCaptionLineSize - 1, std::strlen(lines[0]));
}

TEST(SlotGrid, CellsAreFilledRowByRowAndCutAtTheCount)
{
    // 3 buttons of 2 columns: columns add (200, 1) and source (0, 40), rows (5, 50) and source (100, 0).
    const int16_t grid[SlotScreenLayout::GridFields] = {10, 20, 0, 0, 100, 40, 3, 2, 9, 200, 1, 0, 40, 5, 50, 100, 0};
    struct Expect {
        int x, y, sx, sy;
    } expected[] = {{10, 20, 0, 0}, {210, 21, 0, 40}, {15, 70, 100, 0}};
    // Field 6 is the count and field 7 the number of columns. A cell lies at the origin plus its
    // column times the column step plus its row times the row step. Cell 1 is column 1 of row 0,
    // so (10 + 200, 20 + 1); cell 2 is column 0 of row 1, so (10 + 5, 20 + 50). The count of 3
    // ends the grid in the middle of its second row.
    EXPECT_EQ(3, gridCellCount(grid));
    for (int i = 0; i < 3; ++i) {
        GridCell cell{};
        ASSERT_EQ(1, gridCell(grid, i, &cell));
        EXPECT_EQ(expected[i].x, cell.x) << i;
        EXPECT_EQ(expected[i].y, cell.y) << i;
        EXPECT_EQ(expected[i].sx, cell.sourceX) << i;
        EXPECT_EQ(expected[i].sy, cell.sourceY) << i;
        EXPECT_EQ(100, cell.width);
        EXPECT_EQ(40, cell.height);
    }
    GridCell cell{};
    // Valid indexes run from 0 to the count less one, so the count itself is already refused, and
    // so is a negative index.
    EXPECT_EQ(0, gridCell(grid, 3, &cell));
    EXPECT_EQ(0, gridCell(grid, -1, &cell));
    int16_t noColumns[SlotScreenLayout::GridFields] = {};
    // Four cells are asked for but there are no columns to divide an index by, so the grid has to
    // count as empty.
    noColumns[6] = 4;
    EXPECT_EQ(0, gridCellCount(noColumns));
    EXPECT_EQ(0, gridCell(noColumns, 0, &cell));
}

// Both screens' sections: pages of 4 slots in 2 columns, 3 player pages
// with tabs, the automatic page and the delete toggle.
std::string slotSection(const std::string& name, const std::string& type = "0")
{
    // The positions expected further down come from these numbers. Slot buttons of 100 x 40 lie at
    // (10, 20), (210, 20), (10, 70) and (210, 70), the "new" mark 80 to the right of its button
    // and the thumbnail 2 right and 3 down. The page tabs start at x 10 and are 40 apart, which
    // puts the automatic tab at 130 next in the row.
    const char* keys[] = {
        "PAGE_MAX = 3",
        "COUNT_MAX = 4",
        "BASE_POS = 10,20,0,0,100,40,4,2,2,200,0,0,0,0,50,0,40",
        "B_TEXT_POS = 4,4,16,8",
        "B_THUM_POS = 2,3",
        "B_NEW_POS = 80,0,0,300,16,16",
        "PAGE_POS = 10,500,0,200,30,20,3,3,1,40,0,30,0,0,0,0,0",
        "AUTO_POS = 130,500,90,200,30,20",
        "DEL_POS = 200,500,0,240,30,20",
    };
    // The section's name also prefixes each key, as in SAVE_PAGE_MAX, so one list gives both
    // screens the same geometry.
    std::string text = "[" + name + "]\r\n" + name + "_TYPE = " + type + "\r\n";
    for (const char* key : keys)
        text += name + "_" + key + "\r\n";
    return text;
}

// A started game with both screens configured.
class SlotScreensTest : public ScenePlaneGameTest {
protected:
    void SetUp() override
    {
        // The settings are in place before a test calls start. A test may still replace them
        // later, because opening a screen reads its section again.
        ScenePlaneGameTest::SetUp();
        writeSystemConfig(slotSection("SAVE") + slotSection("LOAD"));
    }

    static std::string dataName(uint32_t slot)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "save/savedata.%03u", slot);
        return name;
    }

    ScreenLayer& layer(int index) { return game->layers[index]; }

    // The slot button at a position of the page shown.
    Button& slotButton(const SlotScreenLayout& layout, int position)
    {
        // Positions count from 0 and slots from 1: on the first page position 1 is slot 2, and
        // each further page adds 4.
        return game->buttons[layout.firstSlotButton + (uint32_t)position];
    }

    // Frames of the layer, 100 ms apart.
    void runLayer(int index, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the update, so n calls take the layer n times 100 ms further
            // without any real waiting. Fade lengths can therefore be checked to the frame.
            game->frameTime += 100;
            game->updateLayer(index, 0, game->frameTime);
        }
    }
};

TEST_F(SlotScreensTest, OpeningBuildsTabsToggleAndTheFirstPage)
{
    start();
    // The screen appends its buttons to those already in the list, so the indexes below count from
    // this value.
    const uint32_t before = game->buttonCount;
    ASSERT_EQ(1, game->openSaveScreen(0));
    ScreenLayer& save = layer(7);
    EXPECT_EQ(ScreenSave, game->screenMode);
    EXPECT_EQ(7, game->activeLayer);
    EXPECT_EQ(81, save.state);
    EXPECT_EQ(4, save.pageCount);  // three pages and the automatic page
    // With argument 0 closing brings the message window back and leaves the script alone. A screen
    // opened by a script command has these two flags the other way round.
    EXPECT_EQ(1u, save.messageWindowOnClose);
    EXPECT_EQ(0u, save.runOnClose);
    // Three tabs, the automatic tab, the delete toggle, then four slots.
    EXPECT_EQ(before + 5, game->saveLayout.firstSlotButton);
    EXPECT_EQ(before + 9, game->buttonCount);
    EXPECT_EQ(ButtonRadio, game->buttons[before + 3].type);
    EXPECT_EQ(130.0f, game->buttons[before + 3].positionX());
    EXPECT_EQ(ButtonToggle, game->buttons[before + 4].type);
    EXPECT_EQ(SaveDeleteButtonId, game->buttons[before + 4].id);
    // Slot positions follow the grid: the second row is 50 lower.
    EXPECT_EQ(210.0f, slotButton(game->saveLayout, 1).positionX());
    EXPECT_EQ(70.0f, slotButton(game->saveLayout, 2).positionY());
    // The fade-in runs 500 ms, then the screen is idle.
    runLayer(7, 6);
    EXPECT_EQ(259, save.state);
}

TEST_F(SlotScreensTest, ASaveThroughTheScreenWritesTheSlotAndMarksItNew)
{
    start();
    // A value that can be found again in the written file.
    game->vars.kind1[5] = 42;
    game->openSaveScreen(0);
    runLayer(7, 6);
    SlotScreenLayout& layout = game->saveLayout;
    // An empty slot's button on the save screen takes clicks.
    ASSERT_EQ(ButtonPush, slotButton(layout, 1).type);
    // The click only notes the slot and sets state 32. The file is written by the next update of
    // the layer, which then asks for a rebuild with state 16, and one more frame returns it to
    // idle.
    EXPECT_EQ(1, game->slotScreenAction(slotButton(layout, 1)));
    EXPECT_EQ(2u, layout.selectedSlot);
    EXPECT_EQ(32, layer(7).state);
    runLayer(7, 1);
    ASSERT_TRUE(folder.exists(dataName(2)));
    // The variables of kind 1 start at byte 144 of the file, one byte each, so variable 5 is at
    // byte 149.
    EXPECT_EQ(42, (uint8_t)folder.read(dataName(2))[16 + 128 + 5]);
    EXPECT_EQ(16, layer(7).state);
    runLayer(7, 1);
    EXPECT_EQ(259, layer(7).state);
    // The rebuilt page marks the slot saved last.
    ASSERT_NE(0u, layer(7).buttonFirst2);
    // buttonFirst2 is the index of the mark's button and is 0 while the page shows no mark.
    const Button& mark = game->buttons[layer(7).buttonFirst2];
    EXPECT_EQ(ButtonInert, mark.type);
    // The mark belongs to slot 2, whose button is at x 210, and 210 + 80 = 290.
    EXPECT_EQ(290.0f, mark.positionX());
}

TEST_F(SlotScreensTest, ALoadThroughTheScreenRestoresTheSlotAndClosesIt)
{
    start();
    game->vars.kind1[5] = 7;
    ASSERT_EQ(1, game->saveSlot(3));
    // Changed after the save, so that finding 7 again can only come from the file.
    game->vars.kind1[5] = 9;
    game->openLoadScreen(1);
    runLayer(8, 6);
    SlotScreenLayout& layout = game->loadLayout;
    // On the load screen only used slots take clicks.
    EXPECT_EQ(ButtonInert, slotButton(layout, 0).type);
    ASSERT_EQ(ButtonPush, slotButton(layout, 2).type);
    game->slotScreenAction(slotButton(layout, 2));
    // Position 2 on the first page is slot 3, the one saved above.
    EXPECT_EQ(3u, layout.selectedSlot);
    EXPECT_EQ(48, layer(8).state);
    runLayer(8, 1);
    EXPECT_EQ(7, game->vars.kind1[5]);
    // A successful load closes the layer within the same frame, without the fade that state 4096
    // goes through.
    EXPECT_FALSE(layer(8).isOpen());
    EXPECT_EQ(ScreenNone, game->screenMode);
}

TEST_F(SlotScreensTest, ADamagedSlotGivesTheLoadScreenBack)
{
    start();
    folder.write(dataName(1), "short");
    game->openLoadScreen(0);
    runLayer(8, 6);
    // Selected slot and state are set here as a click on a used slot would set them, so the load
    // is tried whatever type the damaged slot's button was given.
    game->loadLayout.selectedSlot = 1;
    layer(8).state = 48;
    runLayer(8, 1);
    EXPECT_TRUE(layer(8).isOpen());
    // The failed load ends in the idle state within one frame, which leaves the player free to
    // choose another slot.
    EXPECT_EQ(259, layer(8).state);
}

TEST_F(SlotScreensTest, TheSaveStateActsOnlyOnTheSaveScreen)
{
    start();
    game->openLoadScreen(0);
    runLayer(8, 6);
    // A valid slot is selected on the save side, so a missing file shows that the layer refused
    // the state and not that there was nothing to save.
    game->saveLayout.selectedSlot = 2;
    layer(8).state = 32;
    runLayer(8, 1);
    EXPECT_FALSE(folder.exists(dataName(2)));
    // The state is left as it was: the load screen does not handle it and does not reset it
    // either.
    EXPECT_EQ(32, layer(8).state);
}

TEST_F(SlotScreensTest, DeleteModeRemovesAUsedSlotAndItsMark)
{
    start();
    ASSERT_EQ(1, game->saveSlot(1));
    game->openSaveScreen(0);
    runLayer(7, 6);
    ASSERT_NE(0u, layer(7).buttonFirst2);
    // The delete toggle is the last button created before the slots, hence the index one below the
    // first slot.
    Button& toggle = game->buttons[game->saveLayout.firstSlotButton - 1];
    // slotScreenAction is called directly, without a click that would flip the toggle, so the flag
    // is set before the call that carries it over to deleteMode.
    toggle.selected = 1;
    game->slotScreenAction(toggle);
    EXPECT_EQ(1u, game->saveLayout.deleteMode);
    // An empty slot in delete mode does nothing.
    game->slotScreenAction(slotButton(game->saveLayout, 1));
    EXPECT_EQ(259, layer(7).state);
    game->slotScreenAction(slotButton(game->saveLayout, 0));
    EXPECT_EQ(64, layer(7).state);
    // Two frames cover the deletion and the return to idle. The slot saved last is then gone, and
    // its mark with it.
    runLayer(7, 2);
    EXPECT_FALSE(folder.exists(dataName(1)));
    EXPECT_EQ(259, layer(7).state);
    EXPECT_EQ(0u, layer(7).buttonFirst2);
}

TEST_F(SlotScreensTest, PagesNumberTheSlotsAndBothScreensOpenOnTheLastPage)
{
    start();
    const uint16_t mode = game->screenMode;
    game->openSaveScreen(0);
    runLayer(7, 6);
    layer(7).page = 2;
    // Changing the page number alone does not touch the buttons; state 16 makes the next update
    // build those of page 2.
    layer(7).state = 16;
    runLayer(7, 1);
    // The argument counts from 1 within the page: two pages of 4 slots lie before it, so button 3
    // is slot 11.
    game->setSaveSlotFromButton(3);
    EXPECT_EQ(4u * 2 + 3, game->saveLayout.selectedSlot);
    // The tab of page 2 is the pressed one.
    const Button& tab = game->buttons[layer(7).buttonFirst + 2];
    EXPECT_EQ(1, tab.selected);
    EXPECT_EQ(0, game->buttons[layer(7).buttonFirst].selected);
    layer(7).state = 4096;
    // Eight frames cover the frame that starts the closing and its fade of 500 ms.
    runLayer(7, 8);
    EXPECT_FALSE(layer(7).isOpen());
    EXPECT_EQ(mode, game->screenMode);

    game->openLoadScreen(0);
    // The load screen was never on page 2 itself; it takes over the page on which the save screen
    // was left.
    EXPECT_EQ(2, layer(8).page);
}

TEST_F(SlotScreensTest, EachScreenSoundsOnOpeningAndOnClosing)
{
    struct Case {
        int layer;
        const char* opening;
        const char* closing;
    } cases[] = {{7, "sse_021", "sse_022"}, {8, "sse_031", "sse_032"}};
    for (const Case& c : cases) {
        // The sound files are written before the game starts.
        folder.write(std::string("sse/") + c.opening + ".wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 200)));
        folder.write(std::string("sse/") + c.closing + ".wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 200)));
    }
    start();
    // Both screens play on this one channel, so its name tells which sound was started last.
    const SoundChannelState& channel = game->channels[ChannelSystem];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        if (c.layer == 7)
            game->openSaveScreen(0);
        else
            game->openLoadScreen(0);
        EXPECT_STREQ(c.opening, channel.name);
        runLayer(c.layer, 6);
        layer(c.layer).state = 4096;
        // The closing sound belongs to the first frame of the closing, while the layer is still
        // fading and open.
        runLayer(c.layer, 1);
        EXPECT_STREQ(c.closing, channel.name);
        runLayer(c.layer, 7);
        EXPECT_FALSE(layer(c.layer).isOpen());
    }
    game->sound.shutdown();
}

// Slot buttons grey, tabs dark blue, the "new" mark yellow; the base black.
TEST_F(SlotScreensTest, TheWheelTurnsOverTheAutomaticPageAndTheNewMarkShowsOnlyOnItsPage)
{
    // Each kind of button takes its look from its own band of the picture: slots from the rows
    // above 200, tabs and toggle from rows 200 and 240, the mark from row 300. A yellow pixel on
    // the screen can thus only be the mark.
    std::vector<uint32_t> buttons(300 * 320, 0xFF808080);
    for (size_t i = 200 * 300; i < 300 * 300; ++i)
        buttons[i] = 0xFF000040;
    for (size_t i = 300 * 300; i < buttons.size(); ++i)
        buttons[i] = 0xFFFFFF00;
    writePicture("system/sys_save_button.grp", 300, 320, buttons);
    writePicture("system/sys_save_base.grp", 800, 600, Black);
    start();
    ASSERT_EQ(1, game->saveSlot(6));  // page 1, second slot
    // Fixes the opening page at 0, whatever the save before it left there.
    game->saveBookkeeping.lastPage = 0;
    game->openSaveScreen(0);
    runLayer(7, 6);
    HWND window = game->window.window;
    // The wheel message has to be dispatched to the window before poll can take it up. Of the two
    // frames that follow, one turns the page and the other lets the rebuild finish, so the layer
    // is idle again on return.
    auto turn = [&](int steps) {
        hostHeadlessMouseWheel(window, steps, 400, 400);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        game->input.poll(1);
        runLayer(7, 2);
    };
    auto markShown = [&]() {
        // Draws the layers once and reads the back buffer while the scene is still open. The pixel
        // checked is 5 to the right and 5 below the mark's corner at (290, 20), well inside its 16
        // x 16.
        game->renderer.graphics.beginScene(1);
        game->renderLayers();
        const std::vector<uint32_t> pixels = d3dTestBackBufferPixels(game->renderer.graphics.device);
        game->renderer.graphics.endScene(0);
        // The mark of the second slot of a page lies at (210 + 80, 20).
        return at(pixels, 295, 25) == 0xFFFFFF00u;
    };
    struct Step {
        // Turning forward goes to the page before, turning back to the page after. With pages 0 to
        // 3 a forward step from 0 therefore wraps to 3, and a backward step from 3 wraps to 0.
        int steps;  // wheel steps: positive turns forward
        int32_t page;
        bool mark;
    };
    // From the first page forward to the automatic page, then back round to page 1.
    const Step steps[] = {{0, 0, false}, {1, 3, false}, {-1, 0, false}, {-1, 1, true}, {-1, 2, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.page);
        // The first entry has no wheel step and checks the page as it was opened.
        if (s.steps)
            turn(s.steps);
        EXPECT_EQ(s.page, layer(7).page);
        EXPECT_EQ(259, layer(7).state);
        for (int tab = 0; tab < 4; ++tab)
            EXPECT_EQ(tab == s.page, game->buttons[layer(7).buttonFirst + (uint32_t)tab].selected == 1) << tab;
        EXPECT_EQ(s.mark, markShown());
    }
    // Deleted, the slot saved last is marked nowhere.
    game->deleteSlot(6);
    // From page 2 one step forward leads to page 1 and rebuilds it, where the mark was seen
    // before.
    turn(1);
    EXPECT_EQ(1, layer(7).page);
    EXPECT_FALSE(markShown());
}

TEST_F(SlotScreensTest, APageTheScreenDoesNotHaveOpensItsFirst)
{
    start();
    // Pages 0 to 3 exist, so 4 is the first one too many. The last value would be -1 as a signed
    // number and would pass a check against the upper limit alone.
    for (uint32_t page : {4u, 9u, 0xFFFFFFFFu}) {
        game->saveBookkeeping.lastPage = page;  // from a grid of more pages, or a file
        game->openSaveScreen(0);
        EXPECT_EQ(0, layer(7).page) << page;
        EXPECT_EQ(1, game->buttons[layer(7).buttonFirst].selected) << "the first tab is pressed";
        game->closeLayer(7);
    }
}

TEST_F(SlotScreensTest, ClosingFadesOutThenRestoresTheButtonList)
{
    start();
    const uint32_t before = game->buttonCount;
    game->openLoadScreen(1);
    runLayer(8, 6);
    layer(8).state = 4096;
    runLayer(8, 1);
    // The first frame only moves the layer into its fading state. The fade then needs 500 ms:
    // after four more frames the layer is still open, after seven it is gone.
    EXPECT_EQ(4113, layer(8).state);
    EXPECT_EQ(0xF000, layer(8).cancelState);
    runLayer(8, 4);
    EXPECT_TRUE(layer(8).isOpen());  // the fade takes 500 ms
    // Cleared during the fade, so the 1 found at the end can only have been set by the closing
    // itself.
    game->script.runRequest = 0;
    runLayer(8, 3);
    EXPECT_FALSE(layer(8).isOpen());
    EXPECT_EQ(before, game->buttonCount);
    EXPECT_EQ(1u, game->script.runRequest);  // opened by the script
}

TEST_F(SlotScreensTest, ThumbnailsAreCopiedOnlyWhenTheTypeAsksForThem)
{
    start();
    ASSERT_EQ(1, game->saveSlot(1));
    // The section is read again at each opening.
    for (const char* type : {"0100", "0001"}) {
        SCOPED_TRACE(type);
        writeSystemConfig(slotSection("SAVE") + slotSection("LOAD", type));
        game->openLoadScreen(0);
        const uint32_t shown = std::string(type) == "0100" ? 0xFFu : 0u;
        // The slot button is at (10, 20), its thumbnail 2 right and 3 down of it.
        EXPECT_EQ(shown, slotPixel(2139, 12, 23) >> 24);
        // The offsets 95 and 71 reach far into the thumbnail, which is at least 96 x 72 and so
        // taller than its button. Comparing alpha alone is enough: it is 255 where a picture was
        // copied and 0 elsewhere.
        EXPECT_EQ(shown, slotPixel(2139, 12 + 95, 23 + 71) >> 24);
        EXPECT_EQ(0u, slotPixel(2139, 11, 23) >> 24);
        EXPECT_EQ(0u, slotPixel(2139, 210 + 2, 23) >> 24);  // the empty slot beside it
        game->closeLayer(8);
    }
}

TEST_F(SlotScreensTest, MissingKeysKeepTheGeometryAndGiveNoTabs)
{
    writeSystemConfig("[LOAD]\r\nLOAD_TYPE = 1\r\nLOAD_PAGE_MAX = 2\r\nLOAD_COUNT_MAX = 4\r\n"
                      "LOAD_B_TEXT_POS = 0,0,20,10\r\n");
    start();
    // With no LOAD_BASE_POS in the section these values survive the opening: two cells in one
    // column. They decide the number of slot buttons, so there are 2 of them although the
    // section's COUNT_MAX is 4.
    game->loadLayout.slotGrid[6] = 2;
    game->loadLayout.slotGrid[7] = 1;
    const uint32_t before = game->buttonCount;
    game->openLoadScreen(0);
    EXPECT_EQ(20, game->loadLayout.captionPos[3]);  // the pitch raised to the font size
    EXPECT_EQ(2, layer(8).pageCount);
    // Without positions for tabs, automatic page and delete toggle none of those buttons is made,
    // and the slots come first.
    EXPECT_EQ(before, game->loadLayout.firstSlotButton);
    EXPECT_EQ(before + 2, game->buttonCount);
}

class SlotScreenOpeningTest : public ScriptFixture {};

class SlotScreenClickTest : public ChoiceFixture {};

TEST_F(SlotScreenClickTest, AClickOnAnEmptySlotSavesItAndARightClickLeaves)
{
    startGameWithChoices({pageRecord()}, slotSection("SAVE"));
    game->screenMode = ScreenMessage;
    game->openSaveScreen(0);
    for (int i = 0; i < 20; ++i)
        step();
    ASSERT_EQ(259, game->layers[7].state);
    // The first slot button spans (10, 20) to (110, 60).
    pressAt(60, 40);
    // Press and release each get a frame of their own, so the game sees a full click.
    step();
    releaseAt(60, 40);
    step();
    EXPECT_TRUE(folder.exists("save/savedata.001"));
    // The point (300, 300) is on none of the slot buttons, which end at y 110, so leaving does not
    // depend on what lies under the pointer.
    hostHeadlessMouseButton(game->window.window, VK_RBUTTON, 1, 300, 300);
    mouseAt(300, 300);
    step();
    for (int i = 0; i < 20; ++i)
        step();
    EXPECT_FALSE(game->layers[7].isOpen());
    EXPECT_EQ(ScreenMessage, game->screenMode);
}

TEST_F(SlotScreenClickTest, TheLogTheSlotScreensAndTheGalleryEachHideTheWindowAtOnceAndEndAutoMode)
{
    struct Case {
        const char* screen;
        int layer;
        int (*open)(GameSystem&);
    } cases[] = {
        {"text log list", 6, [](GameSystem& g) { return g.openBacklog(0); }},
        {"text log replay", 6, [](GameSystem& g) { return g.openBacklog(1); }},
        {"save", 7, [](GameSystem& g) { return g.openSaveScreen(0); }},
        {"load", 8, [](GameSystem& g) { return g.openLoadScreen(0); }},
        {"gallery", 4, [](GameSystem& g) { return g.openGallery(0, "bg", "b", "b", "b", "l", "p"); }},
    };
    startGameWithChoices({pageRecord()}, slotSection("SAVE") + slotSection("LOAD") +
                                             "[MESSAGEWINDOW]\r\nTWB_AUTO = 1,0,552,8,190,0,38,22\r\n");
    int autoButton = -1;
    for (uint32_t i = 0; i < game->buttonCount; ++i)
        if (game->buttons[i].id == MessageWindow::AutoButtonId)
            autoButton = (int)i;
    // The button is looked up by its id, since its place in the list depends on what was created
    // before it.
    ASSERT_GE(autoButton, 0);
    const Button& button = game->buttons[autoButton];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // Opening a screen undoes all of this, so each case sets up a visible window with a
        // pressed AUTO button anew.
        game->screenMode = ScreenMessage;
        game->activeLayer = 1;
        game->messageWindow.autoMode = 1;
        game->setButtonStateById(MessageWindow::AutoButtonId, 1);
        game->setMessageWindowVisible(1, 1);
        ASSERT_EQ(1u, game->messageWindow.windowShown);
        ASSERT_EQ(1, c.open(*game));
        EXPECT_EQ(0u, game->messageWindow.windowVisible);
        // No frame has run since the opening, so the window must have gone without a fade.
        EXPECT_EQ(0u, game->messageWindow.windowShown);
        EXPECT_EQ(0u, game->messageWindow.autoMode);
        EXPECT_EQ(0, button.selected);
        EXPECT_EQ(ButtonNormal, button.state) << "the AUTO button no longer looks pressed";
        game->closeLayer(c.layer);
    }
}

TEST_F(SlotScreenOpeningTest, TheScriptsCommandsOpenTheScreensAndWaitForThem)
{
    struct Case {
        uint16_t code;
        int layer;
        uint16_t mode;
    } cases[] = {{20, 7, ScreenSave}, {21, 8, ScreenLoad}};
    startGameWith({Payload().record(0x40, 20), Payload().record(0x40, 21), pageRecord()});
    const uint16_t mode = game->screenMode;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        run();
        // The script stands behind the command that opened the screen: at record 1 for the save
        // screen and at record 2 for the load screen, which the next run executes after the first
        // is closed.
        EXPECT_EQ(++index, game->script.frame.index);
        EXPECT_EQ(c.mode, game->screenMode);
        EXPECT_EQ(81, game->layers[c.layer].state);
        EXPECT_EQ(1u, game->layers[c.layer].runOnClose);
        EXPECT_EQ(0u, game->layers[c.layer].messageWindowOnClose);
        game->closeLayer(c.layer);
        EXPECT_EQ(mode, game->screenMode);
    }
}

TEST_F(SlotScreenOpeningTest, TheWindowButtonsOpenTheScreensTestingOnlyTheirButtonsOverOtherScreens)
{
    startGameWith({pageRecord()});
    for (uint16_t mode : {ScreenMessage, ScreenChoice}) {
        SCOPED_TRACE(mode);
        game->screenMode = mode;
        // Reset for each pass, because opening over a choice leaves another value here.
        game->modalButtonFirst = -1;
        const uint32_t before = game->buttonCount;
        // This button is in no list; its id is enough for slotScreenAction to open the screen.
        Button button;
        button.id = LoadScreenButtonId;
        button.action = 1;
        EXPECT_EQ(1, game->slotScreenAction(button));
        EXPECT_EQ(ScreenLoad, game->screenMode);
        // Over the message screen the limit stays at -1. Over a choice it is the index of the load
        // screen's first button, which keeps the choices further up the list out of the pointer
        // test.
        EXPECT_EQ(mode == ScreenMessage ? -1 : (int32_t)before, game->modalButtonFirst);
        EXPECT_EQ(0u, game->layers[8].runOnClose);
        game->closeLayer(8);
    }
}

}  // namespace
