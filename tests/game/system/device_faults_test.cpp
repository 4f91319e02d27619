// Devices failing while the game runs: no audio device, an audio device that
// loses its buffers while music plays, a Direct3D device lost in the middle
// of a transition. Frames go on, and the presented picture is the game's.
#include <cstdlib>
#include <vector>

#include "host/backend/headless.h"
#include "host/dsound/dsound_test_controls.h"
#include "host/win32/timing.h"
#include "tests/game/system/scene_plane_fixture.h"
#include "tests/support/sound_files.h"

namespace {

class DeviceFaultsTest : public ScenePlaneGameTest {
protected:
    void SetUp() override
    {
        ScenePlaneGameTest::SetUp();
        hostDsoundTestReset();
        writePicture("grp/gr.grp", 800, 600, Green);
        folder.write("mus/bgm01.wav", waveFile(1, 2, 44100, 16, stereoPattern(1, 44100)));
    }
    void TearDown() override
    {
        ScenePlaneGameTest::TearDown();
        hostDsoundTestReset();
    }
    // The loudest sample of the next 10 ms of mixed sound.
    int loudness() { return loudestMixedSample(441); }
    // Frames of 10 ms with their sound; the picture and the frames shown are checked after.
    void framesGoOn(int count)
    {
        const int presented = d3dTestPresentCount();
        for (int i = 0; i < count; ++i) {
            frame();
            loudness();
        }
        EXPECT_GE(d3dTestPresentCount(), presented + count / 2) << "frames are presented";
        EXPECT_EQ(Green, shown());
    }
    // One frame, update and paint, 10 ms after the last.
    void frame()
    {
        hostHeadlessAdvanceMs(10);
        game->frameTime = timeGetTime();
        game->update();
        game->paint();
    }
    uint32_t shown() { return at(d3dTestBackBufferPixels(game->renderer.graphics.device), 400, 300); }
};

TEST_F(DeviceFaultsTest, ALostDeviceInTheMiddleOfATransitionComesBackWithThePicture)
{
    start();
    game->vars.kind5[10] = 1;  // graphics effects on
    ASSERT_EQ(1, game->loadSpriteImage("gr", 0, 0, 0, 1, 0, 0, 1));
    game->requestTransition(1, 0);  // a fade of a second
    ASSERT_EQ(1, game->startTransition());
    for (int i = 0; i < 30; ++i)
        frame();
    ASSERT_EQ(1u, game->transition.running);
    d3dTestLoseDevice(3);
    const int presented = d3dTestPresentCount();
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_EQ(0u, game->transition.running) << "the transition ran on to its end";
    EXPECT_GT(d3dTestPresentCount(), presented + 50) << "frames are presented again";
    EXPECT_EQ(Green, shown());
}

TEST_F(DeviceFaultsTest, WithoutAnAudioDeviceTheGamePlaysSilently)
{
    hostDsoundFailCreate(1);
    start();
    ASSERT_EQ(1, game->loadSpriteImage("gr", 0, 0, 0, 1, 0, 0, 1));
    game->playMusic("bgm01", 0, 100);
    framesGoOn(20);
    EXPECT_EQ(0, loudness());
}

TEST_F(DeviceFaultsTest, AnAudioDeviceLosingItsBuffersWhilePlayingLeavesTheGameRunning)
{
    start();
    ASSERT_EQ(1, game->loadSpriteImage("gr", 0, 0, 0, 1, 0, 0, 1));
    ASSERT_EQ(1, game->playMusic("bgm01", 0, 100));
    framesGoOn(5);
    ASSERT_GT(loudness(), 0) << "the music plays";
    hostDsoundLoseBuffers();
    framesGoOn(150);  // past a refill of the music's ring
    EXPECT_GT(loudness(), 0) << "the music plays on once its buffers are restored";
    EXPECT_GT(hostDsoundRestoreCalls(), 0);
}

} // namespace
