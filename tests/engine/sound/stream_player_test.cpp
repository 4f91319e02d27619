// The music stream, headless: the mix pulls the ring 100 ms at a time and
// each step waits until the refill thread has handled the notification that
// the step reached (its play clock moves on by 100 after any refill).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/sound/stream_player.h"
#include "host/dsound/dsound_test_controls.h"
#include "host/win32/threads.h"
#include "tests/support/sound_files.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int stepFrames = 4410;  // 100 ms, 17640 bytes

// What the ring should play: the data, then the part from the loop start
// again and again, or silence after one pass.
std::string expectedStream(const std::string& data, size_t loop, bool once, size_t bytes)
{
    std::string s = data;
    while (s.size() < bytes)
        s += once ? std::string(bytes - s.size(), '\0') : data.substr(loop);
    return s.substr(0, bytes);
}

// A real pause: a wait on an event that nobody sets.
void pause(DWORD milliseconds)
{
    HANDLE never = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    WaitForSingleObject(never, milliseconds);
    CloseHandle(never);
}

// Byte of the first 4-byte frame where the two differ, or -1 when equal.
long firstDifference(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return (long)std::min(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i += 4)
        if (a.compare(i, 4, b, i, 4) != 0)
            return (long)i;
    return -1;
}

class StreamPlayerTest : public SoundFixture {
protected:
    StreamPlayerTest() : folder(true) {}
    void SetUp() override
    {
        SoundFixture::SetUp();
        ASSERT_EQ(1, player.init(device));
    }
    void TearDown() override
    {
        player.close();
        hostThreadsSetCreateFailure(0);
        SoundFixture::TearDown();
    }

