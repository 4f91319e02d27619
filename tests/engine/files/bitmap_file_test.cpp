/*
 * Saves bitmaps into a temporary folder, checks the file bytes against the BMP layout, and loads
 * them back to compare pixels. A fixed pattern fills the buffers so that swapped rows or shifted
 * columns show up. The remaining tests cover failure: saves that must leave an existing file
 * alone, damaged headers that must be refused, and a buffer handed over from outside. Row padding
 * to four bytes runs through most of the expected numbers.
 */
#include "engine/files/bitmap_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/host_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

class BitmapFileTest : public HostFixture {
protected:
    // The tests save under bare names and read the same files through folder, so relative paths
    // have to resolve inside it.
    BitmapFileTest() : folder(true) {}

    // A bitmap whose every byte tells its row and column apart.
    static void fillPattern(Bitmap& bitmap)
    {
        const uint32_t pixelBytes = bitmap.bitsPerPixel / 8;
        // Row 2, byte 3 gets 2 * 31 + 3 * 7 + 1 = 84. Padding at the end of a row is not filled,
        // so comparisons must stop at the pixel bytes when a row has padding.
        for (uint32_t y = 0; y < bitmap.height; ++y)
            for (uint32_t x = 0; x < bitmap.width * pixelBytes; ++x)
                bitmap.pixels[(size_t)y * bitmap.stride + x] = (uint8_t)(y * 31 + x * 7 + 1);
    }

    TempFolder folder;
};

// Copies the bytes because BMP header fields are not aligned: the file size stands at offset 2.
// The value is read in the host's byte order, which must be little-endian to match the file.
uint32_t u32At(const std::string& data, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, data.data() + offset, 4);
    return value;
}

void putU32(std::string& data, size_t offset, uint32_t value)
{
    std::memcpy(&data[offset], &value, 4);
}

TEST_F(BitmapFileTest, ThumbnailRoundTripsWithItsFileLayout)
{
    Bitmap bitmap;
    ASSERT_EQ(1, bitmap.allocate(96, 72, BitmapOwn24));
    // 96 pixels of 3 bytes make 288, already a multiple of 4, so these rows carry no padding and
    // can be compared whole.
    EXPECT_EQ(288u, bitmap.stride);
    EXPECT_EQ(288u * 72, bitmap.byteSize);
    fillPattern(bitmap);
    ASSERT_EQ(1, bitmap.saveBmp("savedata001.bmp"));

    const std::string file = folder.read("savedata001.bmp");
    // 54 bytes of headers and 72 rows of 288 bytes: 54 + 20736 = 20790.
    ASSERT_EQ(20790u, file.size());
    EXPECT_EQ("BM", file.substr(0, 2));
    EXPECT_EQ(20790u, u32At(file, 2));
    EXPECT_EQ(54u, u32At(file, 10));
    EXPECT_EQ(40u, u32At(file, 14));
    EXPECT_EQ(96u, u32At(file, 18));
    EXPECT_EQ(72u, u32At(file, 22));
    // The file's first row is the buffer's last: files are bottom-up.
    EXPECT_EQ(0, std::memcmp(file.data() + 54, bitmap.pixels + 71 * 288, 288));
    // The temporary file must be gone after a successful save.
    EXPECT_FALSE(folder.exists("savedata001.bmp.tmp"));

    Bitmap loaded;
    // The name differs from the saved one in case only, so loading has to find files regardless of
    // case.
    ASSERT_EQ(1, loaded.loadBmp("SAVEDATA001.BMP"));
    EXPECT_EQ(BitmapOwn24, loaded.kind);
    EXPECT_EQ(96u, loaded.width);
    EXPECT_EQ(72u, loaded.height);
    EXPECT_EQ(0, std::memcmp(bitmap.pixels, loaded.pixels, 288 * 72));
}

