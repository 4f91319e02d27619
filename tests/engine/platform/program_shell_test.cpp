#include "engine/platform/program_shell.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/platform/message_handler_table.h"
#include "host/backend/headless.h"
#include "host/win32/entry.h"
#include "tests/support/game_fixture.h"

namespace {

const char* utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

class ProgramShellTest : public GameFixture {
protected:
    // A started game: window, device and the start script.
    std::unique_ptr<GameSystem> startedGame()
    {
        writeStartScript();
        auto game = makeGame();
        EXPECT_EQ(startGame(*game, hostModuleInstance()), 1);
        // Let the start's own messages (paint, activation) go by.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        hostHeadlessClearSleepLog();
        randAtStart = hostHeadlessRandDrawCount();
        return game;
    }

    std::vector<DWORD> sleeps() const
    {
        std::vector<DWORD> log;
        for (int i = 0; i < hostHeadlessSleepCount(); ++i)
            log.push_back(hostHeadlessSleepAt(i));
        return log;
    }

    uint64_t passesWithRandomDraw() const { return hostHeadlessRandDrawCount() - randAtStart; }

    uint64_t randAtStart = 0;
};

TEST_F(ProgramShellTest, EachPassHandlesOneMessageAndWmQuitEndsTheLoopAtOnce)
{
    auto game = startedGame();
    HWND window = game->window.window;
    for (int i = 0; i < 3; ++i)
        PostMessageA(window, WM_USER + i, 0, 0);
    PostQuitMessage(0);

    runMessageLoop(*game);

    // Three passes with a message, each sleeping 5 ms and drawing once; the pass
    // that removes WM_QUIT neither sleeps nor draws, and no frame ran between.
    EXPECT_EQ(sleeps(), (std::vector<DWORD>{5, 5, 5}));
    EXPECT_EQ(passesWithRandomDraw(), 3u);
    EXPECT_EQ(game->running, 0u);
    game->shutdown();
}

TEST_F(ProgramShellTest, EscapeAnsweredNoChangesNothingAndYesEndsAfterThePass)
{
    writeSystemConfig("GAME_TITLE = ヴォルリンデ\r\n");
    auto game = startedGame();
    HWND window = game->window.window;

    hostHeadlessQueueBoxAnswer(IDNO);
    ASSERT_TRUE(hostHeadlessKey(window, "Escape", 1, 0));
    PostQuitMessage(0);
    runMessageLoop(*game);
    ASSERT_EQ(hostHeadlessBoxCount(), 1);
    const HostBoxRecord* box = hostHeadlessBox(0);
    EXPECT_STREQ(box->caption, utf8(u8"確認"));
    EXPECT_STREQ(box->text, utf8(u8"[ ヴォルリンデ ]を終了してもよろしいですか？"));
    EXPECT_EQ(box->flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(box->owner, window);
    EXPECT_TRUE(IsWindow(window)); // No: the game went on until WM_QUIT

    game->running = 1;
    hostHeadlessClearSleepLog();
    randAtStart = hostHeadlessRandDrawCount();
    hostHeadlessQueueBoxAnswer(IDYES);
    ASSERT_TRUE(hostHeadlessKey(window, "Escape", 1, 0));
    PostMessageA(window, WM_USER, 0, 0);
    runMessageLoop(*game);
    // Yes ends the loop after the pass that asked: it still sleeps and draws.
    EXPECT_EQ(game->running, 0u);
    EXPECT_EQ(sleeps(), (std::vector<DWORD>{5}));
    EXPECT_EQ(passesWithRandomDraw(), 1u);
    MSG left;
    EXPECT_TRUE(PeekMessageA(&left, nullptr, 0, 0, PM_NOREMOVE)); // the later message waits
    game->shutdown();
}

TEST_F(ProgramShellTest, CloseButtonOnlyRequestsTheQuestion)
{
    auto game = startedGame();
    HWND window = game->window.window;
    hostHeadlessCloseButton(window);
    PostQuitMessage(0);
    runMessageLoop(*game);
    EXPECT_EQ(game->closeRequested, 1u);
    EXPECT_TRUE(IsWindow(window));
    game->shutdown();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ProgramShellTest, CloseButtonDuringAMovieAsksTheWindowsQuestion)
{
    auto game = startedGame();
    HWND window = game->window.window;
    game->movie.playing = 1; // the movie's window covers the game's own box
    hostHeadlessQueueBoxAnswer(IDYES);
    hostHeadlessCloseButton(window);
    runMessageLoop(*game);
    ASSERT_EQ(hostHeadlessBoxCount(), 1);
    EXPECT_STREQ(hostHeadlessBox(0)->caption, utf8(u8"確認"));
    EXPECT_EQ(game->closeRequested, 0u);
    EXPECT_EQ(game->running, 0u);
    game->movie.playing = 0;
    game->shutdown();
}

TEST_F(ProgramShellTest, FailedStartReturnsWithoutLoopOrShutDown)
{
    // No script in the folder: the start fails with its box.
    auto game = makeGame();
    hostHeadlessQueueBoxAnswer(IDOK);
    EXPECT_EQ(runGame(*game, hostModuleInstance()), 0);
    ASSERT_EQ(hostHeadlessBoxCount(), 1);
    EXPECT_STREQ(hostHeadlessBox(0)->caption, utf8(u8"エラー"));
    EXPECT_STREQ(hostHeadlessBox(0)->text, utf8(u8"スクリプトの初期化に失敗しました"));
    EXPECT_EQ(hostHeadlessBox(0)->owner, game->window.window);
    // The shell's own handlers were never registered and shut-down never ran:
    // the window is still there.
    EXPECT_EQ(findMessageHandler(WM_KEYDOWN), nullptr);
    EXPECT_NE(findMessageHandler(WM_LBUTTONDOWN), nullptr);
    EXPECT_TRUE(IsWindow(game->window.window));
    EXPECT_EQ(hostHeadlessSleepCount(), 0);
}

TEST(MessageHandlerTable, RegisteringAgainReplacesTheHandler)
{
    releaseMessageHandlers();
    auto first = [](HWND, WPARAM, LPARAM) -> LRESULT { return 1; };
    auto second = [](HWND, WPARAM, LPARAM) -> LRESULT { return 2; };
    EXPECT_EQ(registerMessageHandler(WM_USER, first), 1);
    EXPECT_EQ(registerMessageHandler(WM_USER + 1, first), 1);
    EXPECT_EQ(registerMessageHandler(WM_USER, second), 1);
    EXPECT_EQ(messageHandlerCount(), 2);
    EXPECT_EQ(windowProc(nullptr, WM_USER, 0, 0), 2);
    EXPECT_EQ(windowProc(nullptr, WM_USER + 1, 0, 0), 1);
    releaseMessageHandlers();
    EXPECT_EQ(messageHandlerCount(), 0);
}

} // namespace
