// The text log screens on layer 6: the list with its scroll buttons, slider
// and voice buttons, the replay in the message window, and their way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/backend/headless.h"
#include "host/d3d9/d3d9_test_controls.h"
#include "host/dsound/dsound_test_controls.h"
#include "tests/support/choice_fixture.h"
#include "tests/support/sound_files.h"

namespace {

// Layer 6 holds both styles of the log, list and replay, so the helpers below drive and read just
// this layer. The three ids are how the tests find a kind of button, since the index of a button
// depends on what was built before it.
constexpr int LogLayer = 6;
constexpr uint32_t SliderId = 0x300201;
constexpr uint32_t VoiceId = 0x300301;
constexpr uint32_t ScrollId = 0x300101;

// Entries 50 + 60 k down; voice buttons 600 to the right; the knob travels
// 320 down from (744, 80); the scroll buttons at (740, 40) and (740, 440).
const std::string ListLayout = "[BACKLOG]\r\nBACKLOG_MAX=8\r\nBACKLOG_FONT_SIZE=16\r\nBACKLOG_NEXT_LINE=20\r\n"
                               "BACKLOG_POS_X=50\r\nBACKLOG_POS_Y=40\r\nBACKLOG_NEXT_Y=60\r\n"
                               "BACKLOG_VOICE=600,0,0,40,24,24\r\nBACKLOG_SCROLL=740,40,0,0,24,24,0,400\r\n"
                               "BACKLOG_SLIDE=744,80,0,100,16,16,0,320\r\n";
// The replay puts its voice button on the message window: the 600 here comes back as the x offset
// from the window in the replay test.
const std::string WindowVoiceKey = "[MESSAGEWINDOW]\r\nTWB_VOICE=1,0,600,10,0,0,30,20\r\n";

// Runs the log without the game's own loop: input goes in as window messages, and each call of
// pass advances layer 6 by one frame. A test calls startWithLayout first, because there is no game
// to work on before it.
class BacklogScreenTest : public ChoiceFixture {
protected:
    void SetUp() override
    {
        ChoiceFixture::SetUp();
        hostDsoundTestReset();
        // The voice has to exist under the name that addPages writes into voiced pages, or a click
        // on a voice button would have no file to play.
        folder.write("voice/ka_001.wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 200)));
        writePicture("system/sys_backlog_base.grp", 16, 16, 0xFF102030);
        writePicture("system/sys_backlog_button.grp", 64, 64, 0xFF405060);
    }
    void TearDown() override
    {
        // The game is missing when a test ends before starting it. Where it exists, its sound is
        // shut down before the sound test state is reset beneath it.
        if (game)
            game->sound.shutdown();
        ChoiceFixture::TearDown();
        hostDsoundTestReset();
    }

    void startWithLayout(const std::string& lines = ListLayout + WindowVoiceKey)
    {
        // Screen mode and active layer are set by hand after the start, so that a test can tell
        // that closing the log restores exactly ScreenMessage and layer 1.
        startGameWithChoices({labelRecord("top"), pageRecord()}, lines);
        game->screenMode = ScreenMessage;
        game->activeLayer = 1;
    }

    // Pages "page 0" .. ; those that `voiced` picks speak "ka_001".
    void addPages(int count, bool (*voiced)(int))
    {
        // The number in the text identifies a page after the log has dropped old entries or
        // reordered its slots; the voiced callback gets the same number, counted from 0 and not
        // from the top row.
        for (int i = 0; i < count; ++i) {
            BacklogEntry page;
            std::snprintf(page.lines[0], sizeof page.lines[0], "page %d", i);
            std::snprintf(page.speaker, sizeof page.speaker, "who");
            if (voiced(i))
                std::snprintf(page.voice, sizeof page.voice, "ka_001");
            game->addBacklogEntry(page, 1);
        }
    }

    int countButtons(uint32_t id, uint32_t from) const
    {
        // Counting starts at an index the caller took earlier, so buttons that existed before the
        // log opened, or that stand before the page's own, don't enter the result.
        int n = 0;
        for (uint32_t i = from; i < game->buttonCount; ++i)
            n += game->buttons[i].id == id;
        return n;
    }

    // One turn of the wheel (+1 away from the player) seen by the next layer pass.
    void wheel(int steps)
    {
        // The turn passes through the window procedure first and is then published by updateMouse.
        // Without that last call the next pass would not see it.
        hostHeadlessMouseWheel(game->window.window, steps, 10, 10);
        pressNothing();
        game->input.updateMouse();
    }
    void rightClick()
    {
        // Sends just the press, without a release. The tests need no release, as the log starts to
        // leave on the press.
        hostHeadlessMouseButton(game->window.window, VK_RBUTTON, 1, 10, 10);
        pressNothing();
    }
    void pressNothing()
    {
        // Empties the message queue before polling, so that input queued by the caller has reached
        // the window when poll takes its picture of the state.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        game->input.poll(1);
    }
    void pass()
    {
        // Time moves by a fixed 33 per pass, which keeps fades the same length on any machine: the
        // 40 passes that passUntil allows by default cover 1320 units of frame time.
        game->frameTime += 33;
        game->updateLayer(LogLayer, 0, game->frameTime);
        // The turn lasts one frame.
        game->input.updateMouse();
    }
    void passUntil(uint16_t state, int frames = 40)
    {
        // Runs no pass at all when the layer is in the wanted state already. The bound on frames
        // turns a state that never comes into a failure instead of an endless loop.
        for (int i = 0; i < frames && game->layers[LogLayer].state != state; ++i)
            pass();
        // A fatal assertion in a helper returns from the helper alone; the calling test still runs
        // on after a failure here.
        ASSERT_EQ(game->layers[LogLayer].state, state);
    }

    // Picks the odd numbers, so five pages give two voices (1 and 3), while any eight pages in a
    // row give four.
    static bool everyOther(int i) { return i % 2 == 1; }
    static bool none(int) { return false; }
    // Fits a log of three pages, where number 2 is the last one added.
    static bool newestOnly(int i) { return i == 2; }
};

TEST_F(BacklogScreenTest, ListOpensOnItsNewestPageWithTheKnobWhereThePageIs)
{
    struct Case {
        const char* name;
        int pages;
        int32_t scroll;
        float knobY;
        uint16_t knobType;
        int voiced;  // voice buttons on the first page shown
    };
    // With eight rows, 9 pages open at scroll 9 - 8 = 1. Of 40 pages the log keeps the last 32, so
    // it opens at 32 - 8 = 24 and shows pages 32 to 39, four of them odd. The knob then stands at
    // the end of its travel, 80 + 320 = 400. With nothing to scroll it stays at 80 and is a plain
    // push button.
    const Case cases[] = {
        {"fewer than a page", 5, 0, 80.0f, ButtonPush, 2},
        {"one entry more than a page", 9, 1, 400.0f, ButtonSliderFirst, 4},
        {"more than the log keeps", 40, 24, 400.0f, ButtonSliderFirst, 4},
    };
    startWithLayout();
    // Taken once, ahead of the loop: each round must close the log and come back to this count, or
    // the index would be wrong for the next round.
    const uint32_t before = game->buttonCount;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->backlog.clearAll();
        addPages(c.pages, everyOther);
        ASSERT_EQ(game->openBacklog(0), 1);

        const ScreenLayer& layer = game->layers[LogLayer];
        EXPECT_EQ(game->screenMode, ScreenBacklog);
        EXPECT_EQ(game->activeLayer, LogLayer);
        // The list starts in state 80 and reaches its ready state 288 some passes later, so a test
        // that sends input has to wait for 288 first.
        EXPECT_EQ(layer.state, 80);
        EXPECT_EQ(layer.readyState, 288);
        EXPECT_EQ(layer.cancelState, 4096);
        EXPECT_EQ(layer.savedScreenMode, ScreenMessage);
        EXPECT_EQ(layer.buttonFirst, before);
        EXPECT_EQ(layer.buttonLast, game->buttonCount);
        EXPECT_EQ(game->messageWindow.windowVisible, 0u);
        // Slot 2068 is the first of the log's pictures; the replay puts the stored picture n into
        // slot 2068 + n.
        EXPECT_NE(game->renderer.textures[2068].texture, nullptr);

        const Backlog& log = game->backlog;
        EXPECT_EQ(log.scroll, c.scroll);
        EXPECT_EQ(log.maxScroll, c.scroll);
        ASSERT_GE(log.sliderButton, 0);
        const Button& knob = game->buttons[log.sliderButton];
        EXPECT_EQ(knob.id, SliderId);
        EXPECT_EQ(knob.type, c.knobType);
        EXPECT_EQ(knob.sprite.current.x, 744.0f);
        EXPECT_EQ(knob.sprite.current.y, c.knobY);
        EXPECT_EQ(countButtons(ScrollId, before), 2);
        EXPECT_EQ(countButtons(VoiceId, before), c.voiced);
        // The newest page is the last one shown.
        const int last = std::min(c.pages, 8) - 1;
        // The order table turns a place in the log into an entry slot, and scroll is the place of
        // the top row. For 40 pages that is place 24 + 7 = 31, which must hold "page 39".
        EXPECT_STREQ(log.entries[log.order[log.scroll + last]].lines[0],
                     ("page " + std::to_string(c.pages - 1)).c_str());
        ASSERT_EQ(game->closeLayer(LogLayer), 1);
        EXPECT_EQ(game->buttonCount, before);
        EXPECT_EQ(game->screenMode, ScreenMessage);
    }
}

TEST_F(BacklogScreenTest, BothStylesSoundOnOpeningAndOnClosing)
{
    const std::string sound = waveFile(1, 2, 44100, 16, stereoPattern(0, 200));
    // These two sounds are written here and not in SetUp, and before the game starts. The opening
    // is to play the first and the closing the second.
    folder.write("sse/sse_041.wav", sound);
    folder.write("sse/sse_042.wav", sound);
    startWithLayout();
    addPages(3, none);
    const SoundChannelState& channel = game->channels[ChannelSystem];
    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        // Clears what the round before left on the channel, so the name read after opening was put
        // there by this opening.
        game->channels[ChannelSystem].setName("");
        ASSERT_EQ(game->openBacklog(style), 1);
        EXPECT_STREQ(channel.name, "sse_041");
        // The list is ready at 288 and the replay at 290. Right-clicking earlier would test the
        // opening phase instead.
        passUntil(style == 0 ? 288 : 290);
        // The press needs two passes: in the first the layer goes to 4096, in the second to 4112,
        // where the closing is under way and its sound has been asked for.
        rightClick();
        pass();
        pass();
        EXPECT_STREQ(channel.name, "sse_042");
        // State 0xF000 marks the end of the fade, not a closed layer; one more pass closes it.
        passUntil(0xF000);
        pass();
        EXPECT_FALSE(game->layers[LogLayer].isOpen());
        EXPECT_EQ(game->messageWindow.windowVisible, 1u) << "the window comes back";
    }
}

