// Ogg Vorbis loading, from a loose file and from an archive entry.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/sound/sound_buffer.h"
#include "tests/support/sound_files.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

class OggLoadTest : public SoundFixture {
protected:
    OggLoadTest() : folder(true) {}
    TempFolder folder;
};

// Decoded audio is a tone, not silence: some sample is loud.
int peak(SoundBuffer& b)
{
    // A lock may return two parts when the range wraps. This one covers the whole buffer from its
    // start, so the first part holds it all and the second is not read.
    LPVOID p1 = nullptr, p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // -1 is below any threshold, so a failed lock also fails the caller's loudness check.
    if (!b.lockFromStart(b.bufferBytes, &p1, &n1, &p2, &n2))
        return -1;
    const int16_t* s = static_cast<const int16_t*>(p1);
    int most = 0;
    // n1 counts bytes, and each sample takes two.
    for (DWORD i = 0; i < n1 / 2; ++i)
        most = std::max(most, std::abs((int)s[i]));
    b.unlock();
    return most;
}

TEST_F(OggLoadTest, AFileIsDecodedWholeToSixteenBits)
{
    // The expected size is frames * channels * 2 bytes: 33075 * 2 * 2 = 132300, and 1001 * 2 =
    // 2002. The odd frame count shows that the last frames are not rounded away.
    struct Case {
        int channels, rate, frames;
        DWORD bytes;
    } cases[] = {
        {2, 22050, 33075, 132300},  // 1.5 s
        {1, 44100, 4410, 8820},
        {1, 8000, 1001, 2002},
    };
    for (const Case& c : cases) {
        folder.write("voice/a.ogg", oggTone(c.channels, c.rate, c.frames));
        SoundBuffer b;
        ASSERT_EQ(1, b.loadOggFile(device, "voice/a.ogg")) << c.rate;
        EXPECT_EQ(c.bytes, b.bufferBytes);
        EXPECT_EQ(c.channels, b.channels);
        EXPECT_EQ((DWORD)c.rate, b.samplesPerSecond);
        EXPECT_EQ(16, b.bitsPerSample);
        // The stream's own rate also becomes the base frequency.
        EXPECT_EQ((DWORD)c.rate, b.baseFrequency);
        EXPECT_GT(peak(b), 8000) << c.rate;
    }
}

TEST_F(OggLoadTest, AnArchiveEntryIsDecodedFromItsBytesOnly)
{
    const std::string ogg = oggTone(2, 22050, 33075);
    // Another stream right after the entry must not be read into it.
    const std::string other = oggTone(1, 8000, 800);
    folder.write("vic.pac", std::string(77, 'p') + ogg + other);
    SoundBuffer b;
    // The size comes before the offset, and 77 skips the filler in front of the entry.
    ASSERT_EQ(1, b.loadOggMemory(device, "vic.pac", (DWORD)ogg.size(), 77));
    EXPECT_EQ(132300u, b.bufferBytes);
    EXPECT_EQ(2, b.channels);
    EXPECT_EQ(22050u, b.samplesPerSecond);
    EXPECT_GT(peak(b), 8000);
}

TEST_F(OggLoadTest, CorruptStreamsFail)
{
    const std::string ogg = oggTone(1, 22050, 2205);
    std::string scrambled = ogg;
    // Flipping bits in every seventh byte, the first included, breaks the opening tag as well as
    // the data behind it.
    for (size_t i = 0; i < scrambled.size(); i += 7)
        scrambled[i] = (char)(scrambled[i] ^ 0x5A);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not Ogg", std::string(4000, 'z')},
        {"empty", ""},
        {"scrambled", scrambled},
        {"headers only", ogg.substr(0, 200)},
        {"a WAVE file", waveFile(1, 2, 44100, 16, stereoPattern(0, 100))},
    };
    for (const Case& c : cases) {
        folder.write("se/bad.ogg", c.bytes);
        // The two bytes in front make the archive offset differ from 0, so both loaders see the
        // same bad bytes by different routes.
        folder.write("se.pac", "xx" + c.bytes);
        SoundBuffer b;
        EXPECT_EQ(0, b.loadOggFile(device, "se/bad.ogg")) << c.what;
        EXPECT_EQ(0, b.loadOggMemory(device, "se.pac", (DWORD)c.bytes.size(), 2)) << c.what;
        EXPECT_EQ(nullptr, b.buffer) << c.what;
    }
    SoundBuffer b;
    folder.write("se.pac", ogg);
    // The stream itself is good here. Only the size is wrong, one byte more than the file holds.
    EXPECT_EQ(0, b.loadOggMemory(device, "se.pac", (DWORD)ogg.size() + 1, 0)) << "entry past the file";
    EXPECT_EQ(0, b.loadOggFile(device, ""));
    EXPECT_EQ(0, b.loadOggFile(device, "se/missing.ogg"));
}

}  // namespace
