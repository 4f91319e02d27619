/*
 * Exercises the renderer's texture slots and the pixels they end up with: loading GRP and BMP
 * pictures from loose files or a byte range of an archive, then filling, locking, filtering,
 * copying and blitting. Loading tests write a small picture into a temporary folder, call
 * loadTexture on a slot and read the slot back; the others make a filled texture first and change
 * it. Images are often smaller than the power-of-two texture around them, because an operation
 * must either cover that padding or leave it alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/file_locator.h"
#include "host/win32/crt.h"
#include "tests/engine/graphics/graphics_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/vorlinde-grp/grp_encoder.h"

namespace {

std::string toString(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A 2 x 2 24-bit bottom-up BMP: top row red, blue; bottom row green, white.
std::string smallBmp()
{
    // The 70 bytes are 54 of headers and two rows of 8: a BMP row is padded to a multiple of 4, so
    // two 3-byte pixels take 6 bytes plus 2 zeros. The second row therefore starts at 62, not 60.
    std::vector<uint8_t> b(70, 0);
    auto u32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i)); };
    b[0] = 'B';
    b[1] = 'M';
    u32(2, 70);
    u32(10, 54);
    u32(14, 40);
    u32(18, 2);
    u32(22, 2);
    b[26] = 1;
    b[28] = 24;
    u32(34, 16);
    // Pixels are stored blue, green, red, so {0, 0, 255} is red.
    const uint8_t rows[2][6] = {{0, 255, 0, 255, 255, 255}, {0, 0, 255, 255, 0, 0}}; // bottom row first
    std::memcpy(&b[54], rows[0], 6);
    std::memcpy(&b[62], rows[1], 6);
    return toString(b);
}

// An opaque picture, white but for one red pixel.
std::vector<uint8_t> markedGrp(uint32_t w, uint32_t h, uint32_t markX, uint32_t markY)
{
    std::vector<uint32_t> picture((size_t)w * h, 0xFFFFFFFF);
    picture[(size_t)markY * w + markX] = 0xFFFF0000;
    GrpEncodeOptions options;
    options.withAlpha = false;
    return encodeGrp(picture, w, h, options);
}

class TextureTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        ASSERT_EQ(1, start());
    }

    Texture& slot(int i) { return renderer->textures[i]; }

    // A texture whose image is w x h, every pixel of the whole texture `colour`.
    void makeFilled(int i, uint32_t w, uint32_t h, uint32_t colour)
    {
        // createTexture takes the image size and rounds the texture up itself: 3 x 5 becomes 4 x
        // 8. A failing ASSERT leaves this helper only; the calling test goes on.
        ASSERT_EQ(1, renderer->createTexture(i, w, h, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
        ASSERT_EQ(1, slot(i).fill((uint8_t)(colour >> 16), (uint8_t)(colour >> 8), (uint8_t)colour,
                                  (uint8_t)(colour >> 24)));
    }

    // The row stride is the texture width, not the image width, so x and y may point into the
    // padding.
    uint32_t pixel(int i, uint32_t x, uint32_t y) { return slotPixels(i)[(size_t)y * slot(i).textureWidth + x]; }
};

TEST_F(TextureTest, GrpPictureGetsPowerOfTwoTextureWithFillBeyondImage)
{
    // 800 and 600 are both rounded up to 1024. (900, 10) lies right of the image and (1023, 1023)
    // beyond it both ways, and both must be opaque white. The path is asked for with a backslash
    // and capitals, though the file is written as grp/pic.grp.
    TempFolder folder(true);
    folder.write("grp/pic.grp", toString(markedGrp(800, 600, 700, 500)));
    ASSERT_EQ(1, renderer->loadTexture(3, "grp\\PIC.grp", 0, D3DPOOL_MANAGED));
    EXPECT_EQ(800u, slot(3).width);
    EXPECT_EQ(600u, slot(3).height);
    EXPECT_EQ(1024u, slot(3).textureWidth);
    EXPECT_EQ(1024u, slot(3).textureHeight);
    EXPECT_EQ(0xFFFF0000u, pixel(3, 700, 500));
    EXPECT_EQ(0xFFFFFFFFu, pixel(3, 699, 500));
    EXPECT_EQ(0xFFFFFFFFu, pixel(3, 900, 10));
    EXPECT_EQ(0xFFFFFFFFu, pixel(3, 1023, 1023));
}

struct EntryCase {
    const char* name;
    uint32_t offset;
    int64_t sizeDelta; // added to the picture's size; -9999: loose (size 0)
    int loaded;
    uint32_t mark;     // the marked pixel as loaded; 0: not the picture
};

class GrpEntry : public TextureTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(GrpEntry, ReadsOnlyItsEntry)
{
    const EntryCase& c = GetParam();
    const std::vector<uint8_t> grp = markedGrp(5, 4, 1, 2);
    TempFolder folder(true);
    // The entry sits between other bytes, as in an archive.
    folder.write("grd.pac", std::string(7, '\x55') + toString(grp) + std::string(3, '\x7F'));
    // The sum is signed and 64 bits wide, so a delta of -1 shortens the size before the cast. Size
    // 0 asks the loader to read to the end of the file.
    const uint32_t size = c.sizeDelta == -9999 ? 0 : (uint32_t)((int64_t)grp.size() + c.sizeDelta);
    // The slot holds a texture beforehand, so a failed load has to remove the old one for the
    // nullptr check to pass.
    makeFilled(9, 2, 2, 0xFF000000);
    EXPECT_EQ(c.loaded, renderer->loadTexture(9, "grd.pac", c.offset, D3DPOOL_MANAGED, size));
    // WrongOffset loads but has no mark, so neither branch applies and its return value is the
    // whole check.
    if (c.mark != 0) {
        EXPECT_EQ(5u, slot(9).width);
        EXPECT_EQ(c.mark, pixel(9, 1, 2));
    } else if (!c.loaded) {
        EXPECT_EQ(nullptr, slot(9).texture); // a failed load leaves the slot empty
    }
}

// The file is 7 + size + 3 bytes long. EntryPastFileEnd ends at 7 + size + 4, one byte too far,
// and must fail rather than be shortened. EntryCutShort lacks one byte yet loads: the marked pixel
// gets blue 0xFF instead of 0 and turns from red to magenta.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrpEntry,
    testing::Values(EntryCase{"WholeEntry", 7, 0, 1, 0xFFFF0000},
                    // A cut entry is decoded from its own bytes only, not the
                    // next ones: the blue plane's last value is missing.
                    EntryCase{"EntryCutShort", 7, -1, 1, 0xFFFF00FF},
                    EntryCase{"EntryPastFileEnd", 7, 4, 0, 0},
                    EntryCase{"OffsetPastFileEnd", 4000, 0, 0, 0},
                    // Without a size the file is read to its end: trailing bytes are harmless.
                    EntryCase{"ToFileEnd", 7, -9999, 1, 0xFFFF0000},
                    // Another header is read: what it describes comes from the entry's bytes alone.
                    EntryCase{"WrongOffset", 6, 0, 1, 0}),
    [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// The locator's result (archive path, entry offset and size) is what the
// loader reads; the archive's other entries are not touched.
TEST_F(TextureTest, PictureFoundInAnArchiveByTheLocator)
{
    const std::string first = toString(markedGrp(4, 4, 3, 0));
    const std::string second = toString(markedGrp(2, 2, 0, 1));
    std::string pac;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) pac.push_back((char)(v >> (8 * i))); };
    pac += std::string("\x02\x00\x08", 3);
    // 39 is where the pictures start: 3 + 4 bytes up to the table, then two entries of 16 bytes,
    // each an 8-byte name, an offset and a size.
    u32(7 + 2 * 16);
    pac += std::string("bg01\0\0\0\0", 8);
    // Offsets count from the start of the picture data, so the first entry has 0 and the second
    // has the length of the first picture.
    u32(0);
    u32((uint32_t)first.size());
    pac += std::string("bg02\0\0\0\0", 8);
    u32((uint32_t)first.size());
    u32((uint32_t)second.size());
    pac += first + second;
    TempFolder folder(true);
    folder.write("grd.pac", pac);

    FileLocator files;
    // The later entry is asked for first, and in capitals though the table has small letters.
    // locate leaves its result in files, so each one is loaded before the next call replaces it.
    ASSERT_EQ(1, files.locate("BG02", 1, 0));
    ASSERT_EQ(1, renderer->loadTexture(40, files.path, files.offset, D3DPOOL_MANAGED, files.size));
    EXPECT_EQ(2u, slot(40).width);
    EXPECT_EQ(0xFFFF0000u, pixel(40, 0, 1));
    ASSERT_EQ(1, files.locate("bg01", 1, 0));
    ASSERT_EQ(1, renderer->loadTexture(41, files.path, files.offset, D3DPOOL_MANAGED, files.size));
    EXPECT_EQ(0xFFFF0000u, pixel(41, 3, 0));
}

// width is what slot 0 holds after the call: 3 for the GRP, 2 for the BMP, 0 when nothing was
// loaded. It thus tells which loader did the work.
struct RouteCase {
    const char* name;
    const char* path;
    int loaded;
    uint32_t width;
};

class LoadRoute : public TextureTest, public testing::WithParamInterface<RouteCase> {};

// Files whose content does not match their ending show which loader read them.
TEST_P(LoadRoute, ChosenByLastFourCharacters)
{
    const RouteCase& c = GetParam();
    TempFolder folder(true);
    // pic.txt and ab hold a readable GRP, so their refusal comes from the name alone; ab is
    // shorter than the four characters that are compared.
    const std::string grp = toString(markedGrp(3, 1, 0, 0));
    folder.write("pic.grp", grp);
    folder.write("pic.bmp", smallBmp());
    folder.write("grp-inside.png", grp);
    folder.write("bmp-inside.grp", smallBmp());
    folder.write("pic.txt", grp);
    folder.write("ab", grp);
    EXPECT_EQ(c.loaded, renderer->loadTexture(0, c.path, 0, D3DPOOL_MANAGED));
    EXPECT_EQ(c.width, slot(0).width);
}

// grp-inside.png and bmp-inside.grp fail because the loader chosen by the ending cannot read the
// other format, and there is no second attempt with the other loader.
INSTANTIATE_TEST_SUITE_P(Cases, LoadRoute,
                         testing::Values(RouteCase{"Grp", "pic.grp", 1, 3}, RouteCase{"GrpUpperCase", "PIC.GRP", 1, 3},
                                         RouteCase{"Bmp", "pic.bmp", 1, 2}, RouteCase{"BmpMixedCase", "Pic.BmP", 1, 2},
                                         RouteCase{"PngEndingGoesToFileLoader", "grp-inside.png", 0, 0},
                                         RouteCase{"GrpEndingGoesToGrpLoader", "bmp-inside.grp", 0, 0},
                                         RouteCase{"OtherEndingRefused", "pic.txt", 0, 0},
                                         RouteCase{"ShortPathRefused", "ab", 0, 0},
                                         RouteCase{"MissingFile", "missing.grp", 0, 0}),
                         [](const testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

TEST_F(TextureTest, FileLoaderGivesFileSizeAndPixels)
{
    TempFolder folder(true);
    folder.write("pic.bmp", smallBmp());
    ASSERT_EQ(1, renderer->loadTexture(1, "pic.bmp", 0, D3DPOOL_MANAGED));
    EXPECT_EQ(2u, slot(1).textureWidth);
    EXPECT_EQ(2u, slot(1).textureHeight);
    // The top row comes first here although the BMP stores it last, and the 24-bit source yields
    // alpha 255.
    EXPECT_EQ((std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0xFFFFFFFF}), slotPixels(1));
}

TEST_F(TextureTest, GrpLargerThanDeviceLimitIsRefused)
{
    // A width of 300 would be rounded up to 512, beyond the limit of 256. The limit is lowered
    // after the renderer has started, and the load still has to fail with the slot left empty.
    TempFolder folder(true);
    folder.write("wide.grp", toString(markedGrp(300, 1, 0, 0)));
    d3dTestSetMaxTextureSize(256);
    EXPECT_EQ(0, renderer->loadTexture(2, "wide.grp", 0, D3DPOOL_MANAGED));
    EXPECT_EQ(nullptr, slot(2).texture);
}

TEST_F(TextureTest, FillCoversWholeTextureAndFillAlphaKeepsColour)
{
    // The texture is 4 x 8, so 32 texels are compared, padding included.
    makeFilled(0, 3, 5, 0x80112233);
    EXPECT_EQ(std::vector<uint32_t>(4 * 8, 0x80112233), slotPixels(0));
    ASSERT_EQ(1, slot(0).fillAlpha(0x07));
    EXPECT_EQ(std::vector<uint32_t>(4 * 8, 0x07112233), slotPixels(0));
}

// Rows that hold the alpha already and rows with one texel that differs, at
// either end of the row: every texel ends with the alpha and its own colour.
TEST_F(TextureTest, FillAlphaReachesEveryTexelOfMixedRows)
{
    // The alphas start at 0, the value fillAlpha is given later. A row that is wrongly skipped
    // thus looks finished except for its one odd texel.
    makeFilled(0, 8, 4, 0x00000000);
    D3DLOCKED_RECT rect;
    ASSERT_EQ(1, slot(0).lock(&rect));
    auto at = [&](uint32_t x, uint32_t y) -> uint32_t& {
        // Pitch counts bytes and may exceed 8 * 4, so the row is found on a byte pointer before
        // the cast to texels. The returned references are good only until unlock.
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(rect.pBits) + (size_t)y * rect.Pitch)[x];
    };
    at(0, 1) = 0x80ABCDEF;
    at(7, 2) = 0xFF000001;
    at(3, 3) = 0x00445566;
    ASSERT_EQ(1, slot(0).unlock());
    ASSERT_EQ(1, slot(0).fillAlpha(0));
    std::vector<uint32_t> expected(8 * 4, 0);
    expected[1 * 8 + 0] = 0x00ABCDEF;
    expected[2 * 8 + 7] = 0x00000001;
    expected[3 * 8 + 3] = 0x00445566;
    EXPECT_EQ(expected, slotPixels(0));
}

// Locks do not nest: after the refused second lock, one unlock releases the texture and another
// returns 0.
TEST_F(TextureTest, LockIsExclusiveAndEmptyTexturesRefuse)
{
    makeFilled(0, 2, 2, 0);
    D3DLOCKED_RECT rect;
    EXPECT_EQ(1, slot(0).lock(&rect));
    EXPECT_EQ(0, slot(0).lock(&rect));
    EXPECT_EQ(0, slot(0).fill(1, 2, 3, 4)); // already locked
    EXPECT_EQ(1, slot(0).unlock());
    EXPECT_EQ(0, slot(0).unlock());

    uint8_t* copy = nullptr;
    uint8_t grid[3];
    Texture& empty = slot(1);
    EXPECT_EQ(0, empty.fill(1, 2, 3, 4));
    EXPECT_EQ(0, empty.copyPixels(&copy));
    EXPECT_EQ(0, empty.applyFilter(1));
    EXPECT_EQ(0, empty.sampleGrid(grid, 1, 1));
    EXPECT_EQ(0, empty.hitTest(0, 0, 0, 0));
}

struct FilterCase {
    int kind;
    uint32_t even; // expected on image rows 0 and 2
    uint32_t odd;  // expected on image row 1
};

class Filter : public TextureTest, public testing::WithParamInterface<FilterCase> {};

// A 3 x 3 image of 0x80102030 in a 4 x 4 texture whose padding is 0xAABBCCDD.
TEST_P(Filter, ChangesOnlyTheImage)
{
    const FilterCase& c = GetParam();
    // The fill covers the padding too; the blit then gives the image a value of its own, so the
    // two areas can be told apart.
    makeFilled(0, 3, 3, 0xAABBCCDD);
    const std::vector<uint32_t> image(9, 0x80102030);
    ASSERT_EQ(1, slot(0).blit(0, 0, 3, 3, image.data(), 4));
    ASSERT_EQ(1, slot(0).applyFilter(c.kind));
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            const uint32_t want = (x == 3 || y == 3) ? 0xAABBCCDD : (y == 1 ? c.odd : c.even);
            EXPECT_EQ(want, pixel(0, x, y)) << "kind " << c.kind << " at " << x << ", " << y;
        }
}

// Kind 1 gives the mean of the channels, (0x10 + 0x20 + 0x30) / 3 = 0x20, and kind 3 subtracts
// each from 255, 0x10 to 0xEF; both keep alpha. Kinds 10 and 11 change the alpha of even rows, to
// 0 and from 0x80 to 0x40. Kind 99 changes nothing but still returns 1.
INSTANTIATE_TEST_SUITE_P(Cases, Filter,
                         testing::Values(FilterCase{1, 0x80202020, 0x80202020}, FilterCase{3, 0x80EFDFCF, 0x80EFDFCF},
                                         FilterCase{10, 0x00102030, 0x80102030},
                                         FilterCase{11, 0x40102030, 0x80102030},
                                         FilterCase{99, 0x80102030, 0x80102030}));

TEST_F(TextureTest, SepiaDrawsTwoValuesPerPixelFromTheSharedGenerator)
{
    makeFilled(0, 2, 2, 0xFF102030); // sum 0x60, a third is 32
    crtSrand(7);
    ASSERT_EQ(1, slot(0).applyFilter(2));
    // The same generator, run here from the same seed, predicts the draws. Seed 7 gives 61, then
    // 17422: red is 61 % 20 + 62 = 63, green is 17422 % 20 + 52 = 54, so the first pixel is
    // 0xFF3F3620.
    uint32_t state = 7;
    auto draw = [&] {
        state = state * 214013u + 2531011u;
        return (int)((state >> 16) & 0x7FFF);
    };
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x) {
            // Red takes the first draw and green the second, row by row. One draw more or less in
            // the filter would shift the values of the pixels after it.
            const int r1 = draw(), r2 = draw();
            const uint32_t want = 0xFF000000u | (uint32_t)(r1 % 20 + 62) << 16 | (uint32_t)(r2 % 20 + 52) << 8 | 32u;
            EXPECT_EQ(want, pixel(0, x, y)) << x << ", " << y;
        }
}

TEST_F(TextureTest, SpreadAlphaTakesLargestAlphaOfTheSquare)
{
    makeFilled(0, 5, 5, 0x00000000);
    const uint32_t dot = 0xC0123456;
    ASSERT_EQ(1, slot(0).blit(2, 2, 1, 1, &dot, 4));
    // The dot at (2, 2) lies in the radius-1 square around each pixel with x and y from 1 to 3, so
    // these nine turn white with its alpha 0xC0. The outer ring keeps its values, except for the
    // bottom-left pixel.
    ASSERT_EQ(1, slot(0).spreadAlpha(100, 1));
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 5; ++x) {
            uint32_t want = 0;
            if (x >= 1 && x <= 3 && y >= 1 && y <= 3)
                want = 0xC0FFFFFF;
            if (x == 0 && y == 4)
                want = 0xFF000000; // the bottom-left pixel is made opaque
            EXPECT_EQ(want, pixel(0, x, y)) << x << ", " << y;
        }
    // Other modes only touch the bottom-left pixel; a radius below 1 nothing.
    makeFilled(1, 3, 3, 0x10000000);
    ASSERT_EQ(1, slot(1).spreadAlpha(0, 0));
    EXPECT_EQ(0x10000000u, pixel(1, 0, 2));
    ASSERT_EQ(1, slot(1).spreadAlpha(1, 1));
    EXPECT_EQ(0xFF000000u, pixel(1, 0, 2));
    EXPECT_EQ(0x10000000u, pixel(1, 1, 1));
}

// The outline mask against the square filter written out directly, on small
// pictures of text-like alpha: runs touching every edge, empty rows between.
TEST_F(TextureTest, SpreadAlphaGivesTheBytesOfTheDirectSquareFilter)
{
    struct Picture {
        uint32_t w, h;
        int radius;
    };
    // 2 x 8, 9 x 2 and 1 x 1 at radius 1 have no inner pixel, so just the bottom-left one may
    // change; 3 x 3 at radius 1 and 5 x 5 at radius 2 have exactly one.
    const Picture pictures[] = {{7, 6, 1}, {7, 6, 2}, {12, 9, 1}, {12, 9, 2}, {5, 5, 2}, {4, 3, 1},
                                {3, 3, 1}, {2, 8, 1}, {9, 2, 1}, {1, 1, 1}, {16, 11, 2}};
    uint32_t seed = 7;
    for (const Picture& p : pictures) {
        std::vector<uint32_t> image((size_t)p.w * p.h);
        for (uint32_t y = 0; y < p.h; ++y)
            for (uint32_t x = 0; x < p.w; ++x) {
                seed = seed * 1103515245u + 12345u;
                // Edge pixels are exempt from the empty rows, so such a row can still have alpha
                // at its two ends.
                const bool edge = x == 0 || y == 0 || x + 1 == p.w || y + 1 == p.h;
                const bool emptyRow = y % 4 == 2 && !edge;
                const uint32_t alpha = emptyRow || (seed >> 16) % 3 == 0 ? 0 : (seed >> 8) & 255;
                image[(size_t)y * p.w + x] = alpha << 24 | (seed & 0xFFFFFF);
            }
        makeFilled(0, p.w, p.h, 0);
        ASSERT_EQ(1, slot(0).blit(0, 0, (int)p.w, (int)p.h, image.data(), 4));
        std::vector<uint32_t> want = image;
        want[(size_t)(p.h - 1) * p.w] |= 0xFF000000u;
        const int r = p.radius;
        // Pixels nearer than r to an edge have no complete square and keep their value: 7 x 6 at
        // radius 2 leaves x 2 to 4 and y 2 to 3.
        for (int y = r; y < (int)p.h - r; ++y)
            for (int x = r; x < (int)p.w - r; ++x) {
                // The maximum is read from image, not want, so neither results already written nor
                // the opaque corner spread further.
                uint32_t largest = 0;
                for (int v = y - r; v <= y + r; ++v)
                    for (int u = x - r; u <= x + r; ++u)
                        largest = std::max(largest, image[(size_t)v * p.w + u] >> 24);
                want[(size_t)y * p.w + x] = 0x00FFFFFFu | largest << 24;
            }
        ASSERT_EQ(1, slot(0).spreadAlpha(100, r));
        for (uint32_t y = 0; y < p.h; ++y)
            for (uint32_t x = 0; x < p.w; ++x)
                ASSERT_EQ(want[(size_t)y * p.w + x], pixel(0, x, y))
                    << p.w << " x " << p.h << " radius " << r << " at " << x << ", " << y;
    }
}

TEST_F(TextureTest, CopyAndSampleReadTheImageRowsPacked)
{
    makeFilled(0, 6, 3, 0xFF000000);
    std::vector<uint32_t> image(18);
    // Each channel stays below 256 (at most 17 * 3 = 51), so no two pixels are equal and a
    // misplaced row shows.
    for (uint32_t i = 0; i < 18; ++i)
        image[i] = 0xFF000000u | (i * 0x010203u);
    ASSERT_EQ(1, slot(0).blit(0, 0, 6, 3, image.data(), 4));

    uint8_t* copy = nullptr;
    ASSERT_EQ(1, slot(0).copyPixels(&copy));
    // The copy holds 18 pixels without gaps, although the texture behind it is 8 wide. The caller
    // releases it with free.
    EXPECT_EQ(0, std::memcmp(copy, image.data(), 18 * 4));
    std::free(copy);

    // Steps 6 / 3 = 2 and 3 / 2 = 1: samples at x 0, 2, 4 of rows 0 and 1.
    std::vector<uint8_t> grid(3 * 3 * 2, 0xEE);
    ASSERT_EQ(1, slot(0).sampleGrid(grid.data(), 3, 2));
    const int picks[6] = {0, 2, 4, 6, 8, 10};
    for (int i = 0; i < 6; ++i) {
        const uint32_t p = image[picks[i]];
        EXPECT_EQ((uint8_t)p, grid[i * 3]);
        EXPECT_EQ((uint8_t)(p >> 8), grid[i * 3 + 1]);
        EXPECT_EQ((uint8_t)(p >> 16), grid[i * 3 + 2]);
    }
    // Zero columns would make the step a division by zero, so the call has to return 0.
    EXPECT_EQ(0, slot(0).sampleGrid(grid.data(), 0, 2));
}

struct BlitCase {
    const char* name;
    int dx, dy, sx, sy, w, h, sw, format;
    std::vector<uint8_t> source;
    std::vector<uint32_t> expected; // the 4 x 2 texture afterwards
};

class Blit : public TextureTest, public testing::WithParamInterface<BlitCase> {};

TEST_P(Blit, WritesInsideTheTextureOnly)
{
    const BlitCase& c = GetParam();
    // The image fills the 4 x 2 texture, so there is no padding. Clipped blits and the unknown
    // format also return 1; the pixels show the difference.
    makeFilled(0, 4, 2, 0x80808080);
    EXPECT_EQ(1, slot(0).blitRect(c.dx, c.dy, c.sx, c.sy, c.w, c.h, c.source.data(), c.sw, c.format));
    EXPECT_EQ(c.expected, slotPixels(0));
}

// Has to equal the fill value in the Blit test, as it stands for a texel that was not written. Its
// alpha of 0x80 shows up a write that makes the texel opaque.
const uint32_t G = 0x80808080;

// Rgb24 skips one pixel of each 6-byte row and so reads 4, 5, 6 and 10, 11, 12. Over32 blends its
// third pixel as old + ((new - old) * 128 >> 8) over 0x80: blue 0 gives 0x40, green 0xFF gives
// 0xBF, red stays 0x80. ClipRight drops its second pixel instead of wrapping it into the next row,
// and ClipTopLeft keeps just the lower-right source pixel.
INSTANTIATE_TEST_SUITE_P(
    Cases, Blit,
    testing::Values(
        // 3 bytes blue, green, red from (1, 0) of rows 2 pixels wide; alpha 255.
        BlitCase{"Rgb24", 1, 0, 1, 0, 1, 2, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                 {G, 0xFF060504, G, G, G, 0xFF0C0B0A, G, G}},
        BlitCase{"Rgb3", 0, 1, 0, 0, 2, 1, 2, 3, {1, 2, 3, 4, 5, 6}, {G, G, G, G, 0xFF030201, 0xFF060504, G, G}},
        // Whole source rows of sw pixels, alpha included, from the start of the source.
        BlitCase{"Raw4", 1, 0, 5, 5, 1, 2, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
                 {G, 0x04030201, 0x08070605, G, G, 0x0C0B0A09, 0x100F0E0D, G}},
        // Alpha 0 keeps, 255 copies, 128 blends with an arithmetic shift; written pixels become opaque.
        BlitCase{"Over32", 0, 0, 0, 0, 3, 1, 3, 32, {0x11, 0x22, 0x33, 0, 0x11, 0x22, 0x33, 255, 0, 0xFF, 0x80, 128},
                 {G, 0xFF332211, 0xFF80BF40, G, G, G, G, G}},
        // Clipped at the right edge and at the top.
        BlitCase{"ClipRight", 3, 0, 0, 0, 2, 1, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8}, {G, G, G, 0x04030201, G, G, G, G}},
        BlitCase{"ClipTopLeft", -1, -1, 0, 0, 2, 2, 2, 4, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4},
                 {0x04040404, G, G, G, G, G, G, G}},
        BlitCase{"UnknownFormat", 0, 0, 0, 0, 1, 1, 1, 16, {1, 2, 3, 4}, {G, G, G, G, G, G, G, G}}),
    [](const testing::TestParamInfo<BlitCase>& info) { return std::string(info.param.name); });

} // namespace
