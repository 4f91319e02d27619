// SoundSystem: the reader chosen by file type, channel idleness, a missing
// device, and that shutdown leaves nothing behind.
#include <gtest/gtest.h>

#include "engine/sound/sound_system.h"
#include "host/dsound/dsound_test_controls.h"
#include "tests/support/sound_files.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

class SoundSystemTest : public SoundFixture {
protected:
    SoundSystemTest() : folder(true) {}
    void TearDown() override
    {
        // The sound system is shut down while the fixture's device controls are still in place,
        // before the base class tears them down.
        sound.shutdown();
        SoundFixture::TearDown();
    }

    TempFolder folder;
    SoundSystem sound;
};

TEST_F(SoundSystemTest, EachFileTypeLoadsWithItsReader)
{
    // The two files differ in rate, 22050 against 11025, so the rate found in the buffer tells
    // which reader ran.
    const std::string wave = waveFile(1, 1, 22050, 16, stereoPattern(0, 100));
    const std::string ogg = oggTone(2, 11025, 1100);
    folder.write("se/a.wav", wave);
    folder.write("se/a.ogg", ogg);
    // The 33 filler bytes put the Ogg data at offset 33; a reader that ignored the offset would
    // meet 'x' instead of a header.
    folder.write("se.pac", std::string(33, 'x') + ogg);
    ASSERT_EQ(1, sound.init(window));
    const struct {
        uint32_t type;
        const char* path;
        uint32_t offset;
        uint32_t size;
        uint32_t rate;
    } cases[] = {{0, "se/a.wav", 0, 0, 22050},
                 {1, "se/a.ogg", 0, 0, 11025},
                 {2, "se.pac", 33, (uint32_t)ogg.size(), 11025},
                 {7, "se.pac", 33, (uint32_t)ogg.size(), 11025}};
    for (const auto& c : cases) {
        SoundBuffer& buffer = sound.channelBuffers[1];
        // The buffer is emptied before each load. Three rows in a row expect 11025, and a leftover
        // from the row before would hide a load that did nothing.
        buffer.release();
        EXPECT_EQ(1, sound.loadChannel(1, c.path, c.offset, c.size, c.type)) << c.type;
        EXPECT_EQ(c.rate, buffer.samplesPerSecond) << c.type;
    }
    // A WAVE file read as Ogg fails.
    EXPECT_EQ(0, sound.loadChannel(2, "se/a.wav", 0, (uint32_t)wave.size(), 3));
}

TEST_F(SoundSystemTest, AnUnknownFileTypeReportsSuccessAndKeepsTheChannel)
{
    folder.write("se/a.wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 100)));
    ASSERT_EQ(1, sound.init(window));
    ASSERT_EQ(1, sound.loadChannel(3, "se/a.wav", 0, 0, 0));
    // The buffer's address is kept to show that type 9 neither releases nor replaces what the
    // channel holds, although the call returns 1.
    IDirectSoundBuffer8* before = sound.channelBuffers[3].buffer;
    EXPECT_EQ(1, sound.loadChannel(3, "se/a.wav", 0, 0, 9));
    EXPECT_EQ(before, sound.channelBuffers[3].buffer);
    // The music side behaves alike: the type is unknown, so success is reported even though no
    // such file was written.
    EXPECT_EQ(1, sound.openBgm("nothing", 0, 9));
}

TEST_F(SoundSystemTest, MusicArchiveEntriesAreReadFromTheirOffset)
{
    // 2000 stereo frames of 16 bits are 8000 bytes, so the header's length matches the data and
    // the loop starts half-way.
    const std::string music = loopingPcmFile(4000, 8000, stereoPattern(0, 2000));
    folder.write("mus.pac", std::string(50, 'x') + music);
    folder.write("mus/a.wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 2000)));
    ASSERT_EQ(1, sound.init(window));
    ASSERT_EQ(1, sound.openBgm("mus.pac", 50, 2));
    EXPECT_EQ(4000u, sound.music.loopStart);
    EXPECT_EQ(8000u, sound.music.dataLength);
    // Opening plain WAVE music after a looping source must set the loop start back to 0.
    ASSERT_EQ(1, sound.openBgm("mus/a.wav", 0, 0));
    EXPECT_EQ(0u, sound.music.loopStart);
    EXPECT_EQ(0, sound.openBgm("mus.pac", 0, 1));  // no header at the archive's start
}

TEST_F(SoundSystemTest, AChannelIsIdleWhenItPlaysNothing)
{
    folder.write("voice/a.wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 1000)));
    ASSERT_EQ(1, sound.init(window));
    EXPECT_EQ(1, sound.isChannelIdle(0));  // never loaded
    ASSERT_EQ(1, sound.loadChannel(0, "voice/a.wav", 0, 0, 0));
    EXPECT_EQ(1, sound.isChannelIdle(0));
    sound.playChannel(0, 0);
    // The play cursor alone cannot decide idleness: at 0 it looks the same before a start and
    // right after one.
    EXPECT_EQ(0, sound.isChannelIdle(0));  // just started, the cursor still at 0
    mix(400);
    EXPECT_EQ(0, sound.isChannelIdle(0));
    sound.stopChannel(0);
    EXPECT_EQ(1, sound.isChannelIdle(0));  // stopped half-way
    sound.playChannel(0, 0);
    // The file has 1000 frames, so mixing 1200 passes its end whether play resumed at 400 or began
    // again.
    mix(1200);
    EXPECT_EQ(1, sound.isChannelIdle(0));  // played to its end
    sound.releaseChannel(0);
    EXPECT_EQ(1, sound.isChannelIdle(0));
}

TEST_F(SoundSystemTest, ControlsReachTheirBuffers)
{
    folder.write("se/a.wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 100)));
    ASSERT_EQ(1, sound.init(window));
    ASSERT_EQ(1, sound.loadChannel(4, "se/a.wav", 0, 0, 0));
    sound.setChannelVolume(4, -1500);
    // A pan beyond the range is cut to its limit, 20000 to 10000, instead of being refused.
    sound.setChannelPan(4, 20000);
    sound.setChannelFrequency(4, 22050);
    EXPECT_EQ(-1500, sound.channelBuffers[4].volume);
    EXPECT_EQ(10000, sound.channelBuffers[4].pan);
    EXPECT_EQ(22050u, sound.channelBuffers[4].frequency);
    sound.setBgmVolume(-700);
    sound.setBgmPan(-300);
    sound.setBgmFrequency(0);
    EXPECT_EQ(-700, sound.music.ring.volume);
    EXPECT_EQ(-300, sound.music.ring.pan);
}

TEST_F(SoundSystemTest, WithoutADeviceEveryOperationDoesNothing)
{
    folder.write("se/a.wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 100)));
    hostDsoundFailCreate(1);
    EXPECT_EQ(0, sound.init(window));
    // The forced failure is lifted before the other calls, so their doing nothing comes from the
    // failed init and not from the test control.
    hostDsoundFailCreate(0);
    EXPECT_EQ(0, sound.loadChannel(0, "se/a.wav", 0, 0, 0));
    sound.playChannel(0, 1);
    sound.setChannelVolume(0, -100);
    sound.playBgm(1);
    sound.setBgmVolume(-100);
    sound.stopBgm();
    // A channel without a device counts as idle, so code that waits for a sound to finish does not
    // wait forever.
    EXPECT_EQ(1, sound.isChannelIdle(0));
    EXPECT_EQ(nullptr, sound.music.ring.buffer);
}

} // namespace
