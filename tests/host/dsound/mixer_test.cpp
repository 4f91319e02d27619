// The mix: exactness of one plain source, formats, gain and pan laws,
// resampling, looping and the one-shot end.
#include <gtest/gtest.h>

#include <cmath>

#include "host/dsound/dsound_test_controls.h"
#include "tests/host/dsound/dsound_test_util.h"
#include "tests/support/sound_files.h"
#include "tests/support/sound_fixture.h"

namespace {

// The device and the mix helper come from SoundFixture; mix(n) yields n stereo frames, hence 2 * n
// samples.
class MixerTest : public SoundFixture {};

// Copies the bytes in host order, and an odd last byte is left out.
std::vector<int16_t> asSamples(const std::string& bytes)
{
    std::vector<int16_t> v(bytes.size() / 2);
    std::memcpy(v.data(), bytes.data(), v.size() * 2);
    return v;
}

TEST_F(MixerTest, PlainSourcePassesThroughSampleExactThenStopsAtStart)
{
    const std::string data = stereoPattern(0, 3000);
    IDirectSoundBuffer* b = bufferWith(device, pcmFormat(2, 44100, 16), data);
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(DS_OK, b->Play(0, 0, 0));
    // Mixed in uneven pieces, as an audio device asks.
    std::vector<int16_t> out = mix(1234);
    // 1234 + 2766 = 4000 frames make 8000 samples. The source supplies the first 6000, and the
    // remaining 2000 must be silence.
    std::vector<int16_t> rest = mix(2766);
    out.insert(out.end(), rest.begin(), rest.end());
    const std::vector<int16_t> expected = asSamples(data);
    ASSERT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 6000), expected);
    for (size_t i = 6000; i < out.size(); ++i)
        ASSERT_EQ(0, out[i]) << "after the end, at " << i;
    // Starting at 1 shows that the zeros below were really reported. A one-shot that ran out is no
    // longer playing and stands at its start again.
    DWORD status = 1, play = 1, write = 1;
    b->GetStatus(&status);
    b->GetCurrentPosition(&play, &write);
    EXPECT_EQ(0u, status);
    EXPECT_EQ(0u, play);
    EXPECT_EQ(0u, write);
    b->Release();
}

TEST_F(MixerTest, FormatsBecomeSixteenBitStereo)
{
    // 8-bit samples are unsigned around 0x80 and are scaled by 256: 0xFF gives 127 * 256 = 32512,
    // 0xC0 gives 64 * 256 = 16384 and 0x00 gives -32768. Mono goes to both sides unchanged.
    struct Case {
        WORD channels, bits;
        std::string bytes;
        std::vector<int16_t> expected;  // first two output frames
    } cases[] = {
        {1, 8, std::string("\x80\xff\x00\x80", 4), {0, 0, 32512, 32512}},
        {2, 8, std::string("\x00\xc0\x80\x80", 4), {-32768, 16384, 0, 0}},
        {1, 16, s16({-300, 12345}), {-300, -300, 12345, 12345}},
        {2, 16, s16({1, -2, 3, -4}), {1, -2, 3, -4}},
    };
    for (const Case& c : cases) {
        IDirectSoundBuffer* b = bufferWith(device, pcmFormat(c.channels, 44100, c.bits), c.bytes);
        ASSERT_NE(nullptr, b);
        b->Play(0, 0, 0);
        const std::vector<int16_t> out = mix(2);
        EXPECT_EQ(c.expected, out) << c.channels << " channels, " << c.bits << " bits";
        b->Release();
    }
}

TEST_F(MixerTest, VolumeAndPanFollowTheDecibelLaw)
{
    // Values are hundredths of a decibel, so the gain is 10 to the power of value / 2000: -2000
    // gives 0.1. Positive pan weakens the left side, negative pan the right. In the last row
    // volume and pan add up on the left, -1000 - 1000 = -2000, while the right keeps -1000, about
    // 0.316.
    struct Case {
        LONG volume, pan;
        double left, right;  // expected linear gains
    } cases[] = {
        {0, 0, 1.0, 1.0},
        {-600, 0, std::pow(10.0, -0.3), std::pow(10.0, -0.3)},
        {-2000, 0, 0.1, 0.1},
        {-10000, 0, 0.0, 0.0},
        {0, -10000, 1.0, 0.0},
        {0, 10000, 0.0, 1.0},
        {0, 2000, 0.1, 1.0},
        {0, -600, 1.0, std::pow(10.0, -0.3)},
        {-1000, 1000, std::pow(10.0, -1.0), std::pow(10.0, -0.5)},
    };
    // Opposite signs on the two sides make swapped channels show up.
    const std::string dc = s16({20000, -20000, 20000, -20000});
    for (const Case& c : cases) {
        IDirectSoundBuffer* b = bufferWith(device, pcmFormat(2, 44100, 16), dc);
        ASSERT_NE(nullptr, b);
        ASSERT_EQ(DS_OK, b->SetVolume(c.volume));
        ASSERT_EQ(DS_OK, b->SetPan(c.pan));
        b->Play(0, 0, DSBPLAY_LOOPING);
        const std::vector<int16_t> out = mix(1);
        // A tolerance of 1 leaves room for rounding, as with 20000 * 0.501.
        EXPECT_NEAR(20000 * c.left, out[0], 1.0) << c.volume << " / " << c.pan;
        EXPECT_NEAR(-20000 * c.right, out[1], 1.0) << c.volume << " / " << c.pan;
        b->Release();
    }
}