TEST_F(BacklogScreenTest, TheListIsWhiteEvenAfterTheReplayDrewInLightBlue)
{
    startWithLayout();
    addPages(3, none);
    // The colours of the drawn text of the log's text surface.
    auto inkColours = [&]() {
        std::vector<uint32_t> colours;
        // Only fully opaque pixels count, since the soft edges of letters would add further
        // values. Each colour is listed once, so the result can be compared with a list of one.
        for (uint32_t pixel : d3dTestTexturePixels(game->renderer.textSurfaces[5].texture))
            if (pixel >> 24 == 0xFF && std::find(colours.begin(), colours.end(), pixel & 0xFFFFFF) == colours.end())
                colours.push_back(pixel & 0xFFFFFF);
        return colours;
    };
    const std::vector<uint32_t> white = {0xFFFFFF}, lightBlue = {0x98E8FF};
    // Both styles write to text surface 5, so a colour set by one could stay for the next. The
    // third opening is the one that matters: the list after the replay.
    const struct {
        int style;
        const std::vector<uint32_t>& ink;
    } openings[] = {{0, white}, {1, lightBlue}, {0, white}};
    for (const auto& o : openings) {
        SCOPED_TRACE(o.style);
        ASSERT_EQ(game->openBacklog(o.style), 1);
        EXPECT_EQ(inkColours(), o.ink);
        game->closeLayer(LogLayer);
    }
}

