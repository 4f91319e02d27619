#include <gtest/gtest.h>

#include <string>

#include "host/backend/headless.h"
#include "host/dshow/dshow_test_controls.h"
#include "tests/support/script_fixture.h"
#include "host/d3d9/d3d9_test_controls.h"
#include "tools/vorlinde-grp/grp_encoder.h"
#include "tools/vorlinde-pack/pac_writer.h"

namespace {

// Movies of five pictures at 10 per second: the end event comes 500 ms after
// the start. The whole game runs, so the movie has its owner window.
class ScriptMovieTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        hostDshowTestReset();
    }
    void TearDown() override
    {
        if (game && started)
            game->shutdown();
        started = false;
        game.reset();
        EXPECT_EQ(hostDshowLiveGraphs(), 0) << "a movie graph was not released";
        hostDshowTestReset();
        ScriptFixture::TearDown();
    }

    void writeMovie(const std::string& relative)
    {
        folder.write(relative, "");
        ASSERT_EQ(hostDshowWriteTestMovie((folder.path() + "/" + relative).c_str(), 16, 16, 5, 10), 1);
    }
    static ScriptToolRecord movieRecord(uint8_t kind, uint16_t index, const std::string& name)
    {
        return Payload().u8(kind).u16(index).text(name).record(0x20, 300);
    }
    // One frame's input and update, 20 ms after the last.
    void updateFrame()
    {
        hostHeadlessAdvanceMs(20);
        game->input.poll(1);
        game->frameTime = timeGetTime();
        game->update();
    }
    // Polls once a frame of 20 ms until the script may run on; returns the
    // milliseconds that took, or -1 after five seconds.
    int msUntilRunOn(int click)
    {
        for (int ms = 0; ms <= 5000; ms += 20) {
            game->pollMovie(click);
            if (game->script.runRequest)
                return ms;
            hostHeadlessAdvanceMs(20);
        }
        return -1;
    }
};

TEST_F(ScriptMovieTest, TheScriptVariableDecidesWhetherAClickSkips)
{
    const struct {
        int kind;
        int index;
        uint8_t value;
        int runOnAfterMs;
    } cases[] = {
        {4, 10, 0, 500},  // not seen yet: the click is ignored and the movie plays out
        {4, 10, 1, 0},    // seen: the first click skips
        {0, 10, 0, 0},    // no kind: always skippable
        {4, 0, 0, 0},     // no index: always skippable
        {4, 9999, 0, 0},  // no such variable: skippable
        {9, 10, 0, 0},    // no such kind: skippable
    };
    writeMovie("movie/op.avi");
    startGameWith({pageRecord()});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " index " << c.index << " value " << (int)c.value);
        game->vars.kind4[10] = c.value;
        game->script.runRequest = 0;
        ASSERT_EQ(game->playMovie("op.avi", c.kind, c.index), 1);
        EXPECT_EQ(game->screenMode, ScreenMovie);
        EXPECT_EQ(game->movie.playing, 1u);
        EXPECT_EQ(msUntilRunOn(1), c.runOnAfterMs);
        EXPECT_EQ(hostDshowLiveGraphs(), 0);
        // The mode stays until the script sets another.
        EXPECT_EQ(game->screenMode, ScreenMovie);
    }
}

TEST_F(ScriptMovieTest, AMovieThatCannotStartChangesNothing)
{
    writeMovie("movie/op.avi");
    writeMovie("packed.avi");
    folder.write("mov.pac", buildPacArchive({{"inside.avi", folder.read("packed.avi")}}));
    folder.write("movie/broken.avi", std::string(1000, '\x42'));
    const struct {
        const char* name;
        int failRun;
    } cases[] = {
        {"missing.avi", 0},
        {"inside.avi", 0},    // only inside an archive: no path to play it from
        {"movie/op.avi", 0},  // a path from the script is no bare name
        {"broken.avi", 0},
        {"op.avi", 1},        // found and opened, but it does not run
    };
    startGameWith({pageRecord()});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostDshowFailRun(c.failRun);
        game->screenMode = ScreenMessage;
        game->setMessageWindowVisible(1, 1);
        EXPECT_EQ(game->playMovie(c.name, 0, 0), 0);
        EXPECT_EQ(game->screenMode, ScreenMessage);
        EXPECT_EQ(game->messageWindow.windowVisible, 1u);
        EXPECT_EQ(game->movie.playing, 0u);
        EXPECT_EQ(hostDshowLiveGraphs(), 0);
    }
}

