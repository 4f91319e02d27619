/*
 * Checks the settings screen from its name tables and part records up to clicks in a running game.
 * startSettings writes pictures and a configuration, openSettingsScreen builds a page's buttons
 * into the range of layer 9, and settle steps until the screen stands. Clicks then pass through
 * the button dispatcher, and the tests read the outcome from the buttons, the settings bytes in
 * vars.kind5, the sound channels and the layer state. Buttons that were in the list before the
 * screen opened stay below the layer's range, and closing must bring the count back to them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "game/screens/settings_layout.h"
#include "host/backend/headless.h"
#include "host/dsound/dsound_test_controls.h"
#include "tests/support/choice_fixture.h"
#include "tests/support/mixed_sound.h"
#include "tests/support/sound_files.h"

namespace {

constexpr int Layer = 9;
// Ids by which buttonsOf and pressedOf pick out the buttons of one part; the buttons of a part
// share their id and differ in their value.
constexpr uint32_t TextSpeedId = 0x700201;
constexpr uint32_t GraphicId = 0x700002;
constexpr uint32_t VolumeId = 0x700502;
constexpr uint32_t CheckId = 0x700504;
constexpr uint32_t PageId = 0x2002FC;
constexpr uint32_t GameId = 0x2002FD;
constexpr uint32_t SkipId = 0x700401;
constexpr uint32_t ScreenFormId = 0x700001;

TEST(SettingsLayoutTest, NamesAreFoundWithoutRegardToCase)
{
    struct Case {
        const char* name;
        uint16_t part;
        uint16_t switchType;
    };
    // "S_SOUND_" is the beginning of longer names and still finds nothing, so a name has to match
    // in full. The two lookups are separate: a part name is no switch type, and the reverse.
    const Case cases[] = {
        {"S_SCREEN", 0, SettingsNone},
        {"s_sound_hse02", 15, SettingsNone},
        {"S_SOUND_HSE", 16, SettingsNone},
        {"S_END", 26, SettingsNone},
        {"S_SOUND_", SettingsNone, SettingsNone},
        {"sw_slide", SettingsNone, 3},
        {"SW_GROUP", SettingsNone, 0},
        {"", SettingsNone, SettingsNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.part, findPartKind(c.name));
        EXPECT_EQ(c.switchType, findSwitchType(c.name));
    }
    // The number found is an index into the matching table; part 15 and switch type 3 from the
    // cases above are looked up here.
    EXPECT_EQ(0x700503u, SettingsPartTable[15].buttonId);
    EXPECT_EQ(173, SettingsPartTable[15].settingsByte);
    EXPECT_EQ(0x221, SwitchTypeTable[3].buttonType);
}

TEST(SettingsLayoutTest, GridCellsAddColumnAndRowSteps)
{
    SettingsPartRecord record;
    // The blanks around the names are dropped. After the position, source and size come count,
    // columns and rows, then four column steps and four row steps, each in the order x, y, source
    // x, source y.
    ASSERT_EQ(1, record.parse("2, S_SOUND , SW_PUSH ,100,50,10,20,30,40,6,3,2,35,1,30,0,-5,45,0,40"));
    EXPECT_EQ(2, record.picture);
    EXPECT_STREQ("S_SOUND", record.kindName);
    EXPECT_STREQ("SW_PUSH", record.switchName);
    EXPECT_EQ(6, record.count);
    EXPECT_EQ(3, record.columns);
    EXPECT_EQ(2, record.rows);
    int32_t x = 0, y = 0, sourceX = 0, sourceY = 0;
    // Row 1, column 2 takes the row steps once and the column steps twice: x = 100 - 5 + 70 = 165,
    // y = 50 + 45 + 2 = 97, source 70 and 60.
    record.gridCell(1, 2, &x, &y, &sourceX, &sourceY);
    EXPECT_EQ(100 - 5 + 2 * 35, x);
    EXPECT_EQ(50 + 45 + 2 * 1, y);
    EXPECT_EQ(10 + 2 * 30, sourceX);
    EXPECT_EQ(20 + 40, sourceY);
    // Missing fields stay 0.
    ASSERT_EQ(1, record.parse("1,S_GAME,,7"));
    // The empty switch field still counts as a field, so 7 lands in x. The record is used a second
    // time, so parse must also clear the row step of 40 left from the first text.
    EXPECT_EQ(7, record.x);
    EXPECT_EQ(0, record.rowStep[3]);
}

class SettingsScreenTest : public ChoiceFixture {
protected:
    // Page 1: text speed (5 at y 10), graphic (3 at y 50), two volume
    // sliders (travel 200 in x) at y 100 and 140, three test-sound buttons
    // from a count of 1, a gap, then a part that must not appear. Page 2: a
    // skip row. On every page: two page tabs and the back-to-game button.
    void startSettings(const std::string& extra = "")
    {
        // The configuration below refers to these pictures by number.
        for (const char* name : {"sys_system_base_01", "sys_system_base_02", "sys_system_button_01",
                                 "sys_system_button_02", "sys_system_button_03"})
            writePicture(std::string("system/") + name + ".grp", 64, 64, 0xFF808080);
        // Part keys are made of a two-digit page and a two-digit number, with 99 standing for the
        // parts shown on each page. Numbers are read upwards until one is absent, so without a
        // 0105 the part 0106 is left out. The extra text comes last and thus continues the
        // [SYSTEM] section unless it opens another.
        startGameWithChoices({pageRecord()},
                             "[SYSTEM]\r\nSYSTEM_PAGE_MAX=2\r\n"
                             "SYSTEM_PARTS_0101=0,S_TEXTSPEED,,10,10,0,0,20,20,5,5,1,30,0,20,0,0,0,0,0\r\n"
                             "SYSTEM_PARTS_0102=0,S_GRAPHIC,,10,50,0,0,20,20,3,3,1,30,0,20,0,0,0,0,0\r\n"
                             "SYSTEM_PARTS_0103=0,S_SOUND_VOLUME,,10,100,0,0,10,10,2,2,1,0,40,0,0,0,0,200,0\r\n"
                             "SYSTEM_PARTS_0104=0,S_SOUND_CHECK,,300,10,0,0,20,20,1,3,1,30,0,0,0,0,0,0,0\r\n"
                             "SYSTEM_PARTS_0106=0,S_END,,300,300,0,0,20,20,1,1,1,0,0,0,0,0,0,0,0\r\n"
                             "SYSTEM_PARTS_0201=1,S_SKIP,,10,300,0,0,20,20,2,2,1,30,0,0,0,0,0,0,0\r\n"
                             "SYSTEM_PARTS_9901=0,S_PAGE,,600,500,0,0,40,20,2,2,1,50,0,0,0,0,0,0,0\r\n"
                             "SYSTEM_PARTS_9902=0,S_GAME,,700,550,0,0,40,20,1,1,1,0,0,0,0,0,0,0,0\r\n" +
                                 extra);
        // The mode the screen has to return to when it closes.
        game->screenMode = ScreenMessage;
        before = game->buttonCount;
    }

    ScreenLayer& layer() { return game->layers[Layer]; }

    // The page's buttons of one id, in list order.
    std::vector<Button*> buttonsOf(uint32_t id)
    {
        // The pointers lead into the game's button list. Building another page reuses the same
        // places, so they have to be fetched again afterwards.
        std::vector<Button*> found;
        for (uint32_t i = layer().buttonFirst; i < layer().buttonLast; ++i) {
            if (game->buttons[i].id == id)
                found.push_back(&game->buttons[i]);
        }
        return found;
    }

    std::vector<int> pressedOf(uint32_t id)
    {
        // A button counts as pressed only when it is both selected and drawn in its pressed state,
        // so a mismatch between the two shows up as 0.
        std::vector<int> pressed;
        for (Button* button : buttonsOf(id))
            pressed.push_back(button->selected && button->state == ButtonPressed);
        return pressed;
    }

    // A click on the settings screen once it stands, one dispatcher pass for
    // the press and one for the release.
    void clickAt(int x, int y)
    {
        // No step is called after the release, so a test can read the state a click asked for,
        // such as 16 for a page tab, before the next step acts on it.
        pressAt(x, y);
        game->dispatchButtonAction();
        releaseAt(x, y);
        game->dispatchButtonAction();
    }

    void settle()
    {
        // Twenty steps are more than the fade needs; the opening test finds state 258 and full
        // alpha afterwards.
        for (int i = 0; i < 20; ++i)
            step();
    }

    uint32_t before = 0;
};

TEST_F(SettingsScreenTest, OpensOnItsFirstPageWithTheCurrentSettingsPressed)
{
    startSettings();
    // Text speed is kept in byte 20 and the graphic choice in byte 10. A value without a button
    // leaves its whole row unpressed and is not clamped to the last one.
    game->vars.kind5[20] = 2;
    game->vars.kind5[10] = 5;  // beyond the part's three buttons
    layer().page = 1;          // the page shown last time
    ASSERT_EQ(1, game->openSettingsScreen(0));
    EXPECT_EQ(ScreenSettings, game->screenMode);
    EXPECT_EQ(Layer, game->activeLayer);
    // The screen is built at once but starts transparent in state 80; it reaches 258 when the fade
    // is done.
    EXPECT_EQ(80, layer().state);
    EXPECT_EQ(0, layer().page);
    EXPECT_EQ(2, layer().pageCount);
    EXPECT_EQ(1u, layer().messageWindowOnClose);
    EXPECT_EQ(0.0f, layer().mainSprite.current.alpha);

    EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0}), pressedOf(TextSpeedId));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), pressedOf(GraphicId));
    // The test sounds follow the columns, not the count.
    ASSERT_EQ(3u, buttonsOf(CheckId).size());
    EXPECT_EQ(0x3F2, buttonsOf(CheckId)[2]->value);
    EXPECT_EQ('\0', buttonsOf(CheckId)[0]->clickSound[0]);
    // The part after the gap is not read; the common parts come last.
    EXPECT_TRUE(buttonsOf(0x2002FF).empty());
    EXPECT_EQ((std::vector<int>{1, 0}), pressedOf(PageId));
    // Common parts follow the page's own, in the order of their numbers, so the single button of
    // 9902 ends the list.
    EXPECT_EQ(GameId, game->buttons[layer().buttonLast - 1].id);
    EXPECT_EQ(40, buttonsOf(PageId)[1]->stripRect[0]);  // each tab's look one width further
    EXPECT_EQ(0x211, buttonsOf(TextSpeedId)[0]->type);
    EXPECT_EQ(Layer, buttonsOf(TextSpeedId)[0]->action);
    EXPECT_EQ(&layer().mainSprite, buttonsOf(TextSpeedId)[0]->parent);
    // The slot follows the record's picture number: picture 0 gives 2138, and the skip row with
    // picture 1 gives 2139.
    EXPECT_EQ(2138u, buttonsOf(TextSpeedId)[0]->textureSlot);

    settle();
    EXPECT_EQ(258, layer().state);
    EXPECT_EQ(1.0f, layer().mainSprite.current.alpha);
}

TEST_F(SettingsScreenTest, ChoiceButtonsWriteTheirSettingsByte)
{
    startSettings();
    game->vars.kind5[20] = 0;
    game->openSettingsScreen(0);
    settle();
    // Button 3 starts at 10 + 3 * 30 = 100 and is 20 wide, so x = 105 hits it. The choice must
    // reach the settings byte, the message window and the pressed look alike.
    clickAt(10 + 3 * 30 + 5, 15);  // text speed 3
    EXPECT_EQ(3, game->vars.kind5[20]);
    EXPECT_EQ(3, game->messageWindow.textSpeed);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 0}), pressedOf(TextSpeedId));
    clickAt(10 + 30 + 5, 55);  // graphic 1
    EXPECT_EQ(1, game->vars.kind5[10]);
    EXPECT_EQ(3, game->vars.kind5[20]);
}

TEST_F(SettingsScreenTest, OptionBytesFollowTheirIds)
{
    struct Case {
        uint32_t id;
        uint16_t value;
        int option;
        int settingsByte;
        uint8_t expected;
    };
    // Where an id covers several bytes, the low byte of the value picks one: 0x402 gives 110 + 2 =
    // 112 and 0x304 gives 170 + 4 = 174. In the last case option 7 is cut to 4.
    const Case cases[] = {
        {0x700004, 1, 1, 12, 1},   {0x700101, 1, 3, 60, 3},  {0x700403, 1, 1, 42, 1},
        {0x700506, 1, 1, 164, 1},  {0x10000001, 1, 1, 200, 1}, {0x700601, 0x402, 2, 112, 2},
        {0x700503, 0x304, 0, 174, 0}, {0x700301, 1, 7, 30, 4},  // speeds stay within the window's tables
    };
    startSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settingsByte);
        // A filler that none of the cases expects, so a byte that was never written cannot pass.
        game->vars.kind5[c.settingsByte] = 0x55;
        Button button;
        button.id = c.id;
        button.value = c.value;
        EXPECT_EQ(1, game->applySettingsAction(button, c.option, 0, 0.0f));
        EXPECT_EQ(c.expected, game->vars.kind5[c.settingsByte]);
    }
    Button other;
    // An id that belongs to no setting is reported with 0, which tells the caller that nothing was
    // handled.
    other.id = 0x123456;
    EXPECT_EQ(0, game->applySettingsAction(other, 0, 0, 0.0f));
}

TEST_F(SettingsScreenTest, WildRecordsStayWithinTheButtonList)
{
    startSettings();
    // Records from the data may ask for anything: the list stays bounded.
    for (const char* part : {"0,S_SOUND,,0,0,0,0,1,1,5,0,2000000000,0,0,0,0,0,0,0,0",
                             "0,S_E_SPOT,,0,0,0,0,1,1,100000,1000,1000,0,0,0,0,0,0,0,0",
                             "0,S_SOUND_VOLUME,,2147483647,0,0,0,1,1,9,9,1,0,0,0,0,2147483647,0,0",
                             "5,S_GRAPHIC,,0,0,0,0,1,1,3,3,1,0,0,0,0,0,0,0,0"}) {
        SCOPED_TRACE(part);
        // Each record starts from the same count, so the check after the loop concerns the last
        // one alone. The others try zero columns, huge rows and counts, and coordinates at the top
        // of the 32-bit range. The call returns 1 even when the list cannot take all buttons asked
        // for.
        game->buttonCount = before;
        EXPECT_EQ(1u, game->addSettingsPart(1, part));
        EXPECT_LE(game->buttonCount, (uint32_t)GameSystem::ButtonListSize);
    }
    EXPECT_EQ(before, game->buttonCount);  // the last one names no button picture
}

TEST_F(SettingsScreenTest, VolumeKnobsStandAtTheirPercentAndDragsSetIt)
{
    startSettings();
    // Set before opening, because the knobs are placed from the channel volumes when the page is
    // built.
    game->channels[ChannelMusic].setVolumePercent(50);
    game->channels[ChannelVoice].setVolumePercent(0);
    game->openSettingsScreen(0);
    settle();
    std::vector<Button*> knobs = buttonsOf(VolumeId);
    ASSERT_EQ(2u, knobs.size());
    // The travel is 200 from x = 10, so 50 percent stands at 10 + 100 = 110 and 0 percent at 10.
    EXPECT_EQ(10.0f + 100.0f, knobs[0]->sprite.current.x);
    EXPECT_EQ(10.0f, knobs[1]->sprite.current.x);
    EXPECT_EQ(140.0f, knobs[1]->sprite.current.y);
    EXPECT_EQ(0x221, knobs[0]->type);

    // A click without a drag changes nothing.
    clickAt(112, 102);
    EXPECT_EQ(50u, game->channels[ChannelMusic].volumePercent());

    // Grab the voice knob and pull it a quarter of the way.
    pressAt(12, 142);
    game->dispatchButtonAction();
    // The knob follows at once; the value is read where it stood, a pass later.
    for (int pass = 0; pass < 2; ++pass) {
        mouseAt(62, 142);
        game->dispatchButtonAction();
    }
    releaseAt(62, 142);
    // The knob was grabbed 2 pixels inside its left edge and keeps that distance: 62 - 2 = 60. The
    // share of the travel is (60 - 10) / 200 = 25 percent, which goes to the byte and to the
    // channel.
    EXPECT_EQ(60.0f, knobs[1]->sprite.current.x);
    EXPECT_EQ(25, game->vars.kind5[156]);
    EXPECT_EQ(25u, game->channels[ChannelVoice].volumePercent());
    EXPECT_EQ(50u, game->channels[ChannelMusic].volumePercent());
}

TEST_F(SettingsScreenTest, SoundGroupSwitchesSetBothChannelsOfTheGroup)
{
    startSettings();
    Button button;
    button.id = 0x700501;
    // The low byte selects group 2, whose state is byte 150 + 2 = 152. The group covers channel 2
    // and the system channel, so one switch has to set both, and channel 3 must stay on.
    button.value = 0x102;
    ASSERT_EQ(1, game->applySettingsAction(button, 0, 0, 0.0f));
    EXPECT_EQ(0, game->vars.kind5[152]);
    EXPECT_EQ(0u, game->channels[2].enabled);
    EXPECT_EQ(0u, game->channels[ChannelSystem].enabled);
    EXPECT_NE(0u, game->channels[3].enabled);
    ASSERT_EQ(1, game->applySettingsAction(button, 1, 0, 0.0f));
    EXPECT_EQ(1, game->vars.kind5[152]);
    EXPECT_NE(0u, game->channels[ChannelSystem].enabled);
    // Groups past the four are ignored.
    button.value = 0x104;
    // Group index 4 would lead to byte 154. The 9 placed there shows that the byte is left alone.
    game->vars.kind5[154] = 9;
    game->applySettingsAction(button, 0, 0, 0.0f);
    EXPECT_EQ(9, game->vars.kind5[154]);
}

TEST_F(SettingsScreenTest, SoundSwitchRowsShowTheChannelRecords)
{
    startSettings("SYSTEM_PARTS_9903=0,S_SOUND,,400,100,0,0,20,20,5,2,3,30,0,0,0,0,30,0,0\r\n");
    // Channel 0 is on, so its row reads 0, 1; channel 1 is off and reads 1, 0. Channel 2 has a row
    // of one button, which is pressed while the channel is on. The fifth button carries 0x102
    // because it stands in row 2.
    game->channels[0].enabled = 1;
    game->channels[1].enabled = 0;
    game->channels[2].enabled = 1;
    game->openSettingsScreen(0);
    // Rows of two, two and one: on presses the last, off and a row of one the first.
    EXPECT_EQ((std::vector<int>{0, 1, 1, 0, 1}), pressedOf(0x700501));
    EXPECT_EQ(0x102, buttonsOf(0x700501)[4]->value);
}

TEST_F(SettingsScreenTest, PageTabsRebuildAndAMissingPageKeepsTheLastOne)
{
    startSettings();
    game->openSettingsScreen(0);
    settle();
    const uint32_t firstPageEnd = layer().buttonLast;
    clickAt(650 + 5, 505);  // the second tab
    // The click only asks for the new page; the buttons are replaced in the following step, and
    // this time without a fade.
    EXPECT_EQ(16, layer().state);
    step();
    EXPECT_EQ(258, layer().state);
    EXPECT_EQ(1, layer().page);
    EXPECT_EQ(2u, buttonsOf(SkipId).size());
    EXPECT_TRUE(buttonsOf(TextSpeedId).empty());
    EXPECT_EQ(2139u, buttonsOf(SkipId)[0]->textureSlot);
    EXPECT_EQ((std::vector<int>{0, 1}), pressedOf(PageId));
    // The new page starts at the same index as the old one and does not pile up behind it. It has
    // 2 + 2 + 1 = 5 buttons where the first had 16, so the end moves down.
    EXPECT_EQ(before, layer().buttonFirst);
    EXPECT_LT(layer().buttonLast, firstPageEnd);

    const uint32_t secondPageEnd = layer().buttonLast;
    // Pages count from 0, so with SYSTEM_PAGE_MAX=2 the index 2 is beyond the last. The call has
    // to fail before it drops any button, or the player would face an empty screen.
    EXPECT_EQ(0, game->buildSettingsPage(2));
    EXPECT_EQ(secondPageEnd, layer().buttonLast);
    EXPECT_EQ(2u, buttonsOf(SkipId).size());
}

TEST_F(SettingsScreenTest, TheBackToGameButtonClosesAtOnceAndLetsTheScriptRun)
{
    startSettings();
    // The argument 1 is what makes closing ask for a script run; opened with 0, the screen leaves
    // runRequest at 0.
    game->openSettingsScreen(1);
    settle();
    clickAt(705, 555);
    // In state 0xF000 the next step closes the layer, with no fade in between.
    ASSERT_EQ(0xF000, layer().state);
    step();
    EXPECT_FALSE(layer().isOpen());
    EXPECT_EQ(ScreenMessage, game->screenMode);
    EXPECT_EQ(before, game->buttonCount);
    EXPECT_EQ(1u, game->script.runRequest);
}

TEST_F(SettingsScreenTest, AFullScreenTheDesktopCannotShowLeavesTheWindowOptionPressed)
{
    // The screen form at y 200, then the part after the gap is read too.
    startSettings("SYSTEM_PARTS_0105=0,S_SCREEN,,10,200,0,0,20,20,2,2,1,30,0,0,0,0,0,0,0\r\n");
    // The only mode on offer is too small for the game, so switching to full screen has to fail.
    const HostDisplayMode modes[] = {{640, 480, 32, 60}};
    hostHeadlessSetDisplayModes(modes, 1);
    game->openSettingsScreen(0);
    settle();
    ASSERT_EQ((std::vector<int>{1, 0}), pressedOf(ScreenFormId));
    const int boxes = hostHeadlessBoxCount();
    // The error box opens during the click, so its answer is queued first.
    hostHeadlessQueueBoxAnswer(IDOK);
    clickAt(10 + 30 + 5, 205);
    ASSERT_EQ(boxes + 1, hostHeadlessBoxCount());
    EXPECT_STREQ("Display Change Error!!", hostHeadlessBox(boxes)->caption);
    // The failed switch has to be undone everywhere: in the settings byte, in the window and in
    // the pressed buttons.
    EXPECT_EQ(0, game->vars.kind5[0]);
    EXPECT_EQ(0u, game->window.fullScreen);
    EXPECT_EQ((std::vector<int>{1, 0}), pressedOf(ScreenFormId));
    // More steps follow to show that the pressed look stays corrected and does not turn back with
    // a later frame.
    settle();
    EXPECT_EQ((std::vector<int>{1, 0}), pressedOf(ScreenFormId));

    // A desktop that can show it: the full-screen option is pressed.
    const HostDisplayMode sized[] = {{800, 600, 32, 60}};
    hostHeadlessSetDisplayModes(sized, 1);
    clickAt(10 + 30 + 5, 205);
    // The box count is the same as after the failure, so the second attempt raised no error.
    EXPECT_EQ(boxes + 1, hostHeadlessBoxCount());
    EXPECT_EQ(1, game->vars.kind5[0]);
    EXPECT_EQ((std::vector<int>{0, 1}), pressedOf(ScreenFormId));
}

TEST_F(SettingsScreenTest, ARightClickFadesOutThenCloses)
{
    startSettings();
    game->openSettingsScreen(0);
    settle();
    hostHeadlessMouseButton(game->window.window, VK_RBUTTON, 1, 5, 5);
    mouseAt(5, 5);
    step();
    hostHeadlessMouseButton(game->window.window, VK_RBUTTON, 0, 5, 5);
    mouseAt(5, 5);
    // The release requests state 4096, and the next step turns it into the fade-out state 4112.
    // cancelState holds 0xF000, the closing state that the back-to-game button enters directly, so
    // the layer closes once the fade is over.
    EXPECT_EQ(4096, layer().state);
    step();
    EXPECT_EQ(4112, layer().state);
    EXPECT_EQ(0xF000, layer().cancelState);
    step();
    // During the fade the layer remains open and its buttons stay in the list; they go when it
    // closes.
    EXPECT_TRUE(layer().isOpen());
    EXPECT_LT(layer().mainSprite.current.alpha, 1.0f);
    settle();
    EXPECT_FALSE(layer().isOpen());
    EXPECT_EQ(ScreenMessage, game->screenMode);
    EXPECT_EQ(before, game->buttonCount);
    EXPECT_EQ(0u, game->script.runRequest);
}

TEST_F(SettingsScreenTest, EffectCategoryAndSpotRowsShowTheirBytes)
{
    struct Case {
        const char* name;
        std::string part;
        uint32_t id;
        uint16_t type;
        std::vector<int> pressed;
        uint16_t fourthValue;  // row 1, column 0
    };
    // Grids of two rows of three; bytes 170.. = 2, 0, 1 and 0, bytes 110.. = 1, 5.
    const Case cases[] = {
        {"radio rows", "S_SOUND_HSE,SW_GROUP", 0x700503, 0x211, {0, 0, 1, 1, 0, 0}, 0x301},
        {"one switch per byte", "S_SOUND_HSE,SW_PUSH", 0x700503, 0x202, {1, 0, 1, 0, 0, 0}, 0x303},
        {"unknown switch type", "S_SOUND_HSE,SW_NONE", 0x700503, 0x202, {1, 0, 1, 0, 0, 0}, 0x303},
        {"spot rows", "S_E_SPOT,", 0x700601, 0x211, {0, 1, 0, 0, 0, 0}, 0x401},
    };
    startSettings();
    const uint8_t bytes[] = {2, 0, 1, 0, 0, 0};
    std::copy(std::begin(bytes), std::end(bytes), game->vars.kind5 + 170);
    game->vars.kind5[110] = 1;
    game->vars.kind5[111] = 5;
    game->openSettingsScreen(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Going back to the layer's first button lets each case replace the one before, so old
        // buttons with the same id are not counted.
        game->buttonCount = layer().buttonFirst;
        game->addSettingsPart(3, ("0," + c.part + ",400,100,0,0,20,20,6,3,2,30,0,0,0,0,30,0,0").c_str());
        // buttonsOf reads up to buttonLast, so the end has to be moved to take in the part just
        // added.
        layer().buttonLast = game->buttonCount;
        EXPECT_EQ(c.pressed, pressedOf(c.id));
        ASSERT_EQ(6u, buttonsOf(c.id).size());
        EXPECT_EQ(c.type, buttonsOf(c.id)[0]->type);
        EXPECT_EQ(c.fourthValue, buttonsOf(c.id)[3]->value);
    }
}

TEST_F(SettingsScreenTest, EachCategorySwitchOfARowSilencesItsOwnCategory)
{
    // Three switches in one row for the categories of bytes 170, 171 and 172;
    // a sound of category 171 plays.
    hostDsoundTestReset();
    folder.write("se/SEH_F01.wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 44100)));
    startSettings("SYS_DEF_SOUND_VOLUME=100,100,100,100\r\n"
                  "SYSTEM_PARTS_9903=0,S_SOUND_HSE,SW_PUSH,400,100,0,0,20,20,3,3,1,30,0,0,0,0,0,0,0\r\n");
    game->vars.kind5[170] = game->vars.kind5[171] = game->vars.kind5[172] = 1;
    // The sound loops, so silence measured later comes from the switch and not from the end of the
    // file.
    ASSERT_EQ(1, game->playEffect(3, "SEH_F01", 0, 100, KindLoop, 0));
    // The loudest sample of the next 20 ms of the mix.
    auto loudness = [] { return loudestMixedSample(882); };
    // Makes sure the sound can be heard at all; otherwise the final check for silence would prove
    // nothing.
    ASSERT_GT(loudness(), 1000);
    game->openSettingsScreen(0);
    settle();
    ASSERT_EQ((std::vector<int>{1, 1, 1}), pressedOf(0x700503));

    // The switches stand 30 apart, at 400 and 430, so 405 and 435 hit the first and the second.
    clickAt(405, 105);  // the first switch: another category
    EXPECT_EQ(0, game->vars.kind5[170]);
    EXPECT_GT(loudness(), 1000);
    clickAt(435, 105);  // the second: the playing sound's category
    EXPECT_EQ(0, game->vars.kind5[171]);
    // The neighbour on the other side must keep its value too, which shows that a click writes one
    // byte and not the row.
    EXPECT_EQ(1, game->vars.kind5[172]);
    EXPECT_EQ(0, loudness());
    game->sound.shutdown();
    hostDsoundTestReset();
}

TEST_F(SettingsScreenTest, CharacterVoiceSwitchesAndSlidersFollowTheVoiceTable)
{
    startSettings("SYSTEM_PARTS_9903=0,S_CHARASET,,100,200,0,0,20,20,2,1,2,0,0,0,0,0,50,0,0\r\n"
                  "[CHARACTER]\r\nCHR_MAX=2\r\nCHR_PARAM_01=A,va_,40\r\nCHR_PARAM_02=B,vb_,100\r\n"
                  "PLAY_SWITCH=1,1,1,5,0,0,0,16,16,20,0,16,0,0,0,0,0\r\n"
                  "PLAY_VOLUME=1,2,0,60,0,0,0,8,8,100,0\r\n");
    // The table has one entry more than the two characters configured; entries 0 and 1 are
    // characters A and B.
    ASSERT_EQ(3u, game->voices.total);
    game->voices.entries[1].enabled = 0;
    game->openSettingsScreen(0);
    settle();
    const std::vector<Button*> switches = buttonsOf(0x701001);
    ASSERT_EQ(4u, switches.size());
    // Each character has an off and an on switch, in that order. A is enabled and reads 0, 1; B
    // was disabled above and reads 1, 0.
    EXPECT_EQ((std::vector<int>{0, 1, 1, 0}), pressedOf(0x701001));
    // Positions add the character's place to the offsets of PLAY_SWITCH: 100 + 5 + 20 = 125 for
    // the second switch. Character B stands one row step of 50 lower, at 200 + 50.
    EXPECT_EQ(125.0f, switches[1]->sprite.current.x);
    EXPECT_EQ(250.0f, switches[3]->sprite.current.y);
    EXPECT_EQ(0x601, switches[2]->value);
    EXPECT_EQ(2139u, switches[0]->textureSlot);
    const std::vector<Button*> knobs = buttonsOf(0x701002);
    ASSERT_EQ(2u, knobs.size());
    // The slider starts at 100 + 60 = 160 and travels 100, so the 40 percent of character A put
    // its knob at 200.
    EXPECT_EQ(160.0f + 40.0f, knobs[0]->sprite.current.x);
    EXPECT_EQ(2140u, knobs[0]->textureSlot);
    EXPECT_EQ(0x221, knobs[1]->type);

    clickAt(106, 206);  // character A off
    EXPECT_EQ(0u, game->voices.entries[0].enabled);
    clickAt(126, 256);  // character B on
    EXPECT_NE(0u, game->voices.entries[1].enabled);
}

TEST_F(SettingsScreenTest, TheScriptCommandAndTheSystemButtonOpenTheScreen)
{
    startSettings();
    ScriptRecord record{};
    record.group = 0x40;
    record.code = 22;
    // The command returns 0 although the screen has opened, so the mode is checked separately.
    EXPECT_EQ(0, game->execSystemCommand(record));
    EXPECT_EQ(ScreenSettings, game->screenMode);
    // Opened by a script, the screen must let the script run again on closing and leaves the
    // message window alone; opened by the button, it asks for no script run.
    EXPECT_EQ(1u, layer().runOnClose);
    EXPECT_EQ(0u, layer().messageWindowOnClose);
    game->closeLayer(Layer);

    // The system button added next takes this index and stays in the list, so the screen's own
    // buttons begin one place after it.
    const uint32_t index = game->buttonCount;
    game->resetCurrentButton();
    game->setCurrentButton(0, 580, 0, 0, 20, 20, ButtonPush, 0, HitRect, 0, 0, 0x200304, 1, nullptr, 1);
    game->messageWindow.windowVisible = 1;
    clickAt(5, 585);
    EXPECT_EQ(ScreenSettings, game->screenMode);
    EXPECT_EQ(0u, layer().runOnClose);
    EXPECT_EQ(index + 1, layer().buttonFirst);
    EXPECT_EQ(-1, game->modalButtonFirst);
}

}  // namespace
