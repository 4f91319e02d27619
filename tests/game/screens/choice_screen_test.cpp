/*
 * Drives the choice screen on layer 3 and the mode menu bar above it in a headless game. Some
 * tests feed script records and run the script, others call the open, add and build methods
 * directly on a game whose script has stopped. A choice reads its availability from variable bank
 * 3 when it is added, so those values have to be set before that point. Results are read from the
 * layer, the shared button list and the script's position, and clicks go through the fixture's
 * pointer helpers with a step after each.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/backend/headless.h"
#include "tests/support/choice_fixture.h"

namespace {

constexpr uint32_t ChoiceId = 0x100100;

// A 0x10/51 record: the layout type, then 16-bit values and a caption.
ScriptRecord layoutRecord(uint16_t type, std::initializer_list<int> values, const std::string& caption = "")
{
    // The braces zero the whole record, so the caption ends in a zero byte although the copy below
    // brings no terminator.
    ScriptRecord record{};
    record.group = 0x10;
    record.code = 51;
    size_t at = 0;
    // Writes the low byte first and drops whatever does not fit in 16 bits: 0x100 becomes 00 01.
    auto put = [&](int value) {
        record.payload[at++] = (uint8_t)(value & 0xFF);
        record.payload[at++] = (uint8_t)((value >> 8) & 0xFF);
    };
    put(type);
    for (int value : values)
        put(value);
    std::memcpy(record.payload + at, caption.data(), caption.size());
    // The length counts four bytes more than the payload. Type 32 with six values and "x,l" is 2 +
    // 12 + 3 = 17 payload bytes, so the length is 21.
    record.length = (uint32_t)(4 + at + caption.size());
    return record;
}

class ChoiceScreenTest : public ChoiceFixture {
protected:
    // A started game whose script only stops; the choice screen is driven directly.
    void startIdle() { startGameWith({stopRecord()}); }

    // Fills bank 3 from index 0 in the order given; entries past the list keep their old values.
    // The index is the position of a choice since the screen was opened, and a grid definition
    // uses up a position too.
    void setAvailability(std::initializer_list<int> values)
    {
        int i = 0;
        for (int value : values)
            game->vars.setValue(3, i++, value);
    }

    ScreenLayer& layer() { return game->layers[3]; }
    const Button& button(uint32_t index) { return game->buttons[index]; }
};

struct AnnouncedCase {
    bool available;
    uint16_t mode;
    uint32_t buttons;
    int32_t nextRecord;  // where the script stands after the run: the page shows when it ran on
};

class AnnouncedChoicesTest : public ChoiceScreenTest, public ::testing::WithParamInterface<AnnouncedCase> {};

TEST_P(AnnouncedChoicesTest, ScriptStopsOnlyWhenAChoiceWasOffered)
{
    // The opening record carries a transition number, then how many choices follow. That count is
    // how the third choice knows it is the last one and has to decide whether the run stops.
    const AnnouncedCase& c = GetParam();
    // Records: 0 stop, 1 open (41), 2..4 the three choices, 5 a page.
    ScriptRecords records = {stopRecord(), Payload().u16(0).u16(3).text("bg,pic").record(0x10, 41)};
    for (int i = 0; i < 3; ++i)
        records.push_back(Payload().u16(10).u16(20 + 50 * i).u16(100).u16(40).text("c,label").record(0x10, 50));
    records.push_back(pageRecord());
    startGameWith(records);
    run();
    ASSERT_EQ(1, game->script.frame.index);
    if (c.available)
        setAvailability({1, 1, 1});
    // Taken after the first run, so buttons that were in the list before the screen opens do not
    // count as choices.
    const uint32_t before = game->buttonCount;
    run();
    EXPECT_EQ(c.mode, game->screenMode);
    EXPECT_EQ(c.available, layer().isOpen());
    EXPECT_EQ(before + c.buttons, game->buttonCount);
    EXPECT_EQ(c.nextRecord, game->script.frame.index);
    if (c.available) {
        EXPECT_EQ(384, layer().state);
        const Button& second = button(layer().buttonFirst + 1);
        EXPECT_EQ(ChoiceId, second.id);
        // The value is the choice's zero-based position, and its y comes from the record built in
        // the loop: 20 + 50 * 1 = 70.
        EXPECT_EQ(1, second.value);
        EXPECT_FLOAT_EQ(70.0f, second.positionY());
        EXPECT_STREQ("c,label", second.label);
    }
}

// With choices on offer, the third one at record 4 stops the run and the index rests on 5. With
// none, the run goes on through the page at record 5 and ends at 6, back in message mode.
INSTANTIATE_TEST_SUITE_P(Availability, AnnouncedChoicesTest,
                         ::testing::Values(AnnouncedCase{true, ScreenChoice, 3, 5},
                                           AnnouncedCase{false, ScreenMessage, 0, 6}));

TEST_F(ChoiceScreenTest, AClickedChoiceJumpsToItsLabelAndTakesItsChoiceAway)
{
    // Records: 0 stop, 1 availability reset, 2 open, 3 the choice, 4 stop, 5 label, 6 page.
    startGameWithChoices({stopRecord(), scriptRecord(0x10, 40), Payload().u16(0).u16(1).text("bg,pic").record(0x10, 91),
                          Payload().u16(100).u16(200).u16(120).u16(40).text("target,go").record(0x10, 50),
                          stopRecord(), labelRecord("target"), pageRecord()});
    // The first run ends on the stop at record 0. The second goes through records 1 to 3 and is
    // stopped by the single announced choice, which leaves the index at 4.
    run();
    run();
    ASSERT_EQ(ScreenChoice, game->screenMode);
    ASSERT_EQ(4, game->script.frame.index);
    // The point lies inside the choice, which covers x 100 to 219 and y 200 to 239. Move, press
    // and release get a step each, so the game sees them one after the other.
    mouseAt(150, 220);
    step();
    pressAt(150, 220);
    step();
    releaseAt(150, 220);
    step();
    EXPECT_FALSE(layer().isOpen());
    EXPECT_EQ(0, game->vars.getValue(3, 0));
    // The click only asks for a run; the script has not moved on yet. Running it shows the jump:
    // the stop at record 4 is skipped, and the label at 5 and the page at 6 leave the index at 7.
    ASSERT_EQ(1u, game->script.runRequest);
    game->runScript();
    EXPECT_EQ(7, game->script.frame.index);
}

TEST_F(ChoiceScreenTest, GridCellsAreCountedOverAllRows)
{
    startIdle();
    // Position 0 belongs to the grid definition, which turns its 0 into 1 when it is added. The
    // three cells then read positions 1 to 3.
    setAvailability({0, 1, 1, 1});
    game->openChoiceScreen(4, "bg", "p1", "p2", "p3", 0);
    const uint32_t first = layer().buttonFirst;
    // Grid 1 at (10, 20): columns 100 apart, rows 50 apart, 2 cells then 3.
    EXPECT_EQ(1, game->addChoiceLayout(0x1010, layoutRecord(0x1010, {1, 10, 20, 100, 0, 0, 50, 2, 2, 3})));
    EXPECT_EQ(1, game->vars.getValue(3, 0));
    // Four choices were announced and the definition was the first, so the third cell completes
    // the count and returns 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i < 2 ? 1 : 0, game->addChoiceLayout(32, layoutRecord(32, {5, 6, 80, 30, 0, 30}, "x,l")));
    ASSERT_EQ(first + 3, game->buttonCount);
    // Cells 0 and 1 fill the first row at x 10 and 10 + 100. Cell 2 is past that row's two cells,
    // so it starts the second row at y 20 + 50 = 70. The 5 and 6 in the cell's own record do not
    // affect the place.
    const int expected[3][2] = {{10, 20}, {110, 20}, {10, 70}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Button& b = button(first + (uint32_t)i);
        EXPECT_FLOAT_EQ((float)expected[i][0], b.positionX());
        EXPECT_FLOAT_EQ((float)expected[i][1], b.positionY());
        EXPECT_EQ(LayoutFreeStep, b.layout);
        EXPECT_EQ(30, b.stepY);
        EXPECT_EQ(i + 1, b.value);
    }
    EXPECT_EQ(3, game->script.choiceGrids[0].next);
}

TEST_F(ChoiceScreenTest, TwoPositionChoiceTakesThePositionItsAvailabilityNames)
{
    struct Case {
        int available;
        bool made;
        int x, y;
    };
    startIdle();
    // Value 1 takes the first pair of coordinates, 2 takes the second, and 0 adds no button.
    // Opening the screen again in each pass starts the positions from 0, so setting one value is
    // enough.
    for (const Case& c : {Case{1, true, 11, 12}, Case{2, true, 21, 22}, Case{0, false, 0, 0}}) {
        SCOPED_TRACE(c.available);
        setAvailability({c.available});
        game->openChoiceScreen(2, "bg", "p1", "p2", "p3", 0);
        const uint32_t first = game->buttonCount;
        game->addChoiceLayout(48, layoutRecord(48, {11, 12, 21, 22, 0, 0, 50, 20, 50, 0}, "two,l"));
        ASSERT_EQ(first + (c.made ? 1u : 0u), game->buttonCount);
        if (c.made) {
            EXPECT_FLOAT_EQ((float)c.x, button(first).positionX());
            EXPECT_FLOAT_EQ((float)c.y, button(first).positionY());
            EXPECT_STREQ("two,l", button(first).label);
        }
        game->closeLayer(3);
    }
}

TEST_F(ChoiceScreenTest, GridDefinitionAsLastChoiceLeavesTheScreenWaiting)
{
    startIdle();
    setAvailability({1});
    game->openChoiceScreen(2, "bg", "p1", "p2", "p3", 0);
    EXPECT_EQ(1, game->addChoice(0, 0, 50, 50, "a,l"));
    // This brings the count to the announced two, yet it returns 1, unlike a choice that completes
    // the count with 0. A caller that waits for 0 to stop would therefore carry on.
    EXPECT_EQ(1, game->addChoiceLayout(0x1010, layoutRecord(0x1010, {1, 0, 0, 0, 0, 0, 0, 1, 1})));
    EXPECT_TRUE(layer().isOpen());
    EXPECT_EQ(0x800, game->screenMode);
    // Past the announced count nothing more is added.
    const uint32_t count = game->buttonCount;
    // The return value is 1 here as well, so it does not tell whether a button was added; the
    // button count does.
    EXPECT_EQ(1, game->addChoice(0, 0, 50, 50, "b,l"));
    EXPECT_EQ(1, game->addChoiceLayout(16, layoutRecord(16, {0, 0, 0, 0, 9, 9, 9, 0}, "c,l")));
    EXPECT_EQ(count, game->buttonCount);
}

TEST_F(ChoiceScreenTest, ClickScreenShowsTheOverlayAsAnInertButton)
{
    startIdle();
    game->openClickScreen(1, "bg", "p1", "over");
    // One choice was announced but none has been added, so the single button on the layer is the
    // overlay.
    ASSERT_EQ(layer().buttonFirst + 1, game->buttonCount);
    const Button& overlay = button(layer().buttonFirst);
    EXPECT_EQ(ButtonInert, overlay.type);
    EXPECT_EQ(2179u, overlay.textureSlot);
    EXPECT_EQ(800, overlay.stripRect[2]);
    EXPECT_EQ(0x800, game->screenMode);
}

class ModeMenuTest : public ChoiceScreenTest {
protected:
    // Config and pictures have to be on disk before the game starts. The leading 0 in the MMB_EXIT
    // line keeps that button off the bar, while the other three lines start with 1.
    void startWithMenu(int type)
    {
        writeSystemConfig("[MAPMENU]\r\nMODE_MENU_TYPE = " + std::to_string(type) +
                          "\r\nMMB_WIDTH = 200\r\nMMB_HEIGHT = 40\r\n"
                          "MMB_SKIP = 1,10,5,0,0,30,30\r\nMMB_SAVE = 1,50,5,30,0,30,30\r\n"
                          "MMB_QLOAD = 1,90,5,60,0,30,30\r\nMMB_EXIT = 0,130,5,90,0,30,30\r\n");
        writePicture("system/sys_mode_menu_base.grp", 200, 40, 0xFF00FF00);
        writePicture("system/sys_mode_menu_button.grp", 120, 90, 0xFF0000FF);
        startIdle();
    }

    // Collects ids in list order from a half-open range, so a bar without buttons gives an empty
    // list.
    std::vector<uint32_t> menuIds()
    {
        std::vector<uint32_t> ids;
        for (uint32_t i = layer().menuButtonFirst; i < layer().menuButtonLast; ++i)
            ids.push_back(button(i).id);
        return ids;
    }
};

// The built field serves both as the expected return value and as the expected menuBarPresent.
// When it is 0, x and y are not looked at.
struct RegionCase {
    int type;
    int built;
    int x, y;  // negative: counted from the window's right or bottom edge
};

class ModeMenuRegionTest : public ModeMenuTest, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(ModeMenuRegionTest, RegionFollowsTheType)
{
    const RegionCase& c = GetParam();
    startWithMenu(c.type);
    const int w = game->windowWidth, h = game->windowHeight;
    EXPECT_EQ(c.built, game->buildModeMenu(3, 2186));
    EXPECT_EQ((uint32_t)c.built, layer().menuBarPresent);
    if (c.built) {
        EXPECT_EQ(c.x < 0 ? w + c.x : c.x, layer().menuRect[0]);
        EXPECT_EQ(c.y < 0 ? h + c.y : c.y, layer().menuRect[1]);
        EXPECT_EQ(200, layer().menuRect[2]);
        EXPECT_EQ(40, layer().menuRect[3]);
    } else {
        // A type that builds no bar also leaves no buttons behind in the shared list.
        EXPECT_EQ(layer().menuButtonFirst, game->buttonCount);
    }
}

// Type 1 sits at the top left, type 2 at the top right, types 3 and 4 at the bottom left; 0 and 5
// build nothing. In a window 800 wide, -200 stands for x = 600.
INSTANTIATE_TEST_SUITE_P(Types, ModeMenuRegionTest,
                         ::testing::Values(RegionCase{1, 1, 0, 0}, RegionCase{2, 1, -200, 0}, RegionCase{3, 1, 0, -40},
                                           RegionCase{4, 1, 0, -40}, RegionCase{0, 0, 0, 0},
                                           RegionCase{5, 0, 0, 0}));

// Codes 41, 91 and 42 from the script: the characters go, the screen comes
// through the transition asked for, with the bar or without, and the
// pictures named by their fields.
struct ScriptScreenCase {
    uint16_t code;
    const char* fields;
    uint32_t bar;
    // With two fields each name fills two neighbouring places. With three fields each has its own
    // place and the last stays empty.
    const char* names[4];
    bool overlay;  // a full-screen inert button before the choice
};

class ScriptScreenTest : public ModeMenuTest, public ::testing::WithParamInterface<ScriptScreenCase> {};

TEST_P(ScriptScreenTest, TheScriptsChoiceScreensTakeTheirFieldsAndOnlyTheSecondFormLacksTheBar)
{
    const ScriptScreenCase& c = GetParam();
    writeSystemConfig("[MAPMENU]\r\nMODE_MENU_TYPE = 1\r\nMMB_WIDTH = 200\r\nMMB_HEIGHT = 40\r\n"
                      "MMB_SKIP = 1,10,5,0,0,30,30\r\n");
    writePicture("system/sys_mode_menu_base.grp", 200, 40, 0xFF00FF00);
    writePicture("system/sys_mode_menu_button.grp", 120, 90, 0xFF0000FF);
    startGameWith({stopRecord(), Payload().u16(5).u16(1).text(c.fields).record(0x10, c.code),
                   Payload().u16(100).u16(200).u16(120).u16(40).text("target,go").record(0x10, 50), pageRecord()});
    // Both values are set before the second run: the setting lets the record's transition through,
    // and without the availability the choice would add no button and the run would not stop at
    // it.
    game->vars.kind5[SettingTransitions] = 1;
    game->vars.setValue(3, 0, 1);
    run();
    // Gives the opening record a character to remove. The transition is reset afterwards, so that
    // the effect number checked below comes from the second run.
    ASSERT_EQ(1, game->loadSpriteImage("wh", 0, 5, 0, 2, 0, 0, 1));
    game->transition.reset();
    run();
    EXPECT_EQ(3, game->script.frame.index);  // the choice stopped the run
    // The resume index points at the opening record rather than at the choice, so resuming there
    // opens the screen again before its choice is added.
    EXPECT_EQ(1, game->script.frame.resumeIndex);
    EXPECT_EQ(5u, game->transition.effectId);
    EXPECT_EQ(nullptr, game->planes[0].group(5)->sprite(0));
    EXPECT_STREQ("rd", game->planes[0].imageSlots[0][0].name);
    ASSERT_TRUE(layer().isOpen());
    EXPECT_EQ(ScreenChoice, game->screenMode);
    EXPECT_EQ(c.bar, layer().menuBarPresent);
    EXPECT_EQ(c.bar ? 2u : 0u, layer().menuButtonLast - layer().menuButtonFirst);
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(c.names[i], layer().pictureNames[i]) << i;
    const uint32_t first = layer().buttonFirst;
    ASSERT_EQ(first + (c.overlay ? 2u : 1u), game->buttonCount);
    if (c.overlay) {
        EXPECT_EQ(ButtonInert, button(first).type);
    }
    EXPECT_EQ(ChoiceId, button(game->buttonCount - 1).id);
}

INSTANTIATE_TEST_SUITE_P(Codes, ScriptScreenTest,
                         ::testing::Values(ScriptScreenCase{41, "rd,bu", 1, {"rd", "rd", "bu", "bu"}, false},
                                           ScriptScreenCase{91, "rd,bu", 0, {"rd", "rd", "bu", "bu"}, false},
                                           ScriptScreenCase{42, "rd,bu,gr", 1, {"rd", "bu", "gr", ""}, true}));

TEST_F(ModeMenuTest, ButtonsStandTwiceAndSavingButtonsNeedSavingAllowed)
{
    startWithMenu(1);
    game->vars.kind5[SettingSaveAllowed] = 1;
    ASSERT_EQ(1, game->buildModeMenu(3, 2186));
    // The whole set is repeated after itself, not button by button. Without saving allowed, both
    // the save and the quick load button go.
    EXPECT_EQ((std::vector<uint32_t>{0x200101, 0x200301, 0x200203, 0x200101, 0x200301, 0x200203}), menuIds());
    const Button& skip = button(layer().menuButtonFirst);
    EXPECT_EQ(10 + 256, skip.value);
    EXPECT_EQ(2187u, skip.textureSlot);

    game->vars.kind5[SettingSaveAllowed] = 0;
    // Winding the count back to the bar's first button drops the first bar, so the second build
    // starts from the same place.
    game->buttonCount = layer().menuButtonFirst;
    ASSERT_EQ(1, game->buildModeMenu(3, 2186));
    EXPECT_EQ((std::vector<uint32_t>{0x200101, 0x200101}), menuIds());
}

TEST_F(ModeMenuTest, MissingPictureLeavesNoBar)
{
    writeSystemConfig("[MAPMENU]\r\nMODE_MENU_TYPE = 1\r\nMMB_WIDTH = 200\r\nMMB_HEIGHT = 40\r\n"
                      "MMB_SKIP = 1,10,5,0,0,30,30\r\n");
    // Only the base picture is written. The button picture is missing, and that alone is enough
    // for the build to fail without adding anything.
    writePicture("system/sys_mode_menu_base.grp", 200, 40, 0xFF00FF00);
    startIdle();
    const uint32_t count = game->buttonCount;
    EXPECT_EQ(0, game->buildModeMenu(3, 2186));
    EXPECT_EQ(0u, layer().menuBarPresent);
    EXPECT_EQ(count, game->buttonCount);
    EXPECT_EQ(0, game->updateModeMenu(3));
}

TEST_F(ModeMenuTest, BarShowsOnlyWhileThePointerIsOverIt)
{
    startWithMenu(1);
    game->openChoiceScreen(1, "bg", "p1", "p2", "p3", 1);
    ASSERT_EQ(1u, layer().menuBarPresent);
    struct Case {
        int x, y;
        uint32_t shown;
    };
    // The bar is 200 by 40 at the origin and its far edges are exclusive: (199, 39) is on it, x =
    // 200 or y = 40 is not.
    for (const Case& c : {Case{0, 0, 1}, Case{199, 39, 1}, Case{200, 10, 0}, Case{10, 40, 0}}) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        hostHeadlessMouseMove(game->window.window, c.x, c.y);
        MSG msg;
        // The pointer move waits in the message queue; it has to be dispatched before the update
        // can see the new position.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        EXPECT_EQ(1, game->updateModeMenu(3));
        EXPECT_EQ(c.shown, layer().menuShown);
        EXPECT_FLOAT_EQ(c.shown ? 1.0f : 0.0f, layer().menuSprite.current.alpha);
    }
}

}  // namespace
namespace {

// Skip mode starts and the map stays up, waiting for its choice; the choice still closes it.
TEST_F(ModeMenuTest, ABarButtonThatKeepsTheScreenModeLeavesTheMapOpen)
{
    startWithMenu(1);
    game->openChoiceScreen(1, "bg", "p1", "p2", "p3", 1);
    // Opening the screen does not read the availability, so setting it here, just before the
    // choice is added, is early enough.
    game->vars.setValue(3, 0, 1);
    game->addChoice(100, 100, 100, 40, "c,label");
    mouseAt(20, 15);  // MMB_SKIP: the bar shows once the pointer is over it
    step();
    pressAt(20, 15);
    step();
    // Checked before the release: the press alone starts skip mode, and the bar marks the click as
    // used.
    EXPECT_EQ(1u, game->clickConsumed);
    EXPECT_EQ(1u, game->messageWindow.skipMode);
    releaseAt(20, 15);
    step();
    EXPECT_TRUE(layer().isOpen());
    EXPECT_EQ(384, layer().state);
    EXPECT_EQ(ScreenChoice, game->screenMode);

    // Skip mode is cleared so that the second half depends on the click alone. The point (150,
    // 120) lies inside the choice at (100, 100), away from the bar.
    game->messageWindow.skipMode = 0;
    pressAt(150, 120);
    step();
    releaseAt(150, 120);
    step();
    EXPECT_FALSE(layer().isOpen());
    EXPECT_EQ(1u, game->script.runRequest);
}

}  // namespace
