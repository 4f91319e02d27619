// SoundBuffer: WAVE loading, corrupt files, controls with their clamping.
#include <gtest/gtest.h>

#include "engine/sound/sound_buffer.h"
#include "host/dsound/dsound_test_controls.h"
#include "tests/support/sound_files.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

std::string s16Pattern()
{
    return stereoPattern(5, 50);
}

class SoundBufferTest : public SoundFixture {
protected:
    SoundBufferTest() : folder(true) {}

    // The bytes the buffer holds.
    static std::string contents(SoundBuffer& b)
    {
        LPVOID p1 = nullptr, p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        // An empty string stands for a failed lock, which then fails the comparison with the
        // samples.
        if (!b.lockFromStart(b.bufferBytes, &p1, &n1, &p2, &n2))
            return "";
        std::string s(static_cast<char*>(p1), n1);
        b.unlock();
        return s;
    }

    TempFolder folder;
};

TEST_F(SoundBufferTest, LoadsAWaveAtAnOffsetWithItsFormatAndOwnControls)
{
    const std::string samples = s16Pattern();
    // The hundred filler bytes put the RIFF header at offset 100, so a loader that ignored the
    // offset would read 'x' as the tag.
    folder.write("se/pack.bin", std::string(100, 'x') + waveFile(1, 1, 22050, 16, samples));
    SoundBuffer b;
    ASSERT_EQ(1, b.loadWav(device, "se/pack.bin", 100));
    EXPECT_EQ(samples.size(), b.bufferBytes);
    EXPECT_EQ(1, b.channels);
    EXPECT_EQ(22050u, b.samplesPerSecond);
    EXPECT_EQ(16, b.bitsPerSample);
    EXPECT_EQ(2, b.bytesPerSample);
    EXPECT_EQ(samples, contents(b));
    EXPECT_EQ(0, b.baseVolume);
    EXPECT_EQ(0, b.basePan);
    EXPECT_EQ(22050u, b.baseFrequency);
    EXPECT_EQ(22050u, b.frequency);
}

// The loader accepts one header layout: format size at 16, "data" at 36, its size at 40 and
// samples from 44. Anything else is refused before the buffer is touched, so the sound already
// loaded stays usable.
TEST_F(SoundBufferTest, CorruptWaveFilesAreRefusedAndKeepTheOldSound)
{
    const std::string good = waveFile(1, 2, 44100, 16, stereoPattern(0, 10));
    std::string longFormat = good;
    putU32(longFormat, 16, 18);
    longFormat.insert(36, 2, '\0');  // an 18-byte format chunk: "data" is not at 36
    // Puts an empty LIST chunk where "data" is expected. Chunks are not searched for, so this
    // valid file is refused too.
    std::string listFirst = good.substr(0, 36) + "LIST" + std::string(4, '\0') + good.substr(36);
    std::string pastEnd = good;
    // One byte more than the 40 that follow the header.
    putU32(pastEnd, 40, 41);
    std::string huge = good;
    // In 32 bits, 0xFFFFFFF0 + 44 wraps to 28, which would look as if it fitted in the file.
    putU32(huge, 40, 0xFFFFFFF0u);
    std::string riff = good, wave = good, fmt = good;
    // One letter of each tag is broken in turn, at 0, 8 and 12, while the rest of the header stays
    // valid.
    riff[0] = 'X';
    wave[8] = 'X';
    fmt[12] = 'X';
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"18-byte format chunk", longFormat},
        {"LIST chunk first", listFirst},
        {"data past the file", pastEnd},
        {"absurd data size", huge},
        {"RIFF tag", riff},
        {"WAVE tag", wave},
        {"fmt tag", fmt},
        {"cut header", good.substr(0, 30)},
        {"empty", ""},
    };
    folder.write("se/good.wav", good);
    for (const Case& c : cases) {
        SoundBuffer b;
        // Each case starts with a good sound, so that there is something to keep.
        ASSERT_EQ(1, b.loadWav(device, "se/good.wav", 0));
        folder.write("se/bad.wav", c.bytes);
        EXPECT_EQ(0, b.loadWav(device, "se/bad.wav", 0)) << c.what;
        EXPECT_NE(nullptr, b.buffer) << c.what << ": the old sound stays";
        // Ten stereo frames of 16 bits are 10 * 4 = 40 bytes, the size of the good sound.
        EXPECT_EQ(40u, b.bufferBytes) << c.what;
    }
    SoundBuffer b;
    EXPECT_EQ(0, b.loadWav(device, "", 0));
    EXPECT_EQ(0, b.loadWav(device, "se/missing.wav", 0));
    // The file exists but has only 84 bytes, so there is no header at 1000.
    EXPECT_EQ(0, b.loadWav(device, "se/good.wav", 1000));
}