// The command through the interpreter and the frame's update: a started movie
// hides the message window and holds the run until its end; one that cannot
// start lets the run go on to the next record.
TEST_F(ScriptMovieTest, TheCommandHoldsTheRunOnlyWhileItsMoviePlays)
{
    writeMovie("op.avi");
    startGameWith({movieRecord(0, 0, "op.avi"), stopRecord(), movieRecord(0, 0, "missing.avi"), stopRecord()});
    game->screenMode = ScreenMessage;
    game->setMessageWindowVisible(1, 1);
    run();
    EXPECT_EQ(game->script.frame.index, 1);  // the record after the movie is still to come
    EXPECT_EQ(game->screenMode, ScreenMovie);
    EXPECT_EQ(game->messageWindow.windowShown, 0u);

    game->script.runRequest = 0;
    int frames = 0;
    while (!game->script.runRequest && frames < 100) {
        updateFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 25);  // the end event at 500 ms
    EXPECT_EQ(game->movie.playing, 0u);
    game->runScript();
    EXPECT_EQ(game->script.frame.index, 2);

    // The missing movie runs on into the stopping record behind it.
    game->screenMode = ScreenMessage;
    run();
    EXPECT_EQ(game->script.frame.index, 4);
    EXPECT_EQ(game->screenMode, ScreenMessage);
}

// A click of the left button in the game window reaches the movie in the
// frame's update: no hidden button of the message window takes it.
TEST_F(ScriptMovieTest, AClickInTheGameWindowSkipsTheMovieInThatFrame)
{
    writeMovie("op.avi");
    startGameWith({movieRecord(4, 10, "op.avi"), stopRecord()});
    game->vars.kind4[10] = 1;
    run();
    ASSERT_EQ(game->screenMode, ScreenMovie);
    game->script.runRequest = 0;
    for (int i = 0; i < 3; ++i)
        updateFrame();
    EXPECT_EQ(game->script.runRequest, 0u);
    EXPECT_EQ(game->movie.playing, 1u);

    HWND window = game->window.window;
    hostHeadlessMouseButton(window, VK_LBUTTON, 1, 400, 300);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    updateFrame();
    EXPECT_EQ(game->movie.playing, 0u);
    EXPECT_EQ(hostDshowLiveGraphs(), 0);
    EXPECT_EQ(game->script.runRequest, 1u);
}

// The Direct3D device lost while a movie plays: the movie plays to its end
// and the game's own picture is presented again after it.
TEST_F(ScriptMovieTest, ADeviceLostDuringAMovieGivesThePictureBackAfterIt)
{
    writeMovie("op.avi");
    GrpEncodeOptions options;
    options.crop = false;
    const std::vector<uint8_t> green = encodeGrp(std::vector<uint32_t>(800 * 600, 0xFF00FF00), 800, 600, options);
    folder.write("grp/gr.grp", std::string(green.begin(), green.end()));
    startGameWith({movieRecord(0, 0, "op.avi"), stopRecord()});
    ASSERT_EQ(1, game->loadSpriteImage("gr", 0, 0, 0, 1, 0, 0, 1));
    run();
    ASSERT_EQ(game->screenMode, ScreenMovie);
    updateFrame();
    game->paint();
    d3dTestLoseDevice(3);
    game->script.runRequest = 0;
    for (int frames = 0; !game->script.runRequest && frames < 100; ++frames) {
        updateFrame();
        game->paint();
    }
    EXPECT_EQ(game->movie.playing, 0u) << "the movie played to its end";
    const int presented = d3dTestPresentCount();
    for (int i = 0; i < 10; ++i) {
        updateFrame();
        game->paint();
    }
    EXPECT_GT(d3dTestPresentCount(), presented) << "the game's frames are presented again";
    const std::vector<uint32_t> screen = d3dTestBackBufferPixels(game->renderer.graphics.device);
    EXPECT_EQ(screen[300 * 800 + 400], 0xFF00FF00u);
}

}  // namespace