TEST_F(BitmapFileTest, OddWidthRowsArePaddedInTheFile)
{
    Bitmap bitmap;
    ASSERT_EQ(1, bitmap.allocate(97, 3, BitmapOwn24));
    // 97 * 3 = 291 bytes, rounded up to 292, which leaves one padding byte per row.
    EXPECT_EQ(292u, bitmap.stride);
    fillPattern(bitmap);
    ASSERT_EQ(1, bitmap.saveBmp("odd.bmp"));
    const std::string file = folder.read("odd.bmp");
    ASSERT_EQ(54u + 3 * 292, file.size());
    // With three rows the middle one has the same index in the file and in the buffer, so no flip
    // is needed here.
    EXPECT_EQ(0, std::memcmp(file.data() + 54 + 292, bitmap.pixels + 292, 291));
    EXPECT_EQ(0, file[54 + 291]);

    Bitmap loaded;
    ASSERT_EQ(1, loaded.loadBmp("odd.bmp"));
    for (uint32_t y = 0; y < 3; ++y)
        EXPECT_EQ(0, std::memcmp(bitmap.pixels + y * 292, loaded.pixels + y * 292, 291)) << y;
}

TEST_F(BitmapFileTest, ThirtyTwoBitBufferIsWrittenAsTwentyFourBits)
{
    Bitmap bitmap;
    ASSERT_EQ(1, bitmap.allocate(3, 2, BitmapOwn32));
    EXPECT_EQ(12u, bitmap.stride);
    fillPattern(bitmap);
    ASSERT_EQ(1, bitmap.saveBmp("wide.bmp"));
    // In the file a row is 3 * 3 = 9 bytes padded to 12. That equals the 32-bit stride by chance,
    // so the comparison below steps 4 bytes per pixel in one buffer and 3 in the other.
    EXPECT_EQ(54u + 2 * 12, folder.read("wide.bmp").size());

    Bitmap loaded;
    ASSERT_EQ(1, loaded.loadBmp("wide.bmp"));
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x)
            EXPECT_EQ(0, std::memcmp(bitmap.pixels + y * 12 + x * 4, loaded.pixels + y * 12 + x * 3, 3))
                << x << "," << y;
}

TEST_F(BitmapFileTest, EmptyBitmapWritesNothing)
{
    Bitmap bitmap;
    // A bitmap that was never allocated is refused before any file is created, the temporary one
    // included.
    EXPECT_EQ(0, bitmap.saveBmp("empty.bmp"));
    EXPECT_FALSE(folder.exists("empty.bmp"));
    EXPECT_FALSE(folder.exists("empty.bmp.tmp"));
}

TEST_F(BitmapFileTest, FailedWriteKeepsThePreviousFile)
{
    folder.write("keep.bmp", "old thumbnail");
    // A folder in the temporary file's place makes the write fail.
    folder.write("keep.bmp.tmp/blocker", "");
    Bitmap bitmap;
    ASSERT_EQ(1, bitmap.allocate(4, 4, BitmapOwn24));
    // The save goes through "keep.bmp.tmp" and touches the real name only after the write
    // succeeded, which is why the old content survives.
    EXPECT_EQ(0, bitmap.saveBmp("keep.bmp"));
    EXPECT_EQ("old thumbnail", folder.read("keep.bmp"));
    EXPECT_EQ(0, bitmap.saveBmp("missing\\folder\\x.bmp"));
}

TEST_F(BitmapFileTest, AThumbnailIsWrittenIntoASaveFolderOfAnyLength)
{
    // A save folder of 1023 bytes, the most it holds, in levels of 250.
    std::string relative;
    const size_t base = folder.path().size() + 1;
    for (int level = 0; base + relative.size() < 1023; ++level) {
        // One byte is kept back for the slash. With a base of 24 bytes, three levels of 250 leave
        // 246 bytes, so the last level is 245 characters and its slash.
        const size_t room = 1023 - base - relative.size() - 1;
        relative += std::string(room < 250 ? room : 250, (char)('a' + level)) + "/";
    }
    ASSERT_EQ(base + relative.size(), 1023u);
    folder.write(relative + "keep", "");
    // The file name adds 15 bytes, so the full path is 1038 bytes long, and the temporary name is
    // longer still.
    const std::string path = folder.path() + "/" + relative + "savedata001.bmp";
    Bitmap bitmap;
    ASSERT_EQ(1, bitmap.allocate(4, 4, BitmapOwn24));
    EXPECT_EQ(1, bitmap.saveBmp(path.c_str()));
    EXPECT_EQ(folder.read(relative + "savedata001.bmp").size(), 54u + 4 * 12);
}