TEST_F(BacklogScreenTest, ScrollButtonsStepBothWaysFromDifferentPictureParts)
{
    startWithLayout();
    const uint32_t before = game->buttonCount;
    addPages(3, none);
    game->openBacklog(0);
    const Button& back = game->buttons[before];
    const Button& forward = game->buttons[before + 1];
    // The cast reads the step as a signed 16-bit number, so -1 compares equal even if the field
    // holds it as 65535.
    EXPECT_EQ((int16_t)back.value, -1);
    EXPECT_EQ((int16_t)forward.value, 1);
    // The second button stands 400 below the first, 40 + 400 = 440, and takes its picture one
    // button width, 24, further to the right.
    EXPECT_EQ(forward.sprite.current.y, 440.0f);
    EXPECT_EQ(forward.stripRect[0], 24);
    EXPECT_EQ(back.parent, &game->layers[LogLayer].mainSprite);
}

TEST_F(BacklogScreenTest, WheelScrollsTheListRebuildsItAndMovesTheKnob)
{
    startWithLayout();
    addPages(12, everyOther);  // scroll 0..4, opening at 4
    game->openBacklog(0);
    passUntil(288);
    // The index stays valid through a rebuild, because the page's buttons are dropped and built
    // again from this same place.
    const uint32_t pageStart = game->backlog.pageFirstButton;
    Backlog& log = game->backlog;

    wheel(1);  // away from the player: one entry back
    pass();
    EXPECT_EQ(log.scroll, 3);
    // State 16 means the page has to be rebuilt. It lasts one pass, after which the layer is ready
    // again at 288.
    EXPECT_EQ(game->layers[LogLayer].state, 16);
    // Step 320 / 3 = 106: the knob at the middle of step 2 of its travel.
    EXPECT_EQ(game->buttons[log.sliderButton].sprite.current.y, (float)(80 + 106 / 2 + 106 * 2));
    pass();
    EXPECT_EQ(game->layers[LogLayer].state, 288);
    // The new top entry (page 3) has a voice: the page's buttons were rebuilt, not added to.
    EXPECT_EQ(countButtons(VoiceId, pageStart), 4);
    // At scroll 3 the top row is page 3, which has a voice, so the first page button is at y 40.
    // At scroll 4 the top row is page 4 without one, and the first button would stand a row lower,
    // at 100.
    EXPECT_EQ(game->buttons[pageStart].sprite.current.y, 40.0f);

    // Back at the newest page a turn toward the player does not rebuild.
    wheel(-1);
    // One pass for the scroll from 3 to 4 and one for the rebuild. Only then can the next turn
    // show that nothing happens at the limit.
    pass();
    pass();
    EXPECT_EQ(log.scroll, 4);
    wheel(-1);
    pass();
    EXPECT_EQ(log.scroll, 4);
    EXPECT_EQ(game->layers[LogLayer].state, 288);
}

