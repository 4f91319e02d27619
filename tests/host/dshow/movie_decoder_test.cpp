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
    uint32_t first = pixels[0];
    for (uint32_t p : pixels) {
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
    ASSERT_EQ(hostDshowWriteTestMovie(path("a.avi").c_str(), 16, 16, 5, 10), 1);
    HostMovieDecoder decoder;
    ASSERT_EQ(decoder.open(path("a.avi").c_str()), 1);
    EXPECT_EQ(decoder.width(), 16);
    EXPECT_EQ(decoder.height(), 16);
    EXPECT_EQ(decoder.frameStepMs(), 100);
    std::vector<uint32_t> pixels(8 * 6);
    for (int k = 0; k < 5; ++k) {
        int64_t timeMs = -1;
        ASSERT_EQ(decoder.nextFrame(pixels.data(), 8, 6, &timeMs), 1) << k;
        EXPECT_EQ(timeMs, 100 * k);
        // JPEG's full-range grey comes back within a step or two.
        EXPECT_NEAR(flatGrey(pixels), 32 + 24 * k, 3) << k;
    }
    int64_t timeMs = 0;
    EXPECT_EQ(decoder.nextFrame(pixels.data(), 8, 6, &timeMs), 0);
    EXPECT_EQ(decoder.nextFrame(pixels.data(), 8, 6, &timeMs), 0);

    ASSERT_EQ(decoder.rewind(), 1);
    ASSERT_EQ(decoder.nextFrame(pixels.data(), 8, 6, &timeMs), 1);
    EXPECT_EQ(timeMs, 0);
    EXPECT_NEAR(flatGrey(pixels), 32, 3);
}

TEST_F(MovieDecoderTest, RefusesFilesThatHoldNoPlayableVideo)
{
    ASSERT_EQ(hostDshowWriteTestMovie(path("good.avi").c_str(), 16, 16, 3, 10), 1);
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
        EXPECT_EQ(decoder.nextFrame(pixels.data(), 2, 2, &timeMs), -1) << name;
    }
}

TEST_F(MovieDecoderTest, DamagedTailEndsTheStreamWithoutCrashing)
{
    ASSERT_EQ(hostDshowWriteTestMovie(path("good.avi").c_str(), 16, 16, 6, 10), 1);
    std::string bytes = folder.read("good.avi");
    // Cut inside the pictures, and also scribble over the middle of them.
    std::string cut = bytes.substr(0, bytes.size() * 2 / 3);
    std::string scribbled = bytes;
    for (size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; i += 7)
        scribbled[i] = (char)(scribbled[i] ^ 0x5A);
    folder.write("cut.avi", cut);
    folder.write("scribbled.avi", scribbled);
    for (const char* name : {"cut.avi", "scribbled.avi"}) {
        HostMovieDecoder decoder;
        if (!decoder.open(path(name).c_str()))
            continue;  // refused at the door is fine too
        std::vector<uint32_t> pixels(16 * 16);
        int64_t timeMs = 0;
        int results = 0;
        while (results < 100 && decoder.nextFrame(pixels.data(), 16, 16, &timeMs) != 0)
            ++results;
        EXPECT_LT(results, 100) << name;  // it ends
    }
}

} // namespace