TEST_F(BitmapFileTest, DamagedFilesAreRefusedAndLeaveTheBitmapEmpty)
{
    Bitmap good;
    ASSERT_EQ(1, good.allocate(4, 3, BitmapOwn24));
    fillPattern(good);
    ASSERT_EQ(1, good.saveBmp("good.bmp"));
    const std::string original = folder.read("good.bmp");

    struct Case {
        const char* name;
        size_t offset;  // where a 32-bit value is put, or npos
        uint32_t value;
        size_t length;  // the file is cut to this length
    };
    const size_t keep = std::string::npos;
    // The good file has 54 + 3 * 12 = 90 bytes. 0x4D41 is stored as "AM" instead of "BM", and
    // 0xFFFFFFFD is -3, a top-down height. The huge width times 24 bits is a multiple of 2^32, so
    // a size worked out in 32 bits would wrap to 0 and look harmless.
    const Case cases[] = {
        {"signature", 0, 0x4D41, keep},
        {"32 bits per pixel", 28, 32, keep},
        {"compressed", 30, 1, keep},
        {"zero width", 18, 0, keep},
        {"negative height", 22, 0xFFFFFFFDu, keep},
        {"huge width", 18, 0x40000000u, keep},
        {"huge height", 22, 0x7FFFFFFFu, keep},
        {"data offset past the end", 10, 0x7FFFFFF0u, keep},
        {"data offset inside the headers", 10, 20, keep},
        {"truncated rows", keep, 0, original.size() - 1},
        {"header only", keep, 0, 54},
        {"short header", keep, 0, 30},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the good file, so it carries one kind of damage
        // and a failure points at one check.
        std::string data = original;
        if (c.offset != keep)
            putU32(data, c.offset, c.value);
        if (c.length != keep)
            data.resize(c.length);
        folder.write("bad.bmp", data);
        Bitmap bitmap;
        EXPECT_EQ(0, bitmap.loadBmp("bad.bmp")) << c.name;
        EXPECT_EQ(nullptr, bitmap.pixels) << c.name;
        EXPECT_EQ(BitmapEmpty, bitmap.kind) << c.name;
    }
    Bitmap missing;
    EXPECT_EQ(0, missing.loadBmp("nothing.bmp"));
}

TEST_F(BitmapFileTest, HandedOverBufferIsDescribedAndFreedByItsKind)
{
    Bitmap bitmap;
    // The bitmap takes ownership of this array: 5 pixels of 4 bytes in 2 rows, 40 bytes. setFormat
    // only describes it, so it must match that size.
    bitmap.pixels = new uint8_t[5 * 4 * 2];
    ASSERT_EQ(1, bitmap.setFormat(BitmapFormat32, 18, 5, 2));
    EXPECT_EQ(32, bitmap.bitsPerPixel);
    EXPECT_EQ(20u, bitmap.stride);
    fillPattern(bitmap);
    ASSERT_EQ(1, bitmap.saveBmp("gallery.bmp"));
    bitmap.release();  // delete[]; the sanitizer checks the pairing
    EXPECT_EQ(nullptr, bitmap.pixels);
    EXPECT_EQ(0u, bitmap.width);
    // A zero width is refused, and the released bitmap stays empty.
    EXPECT_EQ(0, bitmap.allocate(0, 5, BitmapOwn24));
    EXPECT_EQ(BitmapEmpty, bitmap.kind);
}

} // namespace