TEST_F(BacklogScreenTest, RightClickFadesTheListOutAndGivesTheScreenBack)
{
    startWithLayout();
    const uint32_t before = game->buttonCount;
    addPages(12, everyOther);
    game->openBacklog(0);
    passUntil(288);
    // Set to zero so that a request made while the log closes would show at the end.
    game->script.runRequest = 0;

    rightClick();
    pass();
    EXPECT_EQ(game->layers[LogLayer].state, 4096);
    pass();
    EXPECT_EQ(game->layers[LogLayer].state, 4112);
    // During the fade the cancel state is already 0xF000, the state in which the fade itself ends.
    EXPECT_EQ(game->layers[LogLayer].cancelState, 0xF000);
    passUntil(0xF000);
    pass();
    EXPECT_FALSE(game->layers[LogLayer].isOpen());
    EXPECT_EQ(game->screenMode, ScreenMessage);
    EXPECT_EQ(game->activeLayer, 1);
    EXPECT_EQ(game->buttonCount, before);
    EXPECT_EQ(game->script.runRequest, 0u);
    EXPECT_EQ(game->renderer.textures[2068].texture, nullptr);
}

TEST_F(BacklogScreenTest, ReplayStepsStayInsideTheLogAndEndPastTheNewest)
{
    startWithLayout();
    addPages(3, newestOnly);
    ASSERT_EQ(game->openBacklog(1), 1);
    const Backlog& log = game->backlog;
    const ScreenLayer& layer = game->layers[LogLayer];
    EXPECT_EQ(layer.state, 290);
    EXPECT_EQ(layer.drawCallback, &drawBacklogReplay);
    // Three pages take places 0 to 2, and the replay begins with the newest, place 2. It is in
    // state 290 from the start, with no opening phase to wait for.
    EXPECT_EQ(log.replayIndex, 2);
    // The voiced newest page gets the window's VOICE button, placed on the window.
    ASSERT_EQ(game->buttonCount, log.pageFirstButton + 1);
    const Button& voice = game->buttons[log.pageFirstButton];
    EXPECT_EQ(voice.id, VoiceId);
    EXPECT_STREQ(voice.label, "ka_001");
    EXPECT_EQ(voice.sprite.current.x, 600.0f + (float)(int)game->messageWindow.windowSprite.current.x);

    struct Step {
        int delta;
        int result;
        int32_t index;
        uint32_t buttons;
    };
    // From place 2 the steps go 1, 0 and then stay at 0: going back past the oldest still reports
    // 1. Going forward they reach 1 and 2, where the voice button returns, and the last one
    // reports 0 and leaves place and button as they were.
    const Step steps[] = {{-1, 1, 1, 0}, {-1, 1, 0, 0}, {-1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 1}, {1, 0, 2, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.index);
        EXPECT_EQ(game->stepBacklogReplay(s.delta), s.result);
        EXPECT_EQ(log.replayIndex, s.index);
        if (s.result) {
            EXPECT_EQ(game->buttonCount, log.pageFirstButton + s.buttons);
        }
        // The layer's button range must follow the count after each step, including the refused
        // one; a stale end would take in buttons that are gone.
        EXPECT_EQ(layer.buttonLast, game->buttonCount);
    }

    // Through the hub: a turn toward the player past the newest page leaves.
    passUntil(290);
    // The replay is at the newest page here, so the step forward that this turn asks for is
    // refused, and the layer takes the refusal as its signal to leave.
    wheel(-1);
    pass();
    EXPECT_EQ(layer.state, 4096);
}

