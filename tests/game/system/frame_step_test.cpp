/*
 * Checks the pacing and the input of single passes of the game's frame function on a headless
 * window. The tests move the clock by hand, send mouse, key, focus and close events, and drain the
 * message queue so that the game has them before a frame or an input poll looks. A pass returns 1
 * if it ran a working frame and 0 if it was idle. The click tests leave frame out and call
 * input.poll and frameClick themselves, one poll standing for one frame.
 */
#include <gtest/gtest.h>

#include "engine/platform/program_shell.h"
#include "host/backend/headless.h"
#include "host/win32/entry.h"
#include "tests/support/game_fixture.h"

namespace {

class FrameStepTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        writeStartScript();
        game = makeGame();
        ASSERT_EQ(startGame(*game, hostModuleInstance()), 1);
        window = game->window.window;
        drain();
        // Use up the frame that is due after the start.
        hostHeadlessAdvanceMs(40);
        game->frame();
    }

    void TearDown() override
    {
        game->shutdown();
        game.reset();
        GameFixture::TearDown();
    }

    void drain()
    {
        MSG msg;
        // PeekMessageA returns at once on an empty queue, so the loop ends when the last message
        // is dispatched.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }

    std::unique_ptr<GameSystem> game;
    HWND window = nullptr;
};

TEST_F(FrameStepTest, NothingToDoIsAnIdlePass)
{
    const int presents = hostHeadlessPresentCount(window);
    EXPECT_EQ(game->frame(), 0);
    // 10 ms is too short for a frame to be due; the next test shows that 34 ms is enough.
    hostHeadlessAdvanceMs(10);
    EXPECT_EQ(game->frame(), 0);
    EXPECT_EQ(hostHeadlessPresentCount(window), presents);
}

TEST_F(FrameStepTest, ADueFrameRunsAndPaints)
{
    const int presents = hostHeadlessPresentCount(window);
    hostHeadlessAdvanceMs(34);
    EXPECT_EQ(game->frame(), 1);
    EXPECT_EQ(game->frameTime, timeGetTime());
    EXPECT_EQ(hostHeadlessPresentCount(window), presents + 1);
    // The clock has not moved since the painted frame, so nothing is due again.
    EXPECT_EQ(game->frame(), 0);
}

TEST_F(FrameStepTest, AMouseButtonMakesTheNextPassAWorkingFrame)
{
    hostHeadlessMouseButton(window, VK_LBUTTON, 1, 100, 100);
    drain();
    EXPECT_EQ(game->frame(), 1);
}

TEST_F(FrameStepTest, FastClickInsideOneFrameStillClicksOnce)
{
    hostHeadlessMouseButton(window, VK_LBUTTON, 1, 100, 100);
    hostHeadlessMouseButton(window, VK_LBUTTON, 0, 100, 100);
    drain();
    int clicks = 0;
    // Press and release both arrive before the first poll. The click may neither be lost because
    // the button is already up nor be reported again by later polls.
    for (int i = 0; i < 4; ++i) {
        game->input.poll(1);
        clicks += game->frameClick();
    }
    EXPECT_EQ(clicks, 1);
}

TEST_F(FrameStepTest, EnterPressedAndCtrlHeldCountAsClicks)
{
    ASSERT_TRUE(hostHeadlessKey(window, "Return", 1, 0));
    drain();
    game->input.poll(1);
    EXPECT_EQ(game->frameClick(), 1);
    game->input.poll(1); // held Enter is no longer a click
    EXPECT_EQ(game->frameClick(), 0);
    ASSERT_TRUE(hostHeadlessKey(window, "Return", 0, 0));

    ASSERT_TRUE(hostHeadlessKey(window, "Left Ctrl", 1, 0));
    drain();
    // Unlike Enter, which counts only on the poll that first sees it down, held Ctrl gives a click
    // on every frame.
    for (int i = 0; i < 3; ++i) {
        game->input.poll(1);
        EXPECT_EQ(game->frameClick(), 1) << "frame " << i;
    }
    ASSERT_TRUE(hostHeadlessKey(window, "Left Ctrl", 0, 0));
    drain();
    game->input.poll(1);
    game->input.poll(1);
    EXPECT_EQ(game->frameClick(), 0);
}

TEST_F(FrameStepTest, KeysAreReleasedWhenTheWindowLosesFocus)
{
    ASSERT_TRUE(hostHeadlessKey(window, "Left Ctrl", 1, 0));
    drain();
    game->input.poll(1);
    ASSERT_EQ(game->frameClick(), 1);
    hostHeadlessFocus(window, 0);
    drain();
    // No key-up is sent for Ctrl. Losing the focus alone has to let it go, or it would go on
    // clicking.
    game->input.poll(0);
    game->input.poll(0);
    EXPECT_EQ(game->frameClick(), 0);
}

TEST_F(FrameStepTest, CloseWithoutTheGamesOwnBoxAsksTheWindowsQuestion)
{
    // This game folder has no message-box pictures, so the in-game box cannot open.
    hostHeadlessCloseButton(window);
    drain();
    ASSERT_EQ(game->closeRequested, 1u);
    // The answer is queued ahead because the box is asked and answered inside the frame call
    // below.
    hostHeadlessQueueBoxAnswer(IDNO);
    hostHeadlessAdvanceMs(34);
    game->frame();
    EXPECT_EQ(game->closeRequested, 0u);
    EXPECT_EQ(game->running, 1u);

    hostHeadlessCloseButton(window);
    drain();
    hostHeadlessQueueBoxAnswer(IDYES);
    hostHeadlessAdvanceMs(34);
    game->frame();
    EXPECT_EQ(game->running, 0u);
    EXPECT_EQ(hostHeadlessBoxCount(), 2);
}

} // namespace
