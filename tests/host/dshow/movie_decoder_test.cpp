/*
 * Tests the movie decoder on small files written to a temporary folder: good ones, files that are
 * no movie, damaged ones and ones with sound. A decoder is opened on a path and then asked for
 * pictures one at a time, scaled to the size the caller wants. nextFrame returns 1 for a picture,
 * 0 at the end and -1 when nothing is open, and the loops here depend on that difference. Sound is
 * taken separately, after it has been decoded ahead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host/dshow/dshow_test_controls.h"
#include "host/dshow/movie_decoder.h"
#include "tests/support/temp_folder.h"

namespace {

// Grey of a decoded picture (blue byte) and whether it is one flat, opaque value.
int flatGrey(const std::vector<uint32_t>& pixels)
{
    // Every pixel is compared with the first, so the picture must not be empty. The result -1 lies
    // well outside the tolerance around the darkest grey expected, 32, so a picture that is not
    // flat fails the caller's check.
    uint32_t first = pixels[0];
    for (uint32_t p : pixels) {
        // The top byte is the alpha and must be full. The difference is taken as int, since
        // subtracting unsigned values would wrap for a darker pixel.
        if ((p >> 24) != 0xFF || std::abs((int)(p & 0xFF) - (int)(first & 0xFF)) > 3)
            return -1;
    }
    return (int)(first & 0xFF);
}

class MovieDecoderTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string path(const char* name) const { return folder.path() + "/" + name; }
};

TEST_F(MovieDecoderTest, DecodesEveryPictureInOrderWithItsTime)
{
    // Five pictures of 16 x 16 at ten per second, hence the step of 100 ms checked below.
    ASSERT_EQ(hostDshowWriteTestMovie(path("a.avi").c_str(), 16, 16, 5, 10), 1);
    HostMovieDecoder decoder;
    ASSERT_EQ(decoder.open(path("a.avi").c_str()), 1);
    EXPECT_EQ(decoder.width(), 16);
    EXPECT_EQ(decoder.height(), 16);
    EXPECT_EQ(decoder.frameStepMs(), 100);
    // Smaller than the movie and of another shape, so every picture has to be scaled on its way
    // out.
    std::vector<uint32_t> pixels(8 * 6);
    for (int k = 0; k < 5; ++k) {
        // Starts at a value no picture has, so that a time left unset would show.
        int64_t timeMs = -1;
        ASSERT_EQ(decoder.nextFrame(pixels.data(), 8, 6, &timeMs), 1) << k;
        EXPECT_EQ(timeMs, 100 * k);
        // JPEG's full-range grey comes back within a step or two.
        EXPECT_NEAR(flatGrey(pixels), 32 + 24 * k, 3) << k;
    }
    int64_t timeMs = 0;
    EXPECT_EQ(decoder.nextFrame(pixels.data(), 8, 6, &timeMs), 0);
    // Asking again after the end gives the end again, not an error or a first picture.
    EXPECT_EQ(decoder.nextFrame(pixels.data(), 8, 6, &timeMs), 0);

    // Works from the end of the stream too: the next picture is the first one, with time 0.
    ASSERT_EQ(decoder.rewind(), 1);
    ASSERT_EQ(decoder.nextFrame(pixels.data(), 8, 6, &timeMs), 1);
    EXPECT_EQ(timeMs, 0);
    EXPECT_NEAR(flatGrey(pixels), 32, 3);
}

TEST_F(MovieDecoderTest, RefusesFilesThatHoldNoPlayableVideo)
{
    ASSERT_EQ(hostDshowWriteTestMovie(path("good.avi").c_str(), 16, 16, 3, 10), 1);
    // The first 64 bytes of a real movie make a file that begins properly and then stops.
    std::string good = folder.read("good.avi");
    folder.write("empty.avi", "");
    folder.write("text.avi", std::string(4096, 'x'));
    folder.write("header.avi", good.substr(0, 64));
    // A playlist format could name other files: it is not a movie here.
    folder.write("list.m3u8", "#EXTM3U\n#EXTINF:1,\ngood.avi\n");
    const char* names[] = {"empty.avi", "text.avi", "header.avi", "list.m3u8", "missing.avi"};
    for (const char* name : names) {
        HostMovieDecoder decoder;
        EXPECT_EQ(decoder.open(path(name).c_str()), 0) << name;
        EXPECT_EQ(decoder.isOpen(), 0) << name;
        std::vector<uint32_t> pixels(4);
        int64_t timeMs = 0;
        // A decoder that did not open answers -1, not the 0 that would look like a movie played to
        // its end.
        EXPECT_EQ(decoder.nextFrame(pixels.data(), 2, 2, &timeMs), -1) << name;
    }
}

TEST_F(MovieDecoderTest, DamagedTailEndsTheStreamWithoutCrashing)
{
    ASSERT_EQ(hostDshowWriteTestMovie(path("good.avi").c_str(), 16, 16, 6, 10), 1);
    std::string bytes = folder.read("good.avi");
    // Cut inside the pictures, and also scribble over the middle of them.
    std::string cut = bytes.substr(0, bytes.size() * 2 / 3);
    // Keeps the full length; every seventh byte of the middle third is changed, and since the XOR
    // mask is not zero each of them really differs.
    std::string scribbled = bytes;
    for (size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; i += 7)
        scribbled[i] = (char)(scribbled[i] ^ 0x5A);
    folder.write("cut.avi", cut);
    folder.write("scribbled.avi", scribbled);
    for (const char* name : {"cut.avi", "scribbled.avi"}) {
        HostMovieDecoder decoder;
        // How much damage a file may have and still open is left free; what matters is that an
        // opened one comes to an end.
        if (!decoder.open(path(name).c_str()))
            continue;  // refused at the door is fine too
        std::vector<uint32_t> pixels(16 * 16);
        int64_t timeMs = 0;
        int results = 0;
        // Pictures and errors both count, and only 0 stops the loop early. The movie has six
        // pictures, so reaching 100 means the decoder is going round without advancing.
        while (results < 100 && decoder.nextFrame(pixels.data(), 16, 16, &timeMs) != 0)
            ++results;
        EXPECT_LT(results, 100) << name;  // it ends
    }
}

TEST_F(MovieDecoderTest, NoSoundIsTakenBeforeAnyIsDecoded)
{
    ASSERT_EQ(hostDshowWriteTestMovie(path("a.avi").c_str(), 16, 16, 3, 10, 1000), 1);
    HostMovieDecoder decoder;
    ASSERT_EQ(decoder.open(path("a.avi").c_str()), 1);
    ASSERT_EQ(decoder.hasAudio(), 1);
    // Two values, left and right, for each of 64 sample frames. The filler 7 shows whether the
    // buffer was written.
    std::vector<int16_t> samples(2 * 64, 7);
    // Taking sound does not decode any: with nothing ready it returns 0 and leaves the buffer as
    // it was.
    EXPECT_EQ(decoder.takeAudio(samples.data(), 64), 0);
    EXPECT_EQ(samples[0], 7);
    decoder.readAudioAhead(64);
    EXPECT_EQ(decoder.takeAudio(samples.data(), 64), 64);
    // The last value of the 64th frame, so the buffer was filled to its end.
    EXPECT_NE(samples[127], 7);
}

// An MPEG program of a few pictures whose sound goes from a stereo frame to
// a mono one (the header of the second frame says so).
const char soundTurningMono[] =
    "\x00\x00\x01\xe0\x02\x10\x31\x00\x03\x7b\xb1\x11\x00\x03\x5f\x91\x00\x00\x01\xb3\x01\x00\x10\x13"
    "\xff\xff\xe0\x18\x00\x00\x01\xb8\x00\x00\x00\x40\x00\x00\x01\x00\x00\x0f\xff\xf8\x00\x00\x01\x01"
    "\x13\xf3\xa8\x00\x6e\x01\x70\x00\x00\x00\x00\x00\x00\x00\x15\x00\x9c\x03\x42\x60\x0c\x40\x30\x00"
    "\xb8\x04\xe4\x30\x07\xc8\x01\xd0\x06\xa0\x3a\x21\x06\xa1\x24\xd0\x0d\x10\x43\x01\xd0\x0c\x43\x4b"
    "\x0c\x4f\x21\x94\x5e\x48\x0e\xc0\x4c\x34\x85\x64\x74\x6d\x0a\xe3\x10\x9e\x9b\xd6\x82\x01\x88\x20"
    "\x15\x13\x41\x02\xa4\x00\xc0\x04\x20\x18\x00\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xff\xff\x12\x45\x21\x00\x03\x66\x8d\xff\xf5\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x20\x53\x54"
    "\x41\x52\x54\x20\x53\x43\x52\x49\x50\x54\x20\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x16\x90\x67\x1e\x70"
    "\x49\x50\x54\x20\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x16\x90\x67\x1e\x70\xe9\x1e\x51\xeb\x0e\x92\x5f"
    "\x16\x0f\xbe\xfb\xbb\xbb\xbb\x6d\xf2\xd8\xb6\x3e\x7c\xf9\x6c\x5b\x1f\x2d\x8b\x62\xd8\xd8\x1d\x8d"
    "\xdd\xdd\xe1\xb6\xf9\x6c\x5b\x1f\x3e\x7c\xb6\x2d\x8f\x96\xc5\xb1\x63\x6a\x1c\x54\xe9\x11\xbd\x03"
    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xff\xff\xff\xff\xff\x12\xc7\xd6\xcd\x09\xc8\xa4\x99\x82\xe4\xfb\x54\x10\xb9\x00\x9b\xe0"
    "\xde\x50\x88\x69\xad\xcf\x5b\x87\x20\xf2\x52\x0b\x21\x1a\x51\x56\x85\x70\xa5\x7b\x01\x54\x33\x61"
    "\x9a\x78\x8b\x44\x42\xe8\xaa\xc5\xee\x64\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x12\xc7\xd6\xcd"
    "\x09\xc8\xa4\x99\x82\xe4\xfb\x31\x56\xc2\x18\x20\xde\xca\x75\x6d\xbe\x5b\x17\x57\xcf\x9f\x2e\xab"
    "\x63\xe5\xb1\x6c\x5d\x85\x70\xa5\x7b\x01\x54\x33\x61\x9a\x78\x8b\x44\x42\xe8\xaa\xc5\xee\x64\x20"
    "\x0c\x73\xa2\xe2\xa3\xea\x69\x77\x74\x43\x25\xab\x61\x7c\xe3\x10\x10\x8b\x44\x42\xe8\xaa\xc5\xee"
    "\x64\x20\x0c\x73\xa2\xe2\xa3\xea\x69\x77\x74\x43\x25\xab\x61\x7c\xe3\x10\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xff\xff\xff\xff\x00\x00\x01\xc0\x02\x45\x21\x00\x03\x66\x8d\xff\xf5\x2a\x2a\x2a\x2a\x2a"
    "\x2a\x2a\x2a\x20\x53\x54\x41\x52\x54\x20\x53\x43\x52\x49\x50\x54\x20\x2a\x2a\x2a\x2a\x2a\x2a\x2a"
    "\x2a\x16\x90\x67\x1e\x70\xe9\x1e\x51\xeb\x0e\x92\x5f\x16\x0f\xbe\xfb\xbb\xbb\xbb\x6d\xf2\xd8\xb6"
    "\x3e\x7c\xf9\x6c\x5b\x1f\x2d\x8b\x62\xd8\xd8\x1d\x8d\xdd\xdd\xe1\xb6\xf9\x6c\x5b\x1f\x3e\x7c\xb6"
    "\x2d\x8f\x96\xc5\xb1\x63\x6a\x1c\x54\xe9\x11\xbd\x03\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x12\xc7\xd6\xcd"
    "\x09\xc8\xa4\x99\x82\xe4\xfb\x54\x10";

// Playing on across the change needs the sound converter set up again for one channel instead of
// two; the test asks for no exact samples, just that sound still comes out.
TEST_F(MovieDecoderTest, SoundThatChangesItsChannelsIsResampledAnew)
{
    // The data contains zero bytes, so the length is given explicitly, less the terminator that
    // the literal adds.
    folder.write("turns.mpg", std::string(soundTurningMono, sizeof soundTurningMono - 1));
    HostMovieDecoder decoder;
    ASSERT_EQ(decoder.open(path("turns.mpg").c_str()), 1);
    ASSERT_EQ(decoder.hasAudio(), 1);
    std::vector<uint32_t> pixels(4 * 4);
    int64_t timeMs = 0;
    // Reads until the end or an error, whichever comes first, so the decoder has been through the
    // file before its sound is asked for.
    while (decoder.nextFrame(pixels.data(), 4, 4, &timeMs) == 1) {
    }
    decoder.readAudioAhead(44100);
    // Room for the 44100 stereo frames requested below, though the short file need not supply that
    // many.
    std::vector<int16_t> samples(2 * 44100);
    EXPECT_GT(decoder.takeAudio(samples.data(), 44100), 0);
}

} // namespace