TEST_F(BacklogScreenTest, ReplayShowsTheStoredPicturesAndReleasesEmptyOnes)
{
    startWithLayout();
    writePicture("grp/bg_a.grp", 8, 8, 0xFF00FF00);
    addPages(2, none);
    Backlog& log = game->backlog;
    // Snapshots are indexed by entry slot, not by age, so the slot has to be looked up in the
    // order table.
    const int newest = log.order[1], oldest = log.order[0];
    std::snprintf(log.snapshots[newest][3].name, LayerSnapshot::NameSize, "bg_a");
    // No file has this name. The replay must open all the same and leave the slot empty.
    std::snprintf(log.snapshots[newest][4].name, LayerSnapshot::NameSize, "missing");
    log.snapshots[oldest][3].name[0] = '\0';
    game->openBacklog(1);
    EXPECT_NE(game->renderer.textures[2068 + 3].texture, nullptr);
    EXPECT_EQ(game->renderer.textures[2068 + 4].texture, nullptr);
    // The older page has an empty name in place 3, so stepping to it must release the picture that
    // the newer page loaded there.
    EXPECT_EQ(game->stepBacklogReplay(-1), 1);
    EXPECT_EQ(game->renderer.textures[2068 + 3].texture, nullptr);
    // The text goes over the message window in the replay's colour.
    const TextColour colour = game->renderer.textSurfaces[5].colour;
    EXPECT_EQ(colour.red, 0x98);
    EXPECT_EQ(colour.green, 0xE8);
    EXPECT_EQ(colour.blue, 0xFF);
}

TEST_F(BacklogScreenTest, WheelOnTheMessageScreenOpensTheChosenStyle)
{
    struct Case {
        uint8_t style;
        uint16_t mode;
        uint16_t ready;
    };
    // Styles 0 and 1 open the log. Style 7 stands for a value that is neither: the turn still ends
    // skipping, but no layer opens and the screen mode stays.
    const Case cases[] = {{0, ScreenBacklog, 288}, {1, ScreenBacklog, 290}, {7, ScreenMessage, 0}};
    startWithLayout();
    addPages(2, none);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        game->vars.kind5[61] = c.style;
        game->messageWindow.skipMode = 1;
        wheel(1);
        game->updateMessageMode(0);
        EXPECT_EQ(game->messageWindow.skipMode, 0u);
        EXPECT_EQ(game->screenMode, c.mode);
        EXPECT_EQ(game->layers[LogLayer].isOpen(), c.mode == ScreenBacklog);
        if (c.mode == ScreenBacklog) {
            EXPECT_EQ(game->layers[LogLayer].readyState, c.ready);
        }
        // Uses up the turn, as pass does elsewhere; otherwise it would still be there in the next
        // round. The layer and mode are then put back by hand, since for style 7 nothing was
        // opened.
        game->input.updateMouse();
        game->closeLayer(LogLayer);
        game->screenMode = ScreenMessage;
    }
}

