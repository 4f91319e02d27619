/*
 * Checks that a movie's sound track reaches the mixer while the graph runs and falls silent on
 * Stop, at the end and on release. Each test writes a movie with a constant sound level, renders
 * it and pulls 10 ms of mixed audio to compare with that level. Pulling audio and advancing the
 * clock are separate calls, so a test that follows both must keep them in step. The count of live
 * DirectSound buffers shows whether the graph holds a sound.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/backend/headless.h"
#include "host/dshow/dshow_test_controls.h"
#include "host/dsound/dsound_test_controls.h"
#include "tests/host/dshow/graph_handles.h"
#include "tests/support/movie_fixture.h"

namespace {

// Must differ from 0 and -1, which mixedLevel uses for silence and for a mixed result.
const int soundLevel = 1000;

class MovieSoundTest : public MovieFixture {
protected:
    void TearDown() override
    {
        // Clears test switches such as hostDsoundFailCreate, which one test leaves on, before the
        // next test starts.
        hostDsoundTestReset();
        MovieFixture::TearDown();
    }

    // The next 441 mixed frames (10 ms): soundLevel everywhere, 0 everywhere,
    // or -1 for anything else.
    int mixedLevel()
    {
        std::vector<int16_t> mix(441 * 2);
        hostHeadlessMixAudio(mix.data(), 441);
        // Comparing with the first sample also catches a gap or an edge inside the 10 ms, which
        // gives -1.
        for (int16_t sample : mix) {
            if (sample != mix[0])
                return -1;
        }
        return mix[0];
    }
};

TEST_F(MovieSoundTest, TheMoviesSoundPlaysWhileItRuns)
{
    writeMovie("op.avi", 5, 10, soundLevel);
    GraphHandles graph;
    ASSERT_EQ(graph.render("op.avi"), S_OK);
    ASSERT_EQ(graph.video->put_Owner(reinterpret_cast<OAHWND>(owner())), S_OK);
    ASSERT_EQ(graph.control->Run(), S_OK);
    graph.nextEvent();
    EXPECT_EQ(hostDsoundLiveBuffers(), 1);
    // One source at full volume comes out of the mixer sample-exact.
    EXPECT_EQ(mixedLevel(), soundLevel);
    ASSERT_EQ(graph.control->Stop(), S_OK);
    EXPECT_EQ(mixedLevel(), 0);
    ASSERT_EQ(graph.control->Run(), S_OK);
    EXPECT_EQ(mixedLevel(), soundLevel);
    // The end of the movie ends its sound, with no stale loop after it.
    hostHeadlessAdvanceMs(600);
    ASSERT_EQ(graph.nextEvent(), EC_COMPLETE);
    EXPECT_EQ(mixedLevel(), 0);
}

TEST_F(MovieSoundTest, SoundKeepsUpOverTheWholeMovie)
{
    // Two seconds of pictures and sound, polled every 10 ms as a game would.
    writeMovie("op.avi", 20, 10, soundLevel);
    GraphHandles graph;
    ASSERT_EQ(graph.render("op.avi"), S_OK);
    ASSERT_EQ(graph.video->put_Owner(reinterpret_cast<OAHWND>(owner())), S_OK);
    ASSERT_EQ(graph.control->Run(), S_OK);
    // Each pass pulls 10 ms of audio and advances 10 ms, so sound and clock stay together. The
    // last pass is at 1890 ms, short of the end at 2000 ms.
    for (int ms = 0; ms < 1900; ms += 10) {
        graph.nextEvent();
        ASSERT_EQ(mixedLevel(), soundLevel) << ms;
        hostHeadlessAdvanceMs(10);
    }
}

TEST_F(MovieSoundTest, NoSoundStreamOrNoDeviceStillPlaysThePictures)
{
    writeMovie("silent.avi", 5, 10);
    writeMovie("op.avi", 5, 10, soundLevel);
    const struct {
        const char* name;
        int failDevice;
    } cases[] = {{"silent.avi", 0}, {"op.avi", 1}};
    for (const auto& c : cases) {
        // Set before the graph exists, and written in both rounds: 0 for the silent movie, 1 for
        // the movie whose device is refused.
        hostDsoundFailCreate(c.failDevice);
        GraphHandles graph;
        ASSERT_EQ(graph.render(c.name), S_OK);
        ASSERT_EQ(graph.video->put_Owner(reinterpret_cast<OAHWND>(owner())), S_OK);
        ASSERT_EQ(graph.control->Run(), S_OK) << c.name;
        EXPECT_EQ(hostDsoundLiveBuffers(), 0) << c.name;
        hostHeadlessAdvanceMs(500);
        EXPECT_EQ(graph.nextEvent(), EC_COMPLETE) << c.name;
    }
}

TEST_F(MovieSoundTest, ReleasingTheGraphReleasesItsSound)
{
    writeMovie("op.avi", 5, 10, soundLevel);
    {
        // The inner block ends the graph's life before the counts below are read.
        GraphHandles graph;
        ASSERT_EQ(graph.render("op.avi"), S_OK);
        ASSERT_EQ(graph.video->put_Owner(reinterpret_cast<OAHWND>(owner())), S_OK);
        ASSERT_EQ(graph.control->Run(), S_OK);
        EXPECT_EQ(hostDsoundLiveBuffers(), 1);
    }
    EXPECT_EQ(hostDsoundLiveBuffers(), 0);
    EXPECT_EQ(mixedLevel(), 0);
}

} // namespace
