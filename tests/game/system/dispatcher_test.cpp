/*
 * Exercises the button dispatcher of a running game: presses, releases and pointer moves go in,
 * and the checks read which button was taken, what its action wrote and whether the click was left
 * to the screen. Most tests call startQuiet, append buttons with addButton and run
 * dispatchButtonAction directly, so only the dispatcher's own writes are seen. Others call step or
 * run, where the frame handlers and the script act on what the dispatcher left behind. Buttons are
 * known by their index in the game's list, and layer 1 is their owner.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/platform/path_utils.h"
#include "tests/support/choice_fixture.h"
#include "tests/support/sound_files.h"

namespace {

// Marks where the run went: 0x50/1 assigning value to variable (1, index).
ScriptToolRecord markRecord(uint16_t index, uint16_t value)
{
    // markRecord(2, 1) makes a record that sets vars.kind1[2] to 1. Each path of a test script
    // marks a different index, so the variables tell afterwards which records ran.
    Payload payload;
    return operands(payload, 0, 1, index, 0, value).record(0x50, 1);
}

class DispatcherTest : public ChoiceFixture {
protected:
    void startQuiet()
    {
        startGameWithChoices({labelRecord("top"), pageRecord()});
        // The script is not run here. The mode is set by hand, so the list can be tested without a
        // page first being shown.
        game->screenMode = ScreenMessage;
    }

    // A plain push button of the message window (owner layer 1) appended to the list.
    int addButton(int x, int y, int width, int height, uint32_t id, uint16_t type = ButtonPush)
    {
        // Read before the append: the current count is the index the new button will get, which
        // tests compare with clickedButton and hoveredButton.
        const int index = (int)game->buttonCount;
        game->resetCurrentButton();
        game->setCurrentButton(x, y, 0, 0, width, height, type, 0, HitRect, 0, 0, id, 1, nullptr, 1);
        return index;
    }

    // A press and a release, each with its dispatcher pass alone, so no
    // screen handler acts on the states the actions write.
    int clickAt(int x, int y)
    {
        pressAt(x, y);
        // The result comes from the press alone, 1 if a button took it and 0 if not. The pass
        // after the release lets the dispatcher see the button up, so that the next clickAt is a
        // new press.
        const int taken = game->dispatchButtonAction();
        releaseAt(x, y);
        game->dispatchButtonAction();
        return taken;
    }

    std::string slotPath(int slot) const
    {
        char path[1100];
        // Slots are padded to three digits and the folder must already end in its separator, since
        // none is added here. Slot 998 gives a name ending in savedata.998; the tests look there
        // for the resume save and at 999 for the quick save.
        std::snprintf(path, sizeof path, "%ssavedata.%03d", game->files.saveFolder, slot);
        return path;
    }
};

TEST_F(DispatcherTest, AClickedChoiceJumpsToItsLabelAndWritesTheResumeSave)
{
    // Three marks tell the ways out of the choice apart: variable 3 if the script falls through to
    // the next record, 1 if it jumps to LA and 2 if it jumps to LB.
    startGameWithChoices({numberRecord(10), Payload().u16(0).u8(2).text("SEL *left,LA *right,LB").record(0x10, 20),
                          markRecord(3, 1), pageRecord(), labelRecord("LA"), markRecord(1, 1), pageRecord(),
                          labelRecord("LB"), markRecord(2, 1), pageRecord()});
    run();
    ASSERT_EQ(game->screenMode, ScreenSelect);
    // No run is requested while the choice waits for an answer, so the request seen after the
    // click can only come from the click.
    ASSERT_EQ(game->script.runRequest, 0u);
    EXPECT_FALSE(fileExists(slotPath(998).c_str()));

    // The second button spans y 290..330.
    pressAt(game->windowWidth / 2, 300);
    step();
    // Layer 2 holds the choices. Its closing also cuts the button list back to the message
    // window's own buttons, so no choice button can be hit afterwards.
    EXPECT_FALSE(game->layers[2].isOpen());
    EXPECT_EQ(game->buttonCount, game->messageWindow.buttonCount);
    EXPECT_TRUE(fileExists(slotPath(998).c_str()));
    ASSERT_EQ(game->script.runRequest, 1u);
    // The click only moves the script to the label and requests a run; the marks are not written
    // before this call.
    game->runScript();
    EXPECT_EQ(game->vars.kind1[2], 1);
    EXPECT_EQ(game->vars.kind1[1], 0);
    EXPECT_EQ(game->vars.kind1[3], 0);
}

TEST_F(DispatcherTest, TheEarlierOfTwoOverlappingButtonsTakesTheClick)
{
    startQuiet();
    // The buttons cover 100..150 and 120..170 on both axes, so (130, 130) lies in both and only
    // their order in the list can decide.
    const int first = addButton(100, 100, 50, 50, 0x200103);
    addButton(120, 120, 50, 50, 0x200305);
    pressAt(130, 130);
    EXPECT_EQ(game->dispatchButtonAction(), 1);
    EXPECT_EQ(game->clickedButton, first);

    // Outside both: nothing clicked, the click is left to the screen.
    releaseAt(130, 130);
    // A release has to come first, or this would be the old press moved to another place.
    pressAt(300, 300);
    EXPECT_EQ(game->dispatchButtonAction(), 0);
    EXPECT_EQ(game->clickedButton, -1);
}

TEST_F(DispatcherTest, AClickTakenByAButtonReachesNoScreenHandler)
{
    startQuiet();
    addButton(10, 10, 50, 20, 0x200103);
    pressAt(20, 15);
    // frameClick runs the dispatcher itself. It returns 0 because a button took the press, and
    // clickConsumed keeps that fact for the frame.
    EXPECT_EQ(game->frameClick(), 0);
    EXPECT_EQ(game->clickConsumed, 1u);

    // Screen mode 0 tests no button: the click stays the screen's.
    game->screenMode = ScreenNone;
    // The same press is still down. It now counts for the screen, and clickConsumed is written
    // back to 0 rather than left over from the call before.
    EXPECT_EQ(game->frameClick(), 1);
    EXPECT_EQ(game->clickConsumed, 0u);
}

TEST_F(DispatcherTest, AHiddenWindowsButtonsTakeNoClick)
{
    startQuiet();
    const int skip = addButton(10, 10, 50, 20, MessageWindow::SkipButtonId);
    // Raising the window's count to include the new button makes it one of the window's own, and
    // so subject to windowVisible.
    game->messageWindow.buttonCount = (uint16_t)game->buttonCount;
    game->messageWindow.windowVisible = 0;
    pressAt(20, 15);
    EXPECT_EQ(game->dispatchButtonAction(), 0);
    EXPECT_EQ(game->messageWindow.skipMode, 0u);

    game->messageWindow.windowVisible = 1;
    releaseAt(20, 15);
    pressAt(20, 15);
    EXPECT_EQ(game->dispatchButtonAction(), 1);
    EXPECT_EQ(game->clickedButton, skip);
    EXPECT_EQ(game->messageWindow.skipMode, 1u);
    EXPECT_EQ(game->buttons[skip].selected, 1);
}

TEST_F(DispatcherTest, NoButtonReactsWhileBlocked)
{
    struct Case {
        const char* name;
        void (*block)(GameSystem&);
    };
    const Case cases[] = {
        {"script auto-play", [](GameSystem& g) { g.messageWindow.scriptAuto = 1; }},
        {"cancelable auto-play", [](GameSystem& g) { g.messageWindow.scriptAutoCancelable = 1; }},
        {"transition running", [](GameSystem& g) { g.transition.running = 1; }},
        {"message box open", [](GameSystem& g) { g.messageBox.open = 1; }},
        {"gallery viewer", [](GameSystem& g) {
             // Layer 4 serves both viewers. Their flags block only while the layer holds the
             // matching state, so each case sets the state together with its flag.
             g.layers[4].state = 304;
             g.gallery.viewerStep = 1;
         }},
        {"viewer interface hidden", [](GameSystem& g) {
             g.layers[4].state = CharaViewState::LayerState;
             g.charaView.interfaceHidden = 1;
         }},
    };
    startQuiet();
    addButton(10, 10, 50, 20, MessageWindow::SkipButtonId);
    // One press serves all cases. No blocked pass may use it up, since the check after the loop
    // expects the same press to take the button at last.
    pressAt(20, 15);
    // Layer 4 is closed but viewerStep and interfaceHidden stay set on purpose: the check after
    // the loop needs these leftovers to show that they do nothing on a closed layer.
    auto unblock = [](GameSystem& g) {
        g.messageWindow.scriptAuto = g.messageWindow.scriptAutoCancelable = 0;
        g.transition.running = 0;
        g.messageBox.open = 0;
        g.layers[4].state = ScreenLayer::StateClosed;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.block(*game);
        EXPECT_EQ(game->dispatchButtonAction(), 0);
        EXPECT_EQ(game->messageWindow.skipMode, 0u);
        unblock(*game);
    }
    // Flags left over from a screen that is closed block nothing.
    EXPECT_EQ(game->dispatchButtonAction(), 1);
    EXPECT_EQ(game->messageWindow.skipMode, 1u);
}

TEST_F(DispatcherTest, TheScriptsAutoPlayShowsTheAutoButtonOnWhileNoButtonTakesThePointer)
{
    // 41 on, then 42 with variable (4, 44) nonzero: the cancelable form.
    startGameWithChoices({labelRecord("top"), Payload().u8(1).record(0x40, 41), pageRecord(),
                          Payload().u8(0).record(0x40, 41), Payload().u8(1).u8(4).u16(44).record(0x40, 42),
                          pageRecord()});
    game->vars.kind4[44] = 1;
    game->screenMode = ScreenMessage;
    const int autoButton = addButton(0, 0, 40, 40, MessageWindow::AutoButtonId);
    const int skipButton = addButton(50, 0, 40, 40, MessageWindow::SkipButtonId);
    for (const char* form : {"plain", "cancelable"}) {
        SCOPED_TRACE(form);
        // Each run stops at the next page: the first after the plain command, the second after
        // that one is switched off and the cancelable one switched on.
        run();
        // A sum of 1 means that exactly one of the two forms is on, so the second command may not
        // leave the first flag standing.
        ASSERT_EQ(1u, game->messageWindow.scriptAuto + game->messageWindow.scriptAutoCancelable);
        // The pointer is over the skip button, which covers x 50..90. The auto button at x 0..40
        // must look pressed without being pointed at.
        mouseAt(60, 10);
        game->dispatchButtonAction();
        // Layout 0: the texture slot is the state, the look shown.
        EXPECT_EQ((uint32_t)ButtonPressed, game->buttons[autoButton].textureSlot);
        EXPECT_EQ((uint32_t)ButtonNormal, game->buttons[skipButton].textureSlot) << "no hover under the pointer";
        pressAt(60, 10);
        EXPECT_EQ(0, game->dispatchButtonAction());
        EXPECT_EQ(0u, game->messageWindow.skipMode);
        releaseAt(60, 10);
    }
    // The press refused in the loop has not ended the auto-play either: the dispatcher alone does
    // not cancel it.
    EXPECT_EQ(1u, game->messageWindow.scriptAutoCancelable);
}

// Code 42 with its variable at 0 gives auto-play that a click cannot cut
// short; with the variable set, a click leaves the called scene at once.
TEST_F(DispatcherTest, AClickLeavesTheCalledSceneOnlyDuringCancelableAutoPlay)
{
    // Records count from 0, so the auto-play command is record 1 and its page record 2. The
    // variable it tests is (1, 5), which the loop sets to 0 and then to 1.
    writeScript("scene", {numberRecord(30), Payload().u8(1).u8(1).u16(5).record(0x40, 42), pageRecord("auto"),
                          pageRecord("second"), scriptRecord(0x10, 3)});
    startGameWithChoices({numberRecord(10), jumpRecord(2, 1, 2, "scene"), markRecord(1, 1), pageRecord("back")});
    for (uint8_t cancelable : {0, 1}) {
        SCOPED_TRACE(cancelable);
        game->vars.kind1[5] = cancelable;
        // Record 1: first the call, then, still in the scene, its auto-play command.
        game->script.frame.index = 1;
        run();
        ASSERT_STREQ("scene", game->script.frame.name);
        // A page stops the run with the index already past it: page record 2 leaves index 3.
        ASSERT_EQ(3, game->script.frame.index);
        pressAt(400, 300);
        step();
        releaseAt(400, 300);
        step();
        // Only the form chosen by the variable was ever on. With 0 the plain flag survives the
        // click; with 1 it was never set and the cancelable flag has been cleared.
        EXPECT_EQ(cancelable ? 0u : 1u, game->messageWindow.scriptAuto);
        EXPECT_EQ(0u, game->messageWindow.scriptAutoCancelable);
        // Leaving the scene puts the frame back to the calling script and requests a run. Without
        // the cancel neither happens, and the scene stays at its page.
        EXPECT_EQ((uint32_t)cancelable, game->script.runRequest);
        EXPECT_STREQ(cancelable ? "start" : "scene", game->script.frame.name);
        if (cancelable) {
            run();
            EXPECT_EQ(1, game->vars.kind1[1]);
            // The caller goes on behind its call: record 2 sets the mark, and page record 3 stops
            // the run at index 4.
            EXPECT_EQ(4, game->script.frame.index);
        } else {
            EXPECT_EQ(3, game->script.frame.index);  // still its page
        }
    }
}

TEST_F(DispatcherTest, TheHoverSoundIsTakenOncePerEntryAndNotForASelectedButton)
{
    startQuiet();
    const int index = addButton(10, 10, 50, 20, 0x200103);
    Button& button = game->buttons[index];
    mouseAt(20, 15);
    EXPECT_EQ(game->dispatchButtonAction(), 0);
    EXPECT_EQ(game->hoveredButton, index);
    // hoverPlayed stays 1 while the pointer is over the button, which keeps the sound from
    // starting again each frame. Leaving clears it, so the next entry counts anew.
    EXPECT_EQ(button.hoverPlayed, 1);
    mouseAt(300, 300);
    game->dispatchButtonAction();
    EXPECT_EQ(game->hoveredButton, -1);
    EXPECT_EQ(button.hoverPlayed, 0);

    // The same entry as above, now with the button selected: hoverPlayed stays 0, so no sound is
    // taken.
    button.selected = 1;
    mouseAt(20, 15);
    game->dispatchButtonAction();
    EXPECT_EQ(button.hoverPlayed, 0);
}

TEST_F(DispatcherTest, SoundsPlayOnTheSystemChannelTheClickFirst)
{
    // Both names get the same wave data; the tests tell the sounds apart by the channel's name
    // alone.
    const std::string sound = waveFile(1, 2, 44100, 16, stereoPattern(0, 200));
    folder.write("sse/sse_051.wav", sound);
    folder.write("sse/sse_052.wav", sound);
    startQuiet();
    const int index = addButton(10, 10, 50, 20, 0x200103);
    // Preset 5 gives the pair sse_051 for the hover and sse_052 for the click.
    game->buttons[index].setSoundPreset(5);
    SoundChannelState& channel = game->channels[ChannelSystem];

    mouseAt(20, 15);
    game->dispatchButtonAction();
    EXPECT_STREQ(channel.name, "sse_051");
    // An emptied name makes a repeat visible, because a second hover sound would write sse_051
    // again.
    channel.setName("");
    game->dispatchButtonAction();  // still over it: no second hover sound
    EXPECT_STREQ(channel.name, "");

    pressAt(20, 15);
    game->dispatchButtonAction();
    EXPECT_STREQ(channel.name, "sse_052");
}

TEST_F(DispatcherTest, WindowButtonActions)
{
    startQuiet();
    const int autoButton = addButton(0, 0, 40, 40, MessageWindow::AutoButtonId);
    addButton(50, 0, 40, 40, 0x200204);  // CLOSE
    addButton(100, 0, 40, 40, 0x200202);  // QSAVE
    addButton(150, 0, 40, 40, 0x200203);  // QLOAD
    addButton(200, 0, 40, 40, 0x2002FD);  // S_GAME
    game->layers[1].state = 272;

    clickAt(10, 10);
    EXPECT_EQ(game->messageWindow.autoMode, 1u);
    EXPECT_EQ(game->buttons[autoButton].selected, 1);
    clickAt(10, 10);
    EXPECT_EQ(game->messageWindow.autoMode, 0u);
    EXPECT_EQ(game->buttons[autoButton].selected, 0);

    // Without a quick-save file QLOAD does nothing; QSAVE keeps the page's state to come back to.
    clickAt(160, 10);
    EXPECT_EQ(game->layers[1].state, 272);
    clickAt(110, 10);
    EXPECT_EQ(game->layers[1].state, 33);
    EXPECT_EQ(game->layers[1].returnState, 272);
    // clickAt runs no layer handler, so state 33 from QSAVE is still there until this action
    // overwrites it.
    clickAt(210, 10);
    EXPECT_EQ(game->layers[1].state, 0xF000);

    game->messageWindow.windowVisible = 1;
    clickAt(60, 10);
    EXPECT_EQ(game->messageWindow.windowVisible, 0u);
}

TEST_F(DispatcherTest, AutoGoesOffDuringAScriptWaitAndTheWaitRunsOn)
{
    startQuiet();
    const int autoButton = addButton(0, 0, 40, 40, MessageWindow::AutoButtonId);
    clickAt(10, 10);
    ASSERT_EQ(game->messageWindow.autoMode, 1u);
    // The wait changes the screen mode, yet the auto button must still react. Switching auto off
    // may touch neither the mode nor the kind of wait, or the script would go on early.
    game->startWait(WaitTime, 5000);

    clickAt(10, 10);
    EXPECT_EQ(game->messageWindow.autoMode, 0u);
    EXPECT_EQ(game->buttons[autoButton].selected, 0);
    EXPECT_EQ(game->screenMode, ScreenWait);
    EXPECT_EQ(game->wait.kind, (uint32_t)WaitTime);
}

TEST_F(DispatcherTest, QuickSaveWhileChoosingGoesThroughTheChoicesLayer)
{
    startQuiet();
    const int qsave = addButton(0, 0, 40, 40, 0x200202);
    game->messageWindow.buttonCount = (uint16_t)game->buttonCount;
    game->layers[1].state = 272;
    ASSERT_EQ(game->showChoices(0, 2, "SEL *a,L1 *b,L2", 0), 0);
    step();

    pressAt(10, 10);
    // A whole frame this time: the dispatcher takes the button, then the choices' handler acts on
    // the state in the same step.
    step();
    EXPECT_EQ(game->clickedButton, qsave);
    // With the choices open the request goes to layer 2, so the page's layer keeps its state.
    EXPECT_EQ(game->layers[1].state, 272);
    // The choices' frame handler ran the quick save and went back to waiting.
    EXPECT_EQ(game->layers[2].state, 0x100);
    EXPECT_EQ(game->layers[2].returnState, 272);
    EXPECT_TRUE(fileExists(slotPath(999).c_str()));
}

TEST_F(DispatcherTest, APageButtonRebuildsItsOwnerOnANewOptionOnly)
{
    startQuiet();
    // Both tabs carry the same id. What tells them apart is their place among the radio buttons of
    // the group: the second one stands for page 1.
    const int tabs[] = {addButton(0, 0, 40, 40, 0x2002FC, ButtonRadio),
                        addButton(50, 0, 40, 40, 0x2002FC, ButtonRadio)};
    ScreenLayer& owner = game->layers[1];
    owner.page = 0;
    owner.state = 7;
    clickAt(10, 10);
    // State 7 is a marker. Page 0 is already shown, so a click on its tab may not start a rebuild.
    EXPECT_EQ(owner.state, 7);
    clickAt(60, 10);
    EXPECT_EQ(owner.page, 1);
    // State 16 rebuilds the layer. The new page must be in place by then, since the rebuild
    // follows from it.
    EXPECT_EQ(owner.state, 16);
    EXPECT_EQ(game->buttons[tabs[1]].selected, 1);
    EXPECT_EQ(game->buttons[tabs[0]].selected, 0);
}

TEST_F(DispatcherTest, QuestionsGoThroughTheSystemMessageBox)
{
    // Backgrounds 01 and 04 exist and 02 does not, so the EXIT and QLOAD questions can open while
    // the TITLE question cannot.
    writePicture("system/sys_message_base_01.grp", 20, 10, 0xFFFFFFFF);
    writePicture("system/sys_message_base_04.grp", 20, 10, 0xFFFFFFFF);
    writePicture("system/sys_message_button.grp", 20, 10, 0xFF00FF00);
    startQuiet();
    addButton(0, 0, 40, 40, 0x2002FE);    // TITLE: its picture 2 is missing
    addButton(50, 0, 40, 40, 0x2002FF);   // EXIT
    addButton(100, 0, 40, 40, 0x200203);  // QLOAD
    game->activeLayer = 1;
    ScreenLayer& page = game->layers[1];
    page.state = 272;

    // A question that cannot be shown: TITLE writes no state of its own.
    EXPECT_EQ(clickAt(10, 10), 1);
    EXPECT_EQ(game->messageBox.open, 0u);
    EXPECT_EQ(page.state, 272);

    EXPECT_EQ(clickAt(60, 10), 1);
    ASSERT_EQ(game->messageBox.open, 1u);
    // The action only stores this state for a yes; the page's layer gets it when the question is
    // answered.
    EXPECT_EQ(game->messageBox.yesState, 0xFF01);
    EXPECT_EQ(game->screenMode, ScreenSystemMessage);
    // While the box is open no list button reacts.
    EXPECT_EQ(clickAt(110, 10), 0);

    // QLOAD with a quick save on disk: the box asks, the load state is written
    // and a no gives back the page's state.
    game->messageBox.open = 0;
    game->screenMode = ScreenMessage;
    ASSERT_EQ(game->saveSlot(999), 1);
    EXPECT_EQ(clickAt(110, 10), 1);
    ASSERT_EQ(game->messageBox.open, 1u);
    EXPECT_EQ(game->messageBox.yesState, 49);
    EXPECT_EQ(game->messageBox.savedLayerState, 272);
    EXPECT_EQ(page.state, 49);
}

}  // namespace