TEST_F(BacklogScreenTest, ListButtonsActThroughTheDispatcher)
{
    startWithLayout();
    addPages(12, everyOther);
    game->openBacklog(0);
    passUntil(288);
    Backlog& log = game->backlog;
    const uint32_t pageStart = log.pageFirstButton;

    // The scroll-back button at (740, 40), 24 x 24.
    pressAt(750, 50);
    // Press and release are dispatched separately. The scroll from 4 to 3 is checked after both,
    // and before any pass has rebuilt the page.
    EXPECT_EQ(game->dispatchButtonAction(), 1);
    releaseAt(750, 50);
    game->dispatchButtonAction();
    EXPECT_EQ(log.scroll, 3);
    EXPECT_EQ(game->layers[LogLayer].state, 16);
    // Lets the rebuild happen before the search below, which would otherwise find buttons of the
    // old page.
    pass();

    // A voice button of the page plays its voice.
    int voiceButton = -1;
    for (uint32_t i = pageStart; i < game->buttonCount; ++i)
        if (game->buttons[i].id == VoiceId) {
            voiceButton = (int)i;
            break;
        }
    // Stops the test when no voice button was found, because -1 would be used as an index just
    // below.
    ASSERT_GE(voiceButton, 0);
    // Five units in from the corner lies well inside a button of 24 x 24.
    const int x = (int)game->buttons[voiceButton].positionX() + 5, y = (int)game->buttons[voiceButton].positionY() + 5;
    game->stopVoice();
    pressAt(x, y);
    EXPECT_EQ(game->dispatchButtonAction(), 1);
    releaseAt(x, y);
    game->dispatchButtonAction();
    EXPECT_STREQ(game->channels[ChannelVoice].name, "ka_001");
}

}  // namespace

namespace {

TEST_F(BacklogScreenTest, DraggingTheKnobToTheTopShowsTheOldestPage)
{
    startWithLayout();
    addPages(12, everyOther);
    game->openBacklog(0);
    passUntil(288);
    Backlog& log = game->backlog;
    ASSERT_EQ(log.scroll, 4);

    // The knob (16 x 16) sits at (744, 400), the end of its travel.
    pressAt(752, 408);
    game->dispatchButtonAction();
    // The mouse is at 60, above the top of the travel at 80, yet the knob must stop at 80, which
    // stands for scroll 0. Repeating the move shows that it stays there while held.
    for (int i = 0; i < 3; ++i) {
        mouseAt(752, 60);  // above the travel: held at its top
        game->dispatchButtonAction();
    }
    EXPECT_EQ(log.scroll, 0);
    EXPECT_EQ(game->layers[LogLayer].state, 16);
    EXPECT_EQ(game->buttons[log.sliderButton].sprite.current.y, 80.0f);
    releaseAt(752, 60);
}

TEST_F(BacklogScreenTest, ReplayDrawsTheStoredPictureAtItsPose)
{
    startWithLayout();
    writePicture("grp/bg_a.grp", 8, 8, 0xFF00FF00);
    addPages(1, none);
    LayerSnapshot& snapshot = game->backlog.snapshots[game->backlog.order[0]][3];
    std::snprintf(snapshot.name, LayerSnapshot::NameSize, "bg_a");
    snapshot.pose.init(1);
    // An 8 x 8 picture at (20, 30) covers x 20 to 27 and y 30 to 37. Below, (24, 34) is inside it,
    // (30, 34) lies just past its right edge and (10, 10) is off to the upper left.
    snapshot.pose.x = 20.0f;
    snapshot.pose.y = 30.0f;
    snapshot.pose.sourceRect[2] = 8;
    snapshot.pose.sourceRect[3] = 8;
    snapshot.pose.alpha = 1.0f;
    game->openBacklog(1);

    // Draws the layers directly, without a full frame, and copies the pixels while the scene is
    // still open.
    game->renderer.graphics.beginScene(1);
    game->renderLayers();
    const std::vector<uint32_t> pixels = d3dTestBackBufferPixels(game->renderer.graphics.device);
    game->renderer.graphics.endScene(0);
    const auto at = [&](int x, int y) { return pixels[(size_t)y * game->windowWidth + x]; };
    EXPECT_EQ(at(24, 34), 0xFF00FF00u);
    EXPECT_NE(at(10, 10), 0xFF00FF00u);
    EXPECT_NE(at(30, 34), 0xFF00FF00u);
}

}  // namespace