// These headers have the right layout, so loading goes on to create a new buffer. The old one is
// given up by then, and a failure leaves nothing, unlike the corrupt files above.
TEST_F(SoundBufferTest, FormatsTheMixerRefusesLeaveTheBufferEmpty)
{
    struct Case {
        const char* what;
        uint16_t tag, channels;
        uint32_t rate;
        uint16_t bits;
        int frames;
    } cases[] = {
        {"format tag 3", 3, 2, 44100, 16, 10},
        {"no channels", 1, 0, 44100, 16, 10},
        {"rate 0", 1, 2, 0, 16, 10},
        {"12 bits", 1, 2, 44100, 12, 10},
        {"no samples", 1, 2, 44100, 16, 0},
    };
    folder.write("se/good.wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 10)));
    for (const Case& c : cases) {
        SoundBuffer b;
        // Without a sound loaded first, the empty buffer afterwards would prove nothing.
        ASSERT_EQ(1, b.loadWav(device, "se/good.wav", 0));
        folder.write("se/odd.wav", waveFile(c.tag, c.channels, c.rate, c.bits, stereoPattern(0, c.frames)));
        EXPECT_EQ(0, b.loadWav(device, "se/odd.wav", 0)) << c.what;
        EXPECT_EQ(nullptr, b.buffer) << c.what;
        EXPECT_EQ(0u, b.bufferBytes) << c.what;
    }
}

TEST_F(SoundBufferTest, WithoutABufferOperationsFailButItIsAtStart)
{
    SoundBuffer b;
    EXPECT_EQ(0, b.play(1));
    EXPECT_EQ(0, b.stop());
    EXPECT_EQ(0, b.rewind());
    EXPECT_EQ(0, b.setVolume(-100));
    EXPECT_EQ(0, b.setPan(100));
    EXPECT_EQ(0, b.setFrequency(8000));
    EXPECT_EQ(0, b.lock(0, 4));
    EXPECT_EQ(0, b.unlock());
    // No buffer counts as being at the start, so code that waits for a sound to end does not wait
    // for one that was never loaded.
    EXPECT_EQ(1, b.isAtStart());
    EXPECT_EQ(0, b.create(nullptr, 0, 400, 1, 44100, 2, 16, 0));
}

TEST_F(SoundBufferTest, ControlsClampAndSkipOnlyAnUnchangedVolume)
{
    SoundBuffer b;
    ASSERT_EQ(1, b.create(device, 0, 400, 1, 44100, 2, 16, 0));
    // Volume is held to -10000 to 0, pan to -10000 to 10000 and frequency to 100 to 200000.
    // Frequency 0 is the exception: it is passed on as it is and not raised to 100.
    struct Case {
        int kind;  // 0 volume, 1 pan, 2 frequency
        long given, applied;
    } cases[] = {
        {0, 5, 0}, {0, -20000, -10000}, {0, -1234, -1234},
        {1, -20000, -10000}, {1, 20000, 10000}, {1, 77, 77},
        {2, 50, 100}, {2, 0, 0}, {2, 300000, 200000}, {2, 8000, 8000},
    };
    for (const Case& c : cases) {
        LONG readVolume = 1, readPan = 1;
        DWORD readFrequency = 1;
        if (c.kind == 0) {
            ASSERT_EQ(1, b.setVolume((LONG)c.given));
            b.buffer->GetVolume(&readVolume);
            EXPECT_EQ(c.applied, readVolume) << c.given;
            EXPECT_EQ(c.applied, b.volume);
        } else if (c.kind == 1) {
            ASSERT_EQ(1, b.setPan((LONG)c.given));
            b.buffer->GetPan(&readPan);
            EXPECT_EQ(c.applied, readPan) << c.given;
            EXPECT_EQ(c.applied, b.pan);
        } else {
            ASSERT_EQ(1, b.setFrequency((DWORD)c.given));
            EXPECT_EQ((DWORD)c.applied, b.frequency) << c.given;
            b.buffer->GetFrequency(&readFrequency);
            // In DirectSound 0 means the buffer's original rate, so the object keeps 0 while the
            // buffer reports 44100.
            EXPECT_EQ(c.applied == 0 ? 44100u : (DWORD)c.applied, readFrequency) << c.given;
        }
    }
    // Clears the call counts of the loop above. Its last volume and pan were -1234 and 77, so the
    // first call of each pair below is a real change.
    hostDsoundTestReset();
    b.setVolume(-500);
    b.setVolume(-500);
    b.setPan(300);
    b.setPan(300);
    EXPECT_EQ(1, hostDsoundSetVolumeCalls());
    // A repeated pan reaches DirectSound again, while the repeated volume was skipped.
    EXPECT_EQ(2, hostDsoundSetPanCalls());

    // The base volume is applied at once, so the current volume follows it.
    b.setBaseVolume(-700);
    EXPECT_EQ(-700, b.baseVolume);
    EXPECT_EQ(-700, b.volume);
}

TEST_F(SoundBufferTest, LocksAreSingleAndRetriedOnceWhenLost)
{
    SoundBuffer b;
    ASSERT_EQ(1, b.create(device, 1, 1, 1, 8000, 1, 8, 0));
    EXPECT_EQ(8000u, b.bufferBytes);  // one second
    // 7000 + 2000 runs past the 8000 bytes, so the lock wraps: 1000 bytes up to the end and 1000
    // from the start.
    ASSERT_EQ(1, b.lock(7000, 2000));
    EXPECT_EQ(1u, b.locked);
    EXPECT_EQ(1000u, b.lockBytes1);
    EXPECT_EQ(1000u, b.lockBytes2);
    // A second lock is refused while one is held, since the object stores the pointers of one lock
    // only.
    EXPECT_EQ(0, b.lock(0, 4));
    EXPECT_EQ(1, b.unlock());
    EXPECT_EQ(0, b.unlock());

    // The next lock finds the buffer lost, restores it once and tries again, so the caller sees
    // success.
    hostDsoundLoseBuffers();
    EXPECT_EQ(1, b.lock(0, 4));
    EXPECT_EQ(1, hostDsoundRestoreCalls());
    b.unlock();
    // The offset is the buffer's end, one past the last byte. The failure must leave locked at 0,
    // or later locks would be refused.
    EXPECT_EQ(0, b.lock(8000, 4));
    EXPECT_EQ(0u, b.locked);
    // Release gives up a held lock and clears every field.
    ASSERT_EQ(1, b.lock(0, 4));
    b.release();
    EXPECT_EQ(nullptr, b.buffer);
    EXPECT_EQ(0u, b.locked);
    EXPECT_EQ(nullptr, b.lockPtr1);
    EXPECT_EQ(0u, b.bufferBytes);
}

TEST_F(SoundBufferTest, PlayedOnceItEndsAtStartAndRewindReturnsThere)
{
    folder.write("se/a.wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 100)));
    SoundBuffer b;
    ASSERT_EQ(1, b.loadWav(device, "se/a.wav", 0));
    ASSERT_EQ(1, b.play(0));
    // The sound has 100 frames, so mixing 50 stops part way through.
    mix(50);
    EXPECT_EQ(0, b.isAtStart());
    ASSERT_EQ(1, b.rewind());
    EXPECT_EQ(1, b.isAtStart());
    b.play(0);
    // Mixing 120 runs past the end. A sound that is not looped then stops and goes back to the
    // start, so isAtStart also tells that it has finished.
    mix(120);
    EXPECT_EQ(1, b.isAtStart());
    // Starts at 1 so that a status that was never written cannot pass for stopped.
    DWORD status = 1;
    b.buffer->GetStatus(&status);
    EXPECT_EQ(0u, status);
}

}  // namespace