TEST_F(MixerTest, SumsAreClipped)
{
    IDirectSoundBuffer* a = bufferWith(device, pcmFormat(2, 44100, 16), s16({30000, -30000}));
    IDirectSoundBuffer* b = bufferWith(device, pcmFormat(2, 44100, 16), s16({30000, -30000}));
    a->Play(0, 0, DSBPLAY_LOOPING);
    b->Play(0, 0, DSBPLAY_LOOPING);
    // The sums are 60000 and -60000. They must stop at the 16-bit limits, as wrapping would turn
    // 60000 into -5536.
    EXPECT_EQ((std::vector<int16_t>{32767, -32768}), mix(1));
    a->Release();
    b->Release();
}

TEST_F(MixerTest, OtherRatesAreResampledLinearly)
{
    // A mono ramp at 22050 Hz, native or through SetFrequency on a 44100 Hz
    // buffer: each source frame lasts two output frames, the second halfway.
    const std::string ramp = s16({0, 1000, 2000, 3000, 4000});
    // The source advances 22050 / 44100 = 0.5 frame per output frame, giving positions 0, 0.5, 1,
    // 1.5 and 2. Each value appears twice because mono feeds both sides.
    const std::vector<int16_t> expected = {0, 0, 500, 500, 1000, 1000, 1500, 1500, 2000, 2000};
    IDirectSoundBuffer* native = bufferWith(device, pcmFormat(1, 22050, 16), ramp);
    native->Play(0, 0, 0);
    EXPECT_EQ(expected, mix(5));
    DWORD play = 0;
    native->GetCurrentPosition(&play, nullptr);
    // Five steps of 0.5 reach 2.5; the position reports the whole frame 2, at 2 bytes a frame.
    EXPECT_EQ(2u * 2, play);  // frame 2 of the source after 5 output frames
    native->Release();

    IDirectSoundBuffer* slowed = bufferWith(device, pcmFormat(1, 44100, 16), ramp);
    ASSERT_EQ(DS_OK, slowed->SetFrequency(22050));
    slowed->Play(0, 0, 0);
    EXPECT_EQ(expected, mix(5));
    slowed->Release();

    // Twice the rate takes every second frame.
    IDirectSoundBuffer* fast = bufferWith(device, pcmFormat(1, 44100, 16), ramp);
    // The step is now 88200 / 44100 = 2, so frames 0, 2 and 4 are heard and the fourth output
    // frame lies past the end and is silent.
    fast->SetFrequency(88200);
    fast->Play(0, 0, 0);
    EXPECT_EQ((std::vector<int16_t>{0, 0, 2000, 2000, 4000, 4000, 0, 0}), mix(4));
    fast->Release();
}

TEST_F(MixerTest, LoopingWrapsWithoutGapAndStopKeepsThePosition)
{
    const std::string data = stereoPattern(0, 100);
    const std::vector<int16_t> one = asSamples(data);
    IDirectSoundBuffer* b = bufferWith(device, pcmFormat(2, 44100, 16), data);
    b->Play(0, 0, DSBPLAY_LOOPING);
    // 250 frames run through the 100-frame buffer two and a half times. One pass is 200 samples,
    // hence the modulo below.
    const std::vector<int16_t> out = mix(250);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(one[i % 200], out[i]) << i;
    DWORD status = 0, play = 0, write = 0;
    b->GetStatus(&status);
    EXPECT_EQ((DWORD)(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING), status);
    b->GetCurrentPosition(&play, &write);
    // 250 frames leave the cursor at frame 50 of the third pass, and each frame has 4 bytes.
    EXPECT_EQ(50u * 4, play);
    EXPECT_NE(play, write);  // the write cursor runs ahead while playing

    b->Stop();
    // Mixing while stopped gives silence and must not move the cursor, which the next position
    // check confirms.
    EXPECT_EQ(std::vector<int16_t>(20, 0), mix(10));
    b->GetCurrentPosition(&play, &write);
    EXPECT_EQ(50u * 4, play);
    EXPECT_EQ(play, write);
    // Play does not rewind: it goes on at frame 50, whose left sample has index 50 * 2 = 100.
    b->Play(0, 0, DSBPLAY_LOOPING);
    const std::vector<int16_t> resumed = mix(1);
    EXPECT_EQ(one[100], resumed[0]);
    EXPECT_EQ(one[101], resumed[1]);
    b->Release();
}

}  // namespace
