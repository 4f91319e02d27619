/*
 * Builds small picture files in memory, decodes them and compares the result pixel by pixel.
 * Hand-coded cases go through buildGrp, which lays out header and planes, and decodeInto, which
 * reads the header, fills the buffer with the colour that header calls for and then decodes over
 * it. The order matters, because pixels the planes don't reach must keep that fill. A second table
 * holds files that must be refused, and the last tests decode encoder output or walk its runs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/grp_image.h"
#include "tools/vorlinde-grp/grp_encoder.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// Header fields and the four planes as stored, already run-coded. In a plane a control byte with
// the high bit set repeats the next byte by its low seven bits, so 0x85 0x40 is five times 0x40;
// without that bit it is the number of plain bytes that follow. The rectangle's right and bottom
// are exclusive.
struct GrpFile {
    uint8_t orientation;
    uint16_t width, height, bpp, left, right, top, bottom;
    Bytes alpha, red, green, blue;
};

// Writes the header little-endian: orientation in byte 1, seven 16-bit fields from byte 2, four
// 32-bit plane sizes from byte 16, then the planes in the order of their sizes. Nothing is
// checked, so tests can describe impossible rectangles.
Bytes buildGrp(const GrpFile& f)
{
    Bytes out(32, 0);
    auto u16 = [&](size_t at, uint32_t v) { out[at] = (uint8_t)v; out[at + 1] = (uint8_t)(v >> 8); };
    auto u32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) out[at + i] = (uint8_t)(v >> (8 * i)); };
    out[1] = f.orientation;
    u16(2, f.width);
    u16(4, f.height);
    u16(6, f.bpp);
    u16(8, f.left);
    u16(10, f.right);
    u16(12, f.top);
    u16(14, f.bottom);
    u32(16, (uint32_t)f.alpha.size());
    u32(20, (uint32_t)f.red.size());
    u32(24, (uint32_t)f.green.size());
    u32(28, (uint32_t)f.blue.size());
    for (const Bytes* plane : {&f.alpha, &f.red, &f.green, &f.blue})
        out.insert(out.end(), plane->begin(), plane->end());
    return out;
}

// Decodes into a buffer of texW x texH pixels pre-filled as the loader does.
// The pitch has one spare pixel per row so a decoder that ignores it shows.
int decodeInto(const Bytes& file, uint32_t texW, uint32_t texH, std::vector<uint32_t>& pixels,
               uint32_t& pitchPixels)
{
    GrpImage image;
    if (!image.readHeader(file.data(), file.size()))
        return 0;
    pitchPixels = texW + 1;
    pixels.assign((size_t)pitchPixels * texH, image.fillColour());
    return image.decode(file.data(), file.size(), reinterpret_cast<uint8_t*>(pixels.data()),
                        pitchPixels * 4, texH);
}

const uint32_t W = 0xFFFFFFFF; // fill of opaque pictures
const uint32_t T = 0x00000000; // fill of pictures with their own alpha

struct DecodeCase {
    const char* name;
    Bytes file;
    uint32_t texW, texH;
    std::vector<uint32_t> expected; // texW x texH, rows top to bottom
};

class GrpDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(GrpDecode, PixelsMatch)
{
    const DecodeCase& c = GetParam();
    std::vector<uint32_t> pixels;
    uint32_t pitch = 0;
    // Stops on failure, since a refused header leaves the buffer empty and the loops below would
    // read past it.
    ASSERT_EQ(1, decodeInto(c.file, c.texW, c.texH, pixels, pitch));
    for (uint32_t y = 0; y < c.texH; ++y) {
        for (uint32_t x = 0; x < c.texW; ++x)
            EXPECT_EQ(c.expected[y * c.texW + x], pixels[y * pitch + x])
                << std::hex << "pixel (" << std::dec << x << ", " << y << ")";
    }
    // The spare pixel past each row keeps the fill.
    GrpImage image;
    image.readHeader(c.file.data(), c.file.size());
    for (uint32_t y = 0; y < c.texH; ++y)
        EXPECT_EQ(image.fillColour(), pixels[y * pitch + c.texW]) << "row " << y;
}

const Bytes same3 = {0x83, 0x00};

// Replaces the four size fields and leaves the plane bytes alone, so the header can promise more
// bytes than the file holds.
Bytes withPlaneSizes(Bytes file, uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    const uint32_t sizes[4] = {a, r, g, b};
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 4; ++i)
            file[16 + 4 * p + i] = (uint8_t)(sizes[p] >> (8 * i));
    return file;
}

// A valid 2 x 2 picture that decodes to 0xFF010203 everywhere; several tests alter copies of it.
const GrpFile good = {0, 2, 2, 24, 0, 2, 0, 2, {}, {0x84, 1}, {0x84, 2}, {0x84, 3}};

// BottomUpRectangle counts from the picture's bottom: with height 4 and top 1 the first coded row
// lands on row 4 - 1 - 1 = 2 and the next on row 1, so 7 stands below 8. In PlaneSizesWrap the
// alpha plane starts at byte 32 and its first run gives alpha 1, while the colour planes start
// past the end and keep the fill. Offsets added in 32 bits would wrap red's start to 31, inside
// the file, and colour would appear.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrpDecode,
    testing::Values(
        DecodeCase{"RepeatRun", buildGrp({0, 5, 1, 24, 0, 5, 0, 1, {}, {0x85, 0x40}, {0x85, 0x41}, {0x85, 0x42}}), 8, 1,
                   {0xFF404142, 0xFF404142, 0xFF404142, 0xFF404142, 0xFF404142, W, W, W}},
        DecodeCase{"LiteralRun", buildGrp({0, 3, 1, 24, 0, 3, 0, 1, {}, {0x03, 0x61, 0x62, 0x63}, same3, same3}), 4, 1,
                   {0xFF610000, 0xFF620000, 0xFF630000, W}},
        // A repeat of count 0 consumes its value, a literal of count 0 only itself.
        DecodeCase{"ZeroCounts", buildGrp({0, 1, 1, 24, 0, 1, 0, 1, {}, {0x80, 0x11, 0x00, 0x01, 0x22}, {0x81, 0x00}, {0x81, 0x00}}), 1, 1,
                   {0xFF220000}},
        // Runs continue across rows; a run passing the rectangle's end is cut.
        DecodeCase{"RunsCrossRowsAndAreCut", buildGrp({0, 2, 2, 24, 0, 2, 0, 2, {}, {0x83, 0x10, 0x85, 0x20}, {0x84, 0}, {0x84, 0}}), 2, 2,
                   {0xFF100000, 0xFF100000, 0xFF100000, 0xFF200000}},
        // Top-down rectangle (1..3, 1..2) of a 3 x 3 picture on a 4 x 4 texture.
        DecodeCase{"TopDownRectangle", buildGrp({0, 3, 3, 24, 1, 3, 1, 2, {}, {0x02, 0xA0, 0xA1}, {0x82, 0}, {0x82, 0}}), 4, 4,
                   {W, W, W, W,  W, 0xFFA00000, 0xFFA10000, W,  W, W, W, W,  W, W, W, W}},
        // Bottom-up with top 0: the first coded row is the picture's last row.
        DecodeCase{"BottomUpFromLastRow", buildGrp({1, 2, 3, 24, 0, 2, 0, 2, {}, {0x04, 1, 2, 3, 4}, {0x84, 0}, {0x84, 0}}), 2, 4,
                   {W, W,  0xFF030000, 0xFF040000,  0xFF010000, 0xFF020000,  W, W}},
        // Bottom-up rectangle counted from the bottom: rows 1..2 from the bottom.
        DecodeCase{"BottomUpRectangle", buildGrp({1, 1, 4, 24, 0, 1, 1, 3, {}, {0x02, 7, 8}, {0x82, 0}, {0x82, 0}}), 1, 4,
                   {W, 0xFF080000, 0xFF070000, W}},
        DecodeCase{"AlphaPlane", buildGrp({0, 2, 1, 32, 0, 2, 0, 1, {0x02, 0x00, 0x80}, {0x82, 0x11}, {0x82, 0x22}, {0x82, 0x33}}), 2, 1,
                   {0x00112233, 0x80112233}},
        // 32 bits without an alpha plane stays fully transparent.
        DecodeCase{"ThirtyTwoBitsWithoutAlpha", buildGrp({0, 2, 1, 32, 0, 2, 0, 1, {}, {0x82, 0x11}, {0x82, 0x22}, {0x82, 0x33}}), 2, 2,
                   {0x00112233, 0x00112233, T, T}},
        // Any depth other than 32 is opaque, even with an alpha plane.
        DecodeCase{"SixteenBitsIsOpaque", buildGrp({0, 1, 1, 16, 0, 1, 0, 1, {}, {0x81, 1}, {0x81, 2}, {0x81, 3}}), 1, 1,
                   {0xFF010203}},
        // A plane that ends early leaves the rest of its channel at the fill.
        DecodeCase{"ShortPlaneKeepsFill", buildGrp({0, 3, 1, 24, 0, 3, 0, 1, {}, {0x81, 0x10}, {0x83, 0x20}, {0x83, 0x30}}), 4, 1,
                   {0xFF102030, 0xFFFF2030, 0xFFFF2030, W}},
        DecodeCase{"EmptyRectangle", buildGrp({0, 2, 2, 24, 1, 1, 0, 2, {}, {}, {}, {}}), 2, 2, {W, W, W, W}},
        // Planes the header makes longer than the entry, or whose last run is
        // cut, are decoded from the bytes there; the rest keeps the fill.
        DecodeCase{"PlanesPastEntry", withPlaneSizes(buildGrp(good), 0, 2, 2, 3), 2, 2,
                   {0xFF010203, 0xFF010203, 0xFF010203, 0xFF010203}},
        DecodeCase{"PlaneSizesWrap", withPlaneSizes(buildGrp(good), 0xFFFFFFFF, 0xFFFFFFFF, 2, 2), 2, 2,
                   {0x01FFFFFF, 0x01FFFFFF, 0x01FFFFFF, 0x01FFFFFF}},
        DecodeCase{"RepeatWithoutValue", buildGrp({0, 2, 2, 24, 0, 2, 0, 2, {}, {0x81, 1, 0x83}, {0x84, 2}, {0x84, 3}}), 2, 2,
                   {0xFF010203, 0xFFFF0203, 0xFFFF0203, 0xFFFF0203}},
        DecodeCase{"LiteralPastPlane", buildGrp({0, 2, 2, 24, 0, 2, 0, 2, {}, {0x84, 1}, {0x84, 2}, {0x04, 3, 3}}), 2, 2,
                   {0xFF010203, 0xFF010203, 0xFF0102FF, 0xFF0102FF}},
        DecodeCase{"AlphaLiteralPastPlane", buildGrp({0, 2, 2, 32, 0, 2, 0, 2, {0x05, 1, 2}, {0x84, 1}, {0x84, 2}, {0x84, 3}}), 2, 2,
                   {0x01010203, 0x02010203, 0x00010203, 0x00010203}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    Bytes file;
};

class GrpRefused : public testing::TestWithParam<BadCase> {};

// The 4 x 4 texture has room for the 2 x 2 pictures in the table, so a refusal comes from the
// header or its rectangle and not from the buffer's size.
TEST_P(GrpRefused, DecodeFails)
{
    std::vector<uint32_t> pixels;
    uint32_t pitch = 0;
    EXPECT_EQ(0, decodeInto(GetParam().file, 4, 4, pixels, pitch));
}

Bytes truncatedHeader()
{
    Bytes f = buildGrp(good);
    f.resize(31);
    return f;
}

// The planes of the rectangle cases are whole, so just the bounds are wrong. Left equal to right
// isn't listed here, because an empty rectangle decodes successfully.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrpRefused,
    testing::Values(
        BadCase{"HeaderCut", truncatedHeader()},
        BadCase{"RightPastWidth", buildGrp({0, 2, 2, 24, 0, 3, 0, 2, {}, {0x84, 1}, {0x84, 2}, {0x84, 3}})},
        BadCase{"BottomPastHeight", buildGrp({0, 2, 2, 24, 0, 2, 0, 3, {}, {0x84, 1}, {0x84, 2}, {0x84, 3}})},
        BadCase{"BottomUpTopPastHeight", buildGrp({1, 2, 2, 24, 0, 2, 3, 3, {}, {0x84, 1}, {0x84, 2}, {0x84, 3}})},
        BadCase{"LeftAfterRight", buildGrp({0, 2, 2, 24, 2, 1, 0, 2, {}, {0x84, 1}, {0x84, 2}, {0x84, 3}})},
        BadCase{"TopAfterBottom", buildGrp({0, 2, 2, 24, 0, 2, 2, 1, {}, {0x84, 1}, {0x84, 2}, {0x84, 3}})}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// The size check has to come before the first write: the picture has no zero colour bytes, so a
// single decoded pixel would change the zeroed buffer.
TEST(GrpImage, BufferSmallerThanPictureIsRefused)
{
    const Bytes file = buildGrp(good);
    GrpImage image;
    ASSERT_EQ(1, image.readHeader(file.data(), file.size()));
    std::vector<uint32_t> pixels(8, 0);
    EXPECT_EQ(0, image.decode(file.data(), file.size(), reinterpret_cast<uint8_t*>(pixels.data()), 4, 2));
    EXPECT_EQ(0, image.decode(file.data(), file.size(), reinterpret_cast<uint8_t*>(pixels.data()), 8, 1));
    EXPECT_EQ(std::vector<uint32_t>(8, 0), pixels);
}

// A picture with flat areas, noise and a margin of fill, so that runs,
// literals and the cropped rectangle all take part.
std::vector<uint32_t> testPicture(uint32_t w, uint32_t h, uint32_t fill)
{
    std::vector<uint32_t> p((size_t)w * h, fill);
    uint32_t state = 12345;
    // Leaves two rows free above, three below, three columns on the left and one on the right.
    // Adding to y and x keeps the unsigned comparison right for tiny sizes, where h - 3 would
    // wrap.
    for (uint32_t y = 2; y + 3 < h; ++y)
        for (uint32_t x = 3; x + 1 < w; ++x) {
            state = state * 1103515245u + 12345u;
            const uint32_t noise = (state >> 8) & 0xFFFFFF;
            const uint32_t alpha = (x * 37 + y * 11) & 0xFF;
            // The left half has one colour per row, which suits repeats, with alpha 0x80 + y; the
            // right half is noise from a fixed seed, which needs literals and is the same on each
            // run.
            p[(size_t)y * w + x] = x < w / 2 ? 0x80604020u + (y << 24) : (alpha << 24) | noise;
        }
    return p;
}

TEST(GrpImage, EncoderRoundTrip)
{
    const uint32_t w = 150, h = 21; // rows longer than one run of 127
    for (int alpha = 0; alpha < 2; ++alpha)
        for (int bottomUp = 0; bottomUp < 2; ++bottomUp)
            for (int crop = 0; crop < 2; ++crop) {
                SCOPED_TRACE(testing::Message() << "alpha " << alpha << " bottomUp " << bottomUp << " crop " << crop);
                GrpEncodeOptions options;
                options.withAlpha = alpha == 1;
                options.bottomUp = bottomUp == 1;
                options.crop = crop == 1;
                // The margin must equal the decoder's fill for this kind of file, since cropping
                // drops it and the pre-filled buffer has to bring it back.
                const std::vector<uint32_t> picture = testPicture(w, h, options.withAlpha ? 0 : 0xFFFFFFFF);
                const Bytes file = encodeGrp(picture, w, h, options);
                ASSERT_FALSE(file.empty());
                GrpImage image;
                ASSERT_EQ(1, image.readHeader(file.data(), file.size()));
                if (options.crop) {
                    // testPicture starts drawing at column 3 and leaves the last column free, so
                    // right, being exclusive, is 149.
                    EXPECT_EQ(3, image.left);
                    EXPECT_EQ(w - 1, image.right);
                }
                std::vector<uint32_t> pixels;
                uint32_t pitch = 0;
                ASSERT_EQ(1, decodeInto(file, 256, 32, pixels, pitch));
                for (uint32_t y = 0; y < 32; ++y)
                    for (uint32_t x = 0; x < 256; ++x) {
                        uint32_t want = image.fillColour();
                        // A file without alpha decodes opaque: 0x82604020 in row 2 comes back as
                        // 0xFF604020.
                        if (x < w && y < h)
                            want = options.withAlpha ? picture[y * w + x] : picture[y * w + x] | 0xFF000000u;
                        ASSERT_EQ(want, pixels[y * pitch + x]) << "pixel (" << x << ", " << y << ")";
                    }
            }
}

// Walks the coded planes as one chain of runs. That works across plane borders because each plane
// ends with a whole run and the next starts with a control byte.
TEST(GrpImage, EncoderNeverWritesZeroCounts)
{
    // Drawn rows have 147 flat pixels, more than the 127 one count can hold, so runs must be
    // split, and a careless split could leave a count of 0.
    const std::vector<uint32_t> picture = testPicture(300, 9, 0);
    GrpEncodeOptions options;
    options.crop = false;
    const Bytes file = encodeGrp(picture, 300, 9, options);
    GrpImage image;
    ASSERT_EQ(1, image.readHeader(file.data(), file.size()));
    size_t at = GrpImage::HeaderSize;
    const size_t end = file.size();
    while (at < end) {
        const uint8_t control = file[at];
        ASSERT_NE(0, control & 0x7F) << "at " << at;
        at += (control & 0x80) ? 2 : 1 + (control & 0x7F);
    }
    // Overshooting the end would mean that the last run is cut short.
    EXPECT_EQ(end, at);
}

} // namespace