    // Mixes steps of 100 ms while playing, each one handled by the thread.
    std::string playSteps(int steps)
    {
        std::string out;
        for (int i = 0; i < steps; ++i) {
            const uint32_t clock = player.playClock.load() + 100;
            const std::vector<int16_t> samples = mix(stepFrames);
            out.append(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
            if (!waitForClock(clock))
                ADD_FAILURE() << "the refill thread did not answer step " << i;
        }
        return out;
    }
    bool waitForClock(uint32_t clock)
    {
        // A real 1 ms pause: a wait on an event that nobody sets.
        HANDLE never = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        bool reached = false;
        for (int i = 0; i < 5000 && !reached; ++i)
            reached = player.playClock.load() >= clock || WaitForSingleObject(never, 1) != WAIT_TIMEOUT;
        CloseHandle(never);
        return reached;
    }

    TempFolder folder;
    StreamPlayer player;
};

TEST_F(StreamPlayerTest, InitMakesARunningTwoSecondRingAndCloseReleasesIt)
{
    EXPECT_EQ(352800u, player.ring.bufferBytes);
    EXPECT_EQ(176400u, player.halfBytes);
    EXPECT_EQ(44100u, player.ring.baseFrequency);
    EXPECT_EQ(1u, player.running.load());
    EXPECT_NE(nullptr, player.notify);
    EXPECT_EQ(1, hostDsoundLiveBuffers());
    player.close();
    EXPECT_EQ(0, hostDsoundLiveBuffers());
    EXPECT_EQ(nullptr, player.thread.handle);
    EXPECT_EQ(nullptr, player.events[0]);
    EXPECT_EQ(nullptr, player.notify);
}

TEST_F(StreamPlayerTest, InitFailuresLeaveNothingBehind)
{
    player.close();
    hostDsoundFailCreateBuffer(1);
    EXPECT_EQ(0, player.init(device));
    hostDsoundFailCreateBuffer(0);
    hostThreadsSetCreateFailure(1);
    EXPECT_EQ(0, player.init(device));
    hostThreadsSetCreateFailure(0);
    EXPECT_EQ(0, hostDsoundLiveBuffers());
    EXPECT_EQ(nullptr, player.ring.buffer);
    EXPECT_EQ(nullptr, player.notify);
    for (HANDLE e : player.events)
        EXPECT_EQ(nullptr, e);
    // Without a ring the stream does nothing.
    folder.write("mus/a.snd", loopingPcmFile(0, 4000, stereoPattern(0, 1000)));
    player.openRaw("mus/a.snd", 0);
    EXPECT_EQ(0, player.play(1));
    EXPECT_EQ(0, player.refill(1));
}

TEST_F(StreamPlayerTest, LoopingSourcesContinueAtTheLoopStartWithoutAGap)
{
    struct Case {
        const char* what;
        uint32_t length, loop;
        uint32_t playedLength, playedLoop;  // after rounding to whole frames
        int steps;
    } cases[] = {
        {"long source", 300000, 100000, 300000, 100000, 40},
        {"odd sizes", 300003, 100002, 300000, 100000, 40},
        {"shorter than half the ring", 40000, 8000, 40000, 8000, 14},
        {"one-frame loop", 40000, 39996, 40000, 39996, 14},
        {"loop of one step", 60000, 60000 - 17640, 60000, 60000 - 17640, 14},
        {"loop just over one step", 60000, 60000 - 17644, 60000, 60000 - 17644, 14},
    };
    for (const Case& c : cases) {
        const std::string data = stereoPattern(0, (int)(c.length / 4 + 1)).substr(0, c.length);
        folder.write("mus/loop.snd", std::string(50, 'a') + loopingPcmFile(c.loop, c.length, data));
        ASSERT_EQ(1, player.openRaw("mus/loop.snd", 50)) << c.what;
        EXPECT_EQ(0u, player.playClock.load());
        ASSERT_EQ(1, player.play(1));
        const std::string out = playSteps(c.steps);
        const std::string expected = expectedStream(data.substr(0, c.playedLength), c.playedLoop, false, out.size());
        EXPECT_EQ(-1, firstDifference(expected, out)) << c.what;
        EXPECT_EQ(100u * c.steps, player.playClock.load());
        EXPECT_EQ((uint32_t)StreamLoop, player.endMode.load());
        player.stop();
    }
}

TEST_F(StreamPlayerTest, AShortLoopPlaysOnFromMemoryWhenTheFileIsCut)
{
    // Longer than the C library's read buffer, so a pass from the file reads it again.
    const std::string data = stereoPattern(0, 15000);
    folder.write("mus/short.snd", loopingPcmFile(60000 - 17000, 60000, data));
    ASSERT_EQ(1, player.openRaw("mus/short.snd", 0));
    // The first half of the ring was filled by the open; the second comes from the loop alone.
    std::filesystem::resize_file(folder.path() + "/mus/short.snd", 0);
    ASSERT_EQ(1, player.play(1));
    const std::string out = playSteps(15);
    EXPECT_EQ(-1, firstDifference(expectedStream(data, 60000 - 17000, false, out.size()), out));
}

TEST_F(StreamPlayerTest, PlayOnceEndsInSilenceWhileTheClockRunsOn)
{
    for (uint32_t length : {200000u, 30000u}) {
        const std::string data = stereoPattern(7, (int)(length / 4));
        folder.write("mus/once.snd", loopingPcmFile(0, length, data));
        ASSERT_EQ(1, player.openRaw("mus/once.snd", 0));
        ASSERT_EQ(1, player.play(0));
        const std::string out = playSteps(30);
        EXPECT_EQ(-1, firstDifference(expectedStream(data, 0, true, out.size()), out)) << length;
        EXPECT_EQ((uint32_t)StreamEnded, player.endMode.load());
        EXPECT_EQ(3000u, player.playClock.load());
        player.stop();
    }
}

TEST_F(StreamPlayerTest, StopThenPlayResumesAndReopeningStartsOver)
{
    const std::string data = stereoPattern(0, 100000);
    folder.write("mus/a.snd", loopingPcmFile(0, (uint32_t)data.size(), data));
    ASSERT_EQ(1, player.openRaw("mus/a.snd", 0));
    player.play(1);
    std::string out = playSteps(13);
    player.stop();
    EXPECT_EQ(std::vector<int16_t>(2 * stepFrames, 0), mix(stepFrames));
    player.play(1);
    out += playSteps(12);
    EXPECT_EQ(-1, firstDifference(expectedStream(data, 0, false, out.size()), out));
    EXPECT_EQ(2500u, player.playClock.load());

    ASSERT_EQ(1, player.openRaw("mus/a.snd", 0));
    EXPECT_EQ(0u, player.playClock.load());
    EXPECT_EQ(1, player.ring.isAtStart());
    player.play(1);
    out = playSteps(12);
    EXPECT_EQ(-1, firstDifference(expectedStream(data, 0, false, out.size()), out));
}

TEST_F(StreamPlayerTest, WaveMusicPlaysItsDataAsTheRingsFormat)
{
    // The header says 8-bit mono at 22050 Hz; only the tags and the size count.
    const std::string data = stereoPattern(3, 30000);
    folder.write("mus/a.wav", std::string(10, 'w') + waveFile(1, 1, 22050, 8, data));
    ASSERT_EQ(1, player.openWav("mus/a.wav", 10));
    EXPECT_EQ(10u + 44, player.dataStart);
    EXPECT_EQ(0u, player.loopStart);
    player.play(1);
    const std::string out = playSteps(12);
    EXPECT_EQ(-1, firstDifference(expectedStream(data, 0, false, out.size()), out));
}

TEST_F(StreamPlayerTest, BadSourcesAreRefusedAndLeaveSilence)
{
    const std::string samples = stereoPattern(0, 1000);
    std::string badTag = waveFile(1, 2, 44100, 16, samples);
    badTag[36] = 'D';
    std::string wavePastEnd = waveFile(1, 2, 44100, 16, samples);
    putU32(wavePastEnd, 40, 4004);
    struct Case {
        const char* what;
        bool wave;
        std::string bytes;
    } cases[] = {
        {"no data", false, loopingPcmFile(0, 0, "")},
        {"loop at the end", false, loopingPcmFile(4000, 4000, samples)},
        {"loop past the end", false, loopingPcmFile(9000, 4000, samples)},
        {"less than one frame", false, loopingPcmFile(0, 3, samples)},
        {"data past the file", false, loopingPcmFile(0, 4004, samples)},
        {"absurd length", false, loopingPcmFile(0, 0xFFFFFFF0u, samples)},
        {"cut header", false, std::string("\0\0\0\0\0", 5)},
        {"WAVE tag", true, badTag},
        {"WAVE data past the file", true, wavePastEnd},
    };
    const std::string good = stereoPattern(9, 20000);
    folder.write("mus/good.snd", loopingPcmFile(0, (uint32_t)good.size(), good));
    for (const Case& c : cases) {
        ASSERT_EQ(1, player.openRaw("mus/good.snd", 0));
        folder.write("mus/bad", c.bytes);
        EXPECT_EQ(0, c.wave ? player.openWav("mus/bad", 0) : player.openRaw("mus/bad", 0)) << c.what;
        EXPECT_EQ(nullptr, player.file) << c.what;
        EXPECT_EQ(0, player.refill(0)) << c.what;
    }
    EXPECT_EQ(0, player.openRaw("mus/missing.snd", 0));
    EXPECT_EQ(0, player.openWav("", 0));
}

// A notification the ring gave while a source switch held the stream (the
// audio thread reached it just before the switch stopped the ring) belongs
// to the old source: the new one starts from its first byte and its clock
// from 0, whichever notification it was.
struct StaleNotification {
    HANDLE event;
    static void fire(void* self)
    {
        SetEvent(static_cast<StaleNotification*>(self)->event);
        pause(30);  // time for the refill thread to take it and wait for the stream
    }
};

TEST_F(StreamPlayerTest, ANotificationFromBeforeASwitchLeavesTheNewSourceAlone)
{
    const std::string first = stereoPattern(0, 150000);
    const std::string second = stereoPattern(30000, 150000);
    folder.write("mus/first.snd", loopingPcmFile(0, (uint32_t)first.size(), first));
    folder.write("mus/second.snd", loopingPcmFile(0, (uint32_t)second.size(), second));
    for (int event : {0, 1, 5}) {  // refill half 1, refill half 0, a clock step
        SCOPED_TRACE(event);
        ASSERT_EQ(1, player.openRaw("mus/first.snd", 0));
        player.play(1);
        playSteps(event == 1 ? 9 : 3);
        StaleNotification stale = {player.events[event]};
        hostDsoundOnNextStop(StaleNotification::fire, &stale);
        ASSERT_EQ(1, player.openRaw("mus/second.snd", 0));
        pause(30);
        EXPECT_EQ(0u, player.playClock.load());
        player.play(1);
        const std::string out = playSteps(25);
        EXPECT_EQ(-1, firstDifference(expectedStream(second, 0, false, out.size()), out));
        EXPECT_EQ(2500u, player.playClock.load());
        player.stop();
    }
}

// The audio device pulls the mix on a thread of its own while the game
// switches, plays and stops music: the refill thread must never read a file
// being closed nor share the lock fields with a prefill.
struct MixerThread {
    std::atomic<int> stop{0};
    std::atomic<int> passes{0};
    static DWORD run(LPVOID self)
    {
        MixerThread* m = static_cast<MixerThread*>(self);
        std::vector<int16_t> out(2 * 22050);
        // A device asks every few milliseconds; between its calls the lock is free.
        HANDLE never = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        while (!m->stop.load()) {
            hostHeadlessMixAudio(out.data(), 22050);  // half a second: a refill every pass
            m->passes++;
            WaitForSingleObject(never, 1);
        }
        CloseHandle(never);
        return 0;
    }
};

TEST_F(StreamPlayerTest, SourceSwitchesWhilePlayingAreSafe)
{
    folder.write("mus/a.snd", loopingPcmFile(4000, 60000, stereoPattern(0, 15000)));
    folder.write("mus/b.wav", waveFile(1, 2, 44100, 16, stereoPattern(100, 30000)));
    MixerThread mixer;
    HANDLE thread = CreateThread(nullptr, 0, MixerThread::run, &mixer, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    // Until the device has pulled 300 times, each pull waking a refill.
    for (int i = 0; mixer.passes.load() < 300 && i < 100000; ++i) {
        ASSERT_EQ(1, i % 2 ? player.openWav("mus/b.wav", 0) : player.openRaw("mus/a.snd", 0));
        player.play(i % 3);
        player.ring.setVolume(-(i % 50) * 10);
        if (i % 7 == 0)
            player.stop();
    }
    mixer.stop = 1;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_GT(mixer.passes.load(), 0);
    EXPECT_NE(nullptr, player.file);
}

}  // namespace
