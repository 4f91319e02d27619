// The texture-file loader: every picture format it reads, and a table of
// broken files that must fail cleanly.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/d3d9/image_decode.h"
#include "tests/host/d3d9/soft_device_fixture.h"

namespace {

// Builds small picture files byte by byte, writes them to a temporary folder and checks what
// D3DXCreateTextureFromFileExA makes of them. The header helpers return a Writer, append puts
// pixel data after it, and pngClaiming and jpegClaiming alter a good picture so that its header
// asks for another size. The fixture makes a device and a folder; write puts bytes there and
// returns the path, which load hands to the loader. The tests check exact pixels of good files,
// refusals that leave a null texture, and the channel arithmetic of maskedChannel, which needs no
// device.
typedef std::vector<uint8_t> Bytes;

// Collects bytes in little-endian order, as BMP, TGA and DDS headers store their numbers. The
// calls return the writer itself, so a header reads as one chain in file order.
struct Writer {
    Bytes b;
    // Keeps the low eight bits only, which lets u16 and u32 pass a shifted value without masking
    // it.
    Writer& u8(uint32_t v)
    {
        b.push_back((uint8_t)v);
        return *this;
    }
    Writer& u16(uint32_t v) { return u8(v).u8(v >> 8); }
    Writer& u32(uint32_t v) { return u16(v).u16(v >> 16); }
    Writer& zeros(size_t n)
    {
        b.insert(b.end(), n, 0);
        return *this;
    }
};

// A BMP file header and a 40-byte info header.
Writer bmpHeader(int32_t w, int32_t h, uint32_t bits, uint32_t paletteCount, bool fileHeader = true)
{
    Writer out;
    // Pixels start after the 14-byte file header, the 40-byte info header and four bytes for each
    // palette entry: two entries give 14 + 40 + 8 = 62. The palette is only counted here; the
    // caller must append it before the pixels.
    uint32_t offset = 14 + 40 + paletteCount * 4;
    if (fileHeader)
        out.u8('B').u8('M').u32(0).u32(0).u32(offset);
    // A negative height keeps its two's complement bits through the cast, which is how a BMP says
    // that its rows run from the top down: -1 becomes 0xFFFFFFFF.
    out.u32(40).u32((uint32_t)w).u32((uint32_t)h).u16(1).u16(bits).u32(0).u32(0).u32(0).u32(0).u32(paletteCount).u32(0);
    return out;
}

// An 18-byte TGA header with no id text and no colour map. Type 2 is plain true colour, 10 is
// run-length coded and 1 is colour mapped. Descriptor 0x28 means eight alpha bits and rows from
// the top; 0 means rows from the bottom.
Writer tgaHeader(uint32_t type, uint32_t w, uint32_t h, uint32_t bits, uint32_t descriptor)
{
    Writer out;
    out.u8(0).u8(0).u8(type).zeros(5).u16(0).u16(0).u16(w).u16(h).u8(bits).u8(descriptor);
    return out;
}

// The DDS magic and its 124-byte header, with height stored before width. pfFlags picks which
// later fields count: 0x41 is RGB with alpha, read through the four masks, and 0x4 is a format
// named by fourCc, for which the callers leave bits and masks at 0.
Writer ddsHeader(uint32_t w, uint32_t h, uint32_t pfFlags, uint32_t fourCc, uint32_t bits, uint32_t r, uint32_t g,
    uint32_t b, uint32_t a)
{
    Writer out;
    out.u8('D').u8('D').u8('S').u8(' ').u32(124).u32(0x1007).u32(h).u32(w).u32(0).u32(0).u32(1).zeros(44);
    out.u32(32).u32(pfFlags).u32(fourCc).u32(bits).u32(r).u32(g).u32(b).u32(a);
    out.u32(0x1000).u32(0).u32(0).u32(0).u32(0);
    return out;
}

// Adds no padding: where a format aligns its rows, as BMP does to four bytes, the caller must
// include the filler bytes in data.
Bytes append(Writer w, std::initializer_list<uint8_t> data)
{
    w.b.insert(w.b.end(), data);
    return w.b;
}

const Bytes pngRgba2x2 = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00,
    0x00, 0x00, 0x16, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x08, 0x1b, 0x18, 0x40,
    0x34, 0x97, 0x88, 0xdc, 0x7f, 0x00, 0x37, 0x80, 0x05, 0xb8, 0x8a, 0xad, 0xee, 0x22, 0x00, 0x00, 0x00, 0x00, 0x49,
    0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const Bytes pngRgb3x1 = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x94, 0x82, 0x83, 0xe3, 0x00,
    0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x64, 0x62, 0x66, 0x61, 0x65, 0x63, 0xe7, 0xe0,
    0x04, 0x00, 0x00, 0xaf, 0x00, 0x2e, 0x99, 0xff, 0xe6, 0xa2, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae,
    0x42, 0x60, 0x82};
// 16 x 8 of colour (200, 100, 50).
const Bytes jpeg16x8 = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02, 0x01, 0x01,
    0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x04, 0x03, 0x02, 0x02, 0x02, 0x02, 0x05, 0x04, 0x04, 0x03, 0x04, 0x06, 0x05,
    0x06, 0x06, 0x06, 0x05, 0x06, 0x06, 0x06, 0x07, 0x09, 0x08, 0x06, 0x07, 0x09, 0x07, 0x06, 0x06, 0x08, 0x0b, 0x08,
    0x09, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x06, 0x08, 0x0b, 0x0c, 0x0b, 0x0a, 0x0c, 0x09, 0x0a, 0x0a, 0x0a, 0xff, 0xdb,
    0x00, 0x43, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x05, 0x03, 0x03, 0x05, 0x0a, 0x07, 0x06, 0x07, 0x0a, 0x0a,
    0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
    0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
    0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0xff, 0xc0, 0x00,
    0x11, 0x08, 0x00, 0x08, 0x00, 0x10, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xc4, 0x00,
    0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x05, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x00, 0x15, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02,
    0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x9e, 0x95, 0xd6, 0xc0, 0x0f, 0xff, 0xd9};

// n must not exceed b.size(), as the end iterator is not checked.
Bytes cut(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + n); }

// Takes two digits for each byte and stops at the end of the string; a lone last digit is dropped.
Bytes fromHex(const char* hex)
{
    Bytes out;
    for (; hex[0] && hex[1]; hex += 2)
        out.push_back((uint8_t)std::stoi(std::string(hex, 2), nullptr, 16));
    return out;
}

// PNG stores numbers high byte first, unlike Writer: 16384 becomes 00 00 40 00. The four bytes
// from at must already exist.
void putBe32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (uint8_t)(v >> (24 - 8 * i));
}

// The CRC-32 that ends a PNG chunk, worked out one bit at a time from the reflected polynomial, so
// no table is needed.
uint32_t pngCrc(const uint8_t* p, size_t n)
{
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // 0u - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // mixed in only for a set bit.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The PNG with its IHDR claiming another size (and a CRC that matches).
Bytes pngClaiming(const Bytes& png, uint32_t width, uint32_t height)
{
    Bytes b = png;
    // The IHDR data starts at 16, after the 8-byte signature, the 4-byte length and the 4-byte
    // type.
    putBe32(b, 16, width);
    putBe32(b, 20, height);
    // The CRC covers the chunk type and its 13 data bytes, 17 from offset 12, so it must be
    // computed after both sizes are in place. With a stale CRC the file could be refused for that
    // instead of for its size.
    putBe32(b, 29, pngCrc(b.data() + 12, 17));
    return b;
}

// The JPEG with its frame header claiming another size.
Bytes jpegClaiming(const Bytes& jpeg, uint32_t width, uint32_t height)
{
    Bytes b = jpeg;
    // FF C0 opens the baseline frame header. Two marker bytes, two of length and one of precision
    // put the height at i + 5 and the width at i + 7, high byte first. The loop bound keeps i + 8
    // inside the data; with no such marker the copy comes back unchanged.
    for (size_t i = 0; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            b[i + 5] = (uint8_t)(height >> 8), b[i + 6] = (uint8_t)height;
            b[i + 7] = (uint8_t)(width >> 8), b[i + 8] = (uint8_t)width;
            break;
        }
    return b;
}

class TextureFileTest : public SoftDeviceTest {
protected:
    std::filesystem::path folder;

    void SetUp() override
    {
        SoftDeviceTest::SetUp();
        createDevice();
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vorlinde-d3dx-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }

    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        SoftDeviceTest::TearDown();
    }

    std::string write(const std::string& name, const Bytes& bytes)
    {
        std::filesystem::path path = folder / name;
        // The stream is a temporary, destroyed at the end of the statement, so the file is flushed
        // and closed before the loader opens it.
        std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
        return path.string();
    }

    // Asks for the file's own size, a single level and no particular format. info may be null when
    // a test cares only about the texture.
    HRESULT load(const std::string& path, D3DXIMAGE_INFO* info, IDirect3DTexture9** texture)
    {
        return D3DXCreateTextureFromFileExA(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN,
            D3DPOOL_MANAGED, D3DX_FILTER_POINT, D3DX_FILTER_NONE, 0, info, nullptr, texture);
    }
};

// Expected pixels are 0xAARRGGBB from the top row down, whatever order the file stores them in.
struct GoodFile {
    const char* name;
    Bytes bytes;
    UINT width;
    UINT height;
    std::vector<uint32_t> pixels; // empty: check the first pixel against `first` within 3 per channel
    D3DXIMAGE_FILEFORMAT kind;
    uint32_t first;
};

TEST_F(TextureFileTest, EveryFormatGivesA8R8G8B8AtTheFilesOwnSize)
{
    // In bottom_up.bmp the row stored second, 7 to 12, comes out first, and two filler bytes bring
    // each 6-byte row to 8. In palette.dib the indices 1, 0, 1 pick entries stored blue first, so
    // 40, 50, 60 gives 0xFF3C3228. In rle.tga 0x81 repeats one pixel twice and 0x00 brings one
    // literal pixel. In dxt1.dds the index byte 0x04 gives the second texel colour 1, blue. In
    // dxt5.dds the alpha index 1 gives the first texel alpha 0.
    const GoodFile files[] = {
        {"bottom_up.bmp",
            append(bmpHeader(2, 2, 24, 0), {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}), 2, 2,
            {0xFF090807, 0xFF0C0B0A, 0xFF030201, 0xFF060504}, D3DXIFF_BMP, 0},
        {"top_down32.bmp", append(bmpHeader(2, -1, 32, 0), {1, 2, 3, 4, 5, 6, 7, 8}), 2, 1, {0xFF030201, 0xFF070605},
            D3DXIFF_BMP, 0},
        {"palette.dib", append(bmpHeader(3, 1, 8, 2, false), {10, 20, 30, 0, 40, 50, 60, 0, 1, 0, 1, 0}), 3, 1,
            {0xFF3C3228, 0xFF1E140A, 0xFF3C3228}, D3DXIFF_DIB, 0},
        {"plain.tga", append(tgaHeader(2, 2, 2, 24, 0), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 2, 2,
            {0xFF090807, 0xFF0C0B0A, 0xFF030201, 0xFF060504}, D3DXIFF_TGA, 0},
        {"rle.tga", append(tgaHeader(10, 3, 1, 32, 0x28), {0x81, 1, 2, 3, 0x80, 0x00, 4, 5, 6, 7}), 3, 1,
            {0x80030201, 0x80030201, 0x07060504}, D3DXIFF_TGA, 0},
        {"argb.dds",
            append(ddsHeader(2, 1, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), {1, 2, 3, 4, 5, 6, 7, 8}), 2, 1,
            {0x04030201, 0x08070605}, D3DXIFF_DDS, 0},
        {"dxt1.dds",
            append(ddsHeader(2, 2, 0x4, D3DFMT_DXT1, 0, 0, 0, 0, 0), {0x00, 0xF8, 0x1F, 0x00, 0x04, 0x00, 0, 0}), 2,
            2, {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000}, D3DXIFF_DDS, 0},
        {"dxt5.dds",
            append(ddsHeader(2, 2, 0x4, D3DFMT_DXT5, 0, 0, 0, 0, 0),
                {255, 0, 0x01, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0}),
            2, 2, {0x00FF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000}, D3DXIFF_DDS, 0},
        {"rgba.png", pngRgba2x2, 2, 2, {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFF0A141E}, D3DXIFF_PNG, 0},
        {"rgb.png", pngRgb3x1, 3, 1, {0xFF010203, 0xFF040506, 0xFF070809}, D3DXIFF_PNG, 0},
        {"photo.jpg", jpeg16x8, 16, 8, {}, D3DXIFF_JPG, 0xFFC86432},
    };
    for (const GoodFile& f : files) {
        D3DXIMAGE_INFO info{};
        IDirect3DTexture9* t = nullptr;
        ASSERT_EQ(load(write(f.name, f.bytes), &info, &t), D3D_OK) << f.name;
        EXPECT_EQ(info.Width, f.width) << f.name;
        EXPECT_EQ(info.Height, f.height) << f.name;
        EXPECT_EQ(info.ImageFileFormat, f.kind) << f.name;
        D3DSURFACE_DESC desc;
        ASSERT_EQ(t->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8) << f.name;
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED) << f.name;
        EXPECT_EQ(desc.Width, f.width) << f.name;
        EXPECT_EQ(desc.Height, f.height) << f.name;
        EXPECT_EQ(t->GetLevelCount(), 1u);
        std::vector<uint32_t> px = d3dTestTexturePixels(t);
        // JPEG is lossy, so its entry has no exact pixels: only the first pixel is compared,
        // channel by channel, alpha included.
        if (!f.pixels.empty()) {
            EXPECT_EQ(px, f.pixels) << f.name;
        } else {
            for (int shift = 0; shift < 32; shift += 8)
                EXPECT_NEAR((int)((px[0] >> shift) & 255), (int)((f.first >> shift) & 255), 3) << f.name;
        }
        t->Release();
    }
}

TEST_F(TextureFileTest, BrokenFilesFailWithoutATexture)
{
    // The rows would need 300000 * 100000 = 30000000000 bytes, more than 32 bits can count, while
    // only 64 follow the header. A size computed in 32 bits would wrap.
    Bytes hugeBmp = bmpHeader(100000, 100000, 24, 0).b;
    hugeBmp.resize(hugeBmp.size() + 64);
    // 300 entries are more than 8-bit indices can reach. The 2000 bytes added cover the 1200 of
    // the palette and the pixel row, so a shortage of data cannot be what fails the file.
    Bytes longPalette = bmpHeader(1, 1, 8, 300).b;
    longPalette.resize(longPalette.size() + 2000);
    // The PNG cut at 33 bytes ends right after its IHDR chunk, and at 50 inside the image data.
    // The JPEG cut at 150 ends before its frame header, and at 281 right after the scan header,
    // with no coded pixels. In short_rle.tga the run 0x81 fills two of four pixels.
    const std::pair<const char*, Bytes> files[] = {
        {"empty.bmp", {}},
        {"short_rows.bmp", append(bmpHeader(2, 2, 24, 0), {1, 2, 3, 4, 5, 6, 0, 0})},
        {"lying_size.bmp", hugeBmp},
        {"negative_width.bmp", append(bmpHeader(-2, 1, 24, 0), {1, 2, 3, 4, 5, 6, 0, 0})},
        {"odd_bits.bmp", append(bmpHeader(1, 1, 7, 0), {1, 2, 3, 4})},
        {"long_palette.bmp", longPalette},
        {"short.tga", append(tgaHeader(2, 2, 2, 24, 0), {1, 2, 3, 4, 5, 6})},
        {"short_rle.tga", append(tgaHeader(10, 4, 1, 24, 0), {0x81, 1, 2, 3})},
        {"mapped.tga", append(tgaHeader(1, 1, 1, 8, 0), {0})},
        {"short.dds", append(ddsHeader(2, 2, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), {1, 2, 3, 4})},
        {"short_dxt.dds", append(ddsHeader(8, 8, 0x4, D3DFMT_DXT5, 0, 0, 0, 0, 0), {1, 2, 3})},
        {"unknown_fourcc.dds", append(ddsHeader(4, 4, 0x4, MAKEFOURCC('A', 'T', 'I', '2'), 0, 0, 0, 0, 0), {})},
        {"cut.png", cut(pngRgba2x2, 50)},
        {"header_only.png", cut(pngRgba2x2, 33)},
        {"cut_header.jpg", cut(jpeg16x8, 150)},
        {"cut_scan.jpg", cut(jpeg16x8, 281)},
        {"noise.tga", {0x13, 0x37, 0x00, 0xFF, 0x42}},
    };
    for (const auto& [name, bytes] : files) {
        // Starts as a non-null pointer that is never followed, so the null check below proves that
        // the loader itself clears the result when it fails.
        IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(&folder);
        EXPECT_TRUE(FAILED(load(write(name, bytes), nullptr, &t))) << name;
        EXPECT_EQ(t, nullptr) << name;
    }
    // Checked after the whole table, so a texture left behind by any of the failed loads would
    // raise the count.
    EXPECT_EQ(d3dTestLiveObjects(), 3); // Direct3D, device and sprite only
}

TEST(MaskedChannel, AnyMaskGivesAChannelOfItsWholeRange)
{
    // The expected channel is the masked value scaled to 255 and rounded. For 0x7C00 and 0x4000
    // that is 16 of 31: 16 * 255 / 31 = 131.6, so 132. A mask with holes counts by its own value:
    // 0x0100 of 0x0101 is 256 * 255 / 257 = 254.
    const struct {
        const char* what;
        uint32_t mask, pixel, channel;
    } cases[] = {
        {"5 bits full", 0x7C00, 0xFFFF, 255},
        {"5 bits half", 0x7C00, 0x4000, 132},
        {"5 bits none", 0x7C00, 0x83FF, 0},
        {"6 bits full", 0x07E0, 0x07E0, 255},
        {"6 bits half", 0x07E0, 0x0400, 130},
        {"8 bits", 0x00FF0000, 0x12AB3456, 0xAB},
        {"10 bits full", 0x3FF00000, 0x3FF00000, 255},
        {"10 bits half", 0x3FF00000, 0x20000000, 0x80},
        {"32 bits", 0xFFFFFFFF, 0x12345678, 0x12},
        {"1 bit", 0x8000, 0x8000, 255},
        {"holed both", 0x0101, 0x0101, 255},
        {"holed high", 0x0101, 0x0100, 254},
        {"holed low", 0x0101, 0x0001, 1},
        {"holed none", 0x0101, 0xFEFE, 0},
        {"holed wide", 0xF0F0F0F0, 0xFFFFFFFF, 255},
        {"holed ends", 0x80000001, 0x80000001, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskedChannel(c.pixel, c.mask, 7), c.channel) << c.what;
    // A mask of 0 has no bits to scale by, so the third argument is returned as the channel.
    EXPECT_EQ(maskedChannel(0xFFFFFFFF, 0, 7), 7u);
}

TEST_F(TextureFileTest, ADibWithHoledMasksLoads)
{
    // Spelled out in full because bmpHeader always writes compression 0, which leaves no place for
    // channel masks.
    const Bytes dib = fromHex("280000000100000001000000010010000300000004000000000000000000000000000000000000000101"
                              "000000f00000000f00000000000000");
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(load(write("holed.dib", dib), nullptr, &t), D3D_OK);
    EXPECT_EQ(d3dTestTexturePixels(t), std::vector<uint32_t>{0xFF000000});
    t->Release();
}

TEST_F(TextureFileTest, SizesTheFileCannotHoldOrTheDeviceCannotTakeAreRefused)
{
    // The device would take them: only the bytes in the file refuse them.
    d3dTestSetMaxTextureSize(16384);
    // Each header claims far more than its data can fill. In rle.tga 0xFF is one run of 128 pixels
    // out of 16384 * 16384. In tall.png the width is small, but 16384 rows of a filter byte and
    // four channel bytes still need 81920 bytes.
    const std::pair<const char*, Bytes> claims[] = {
        {"cut.jpg", cut(jpegClaiming(jpeg16x8, 16384, 16384), 281)},
        {"short.jpg", jpegClaiming(jpeg16x8, 1024, 1024)},
        {"rle.tga", append(tgaHeader(10, 16384, 16384, 24, 0), {0xFF, 1, 2, 3})},
        {"short.png", pngClaiming(pngRgba2x2, 16384, 16384)},
        {"tall.png", pngClaiming(pngRgba2x2, 1, 16384)},
    };
    for (const auto& [name, bytes] : claims) {
        IDirect3DTexture9* t = nullptr;
        // The exact code matters here: a plain failure would not show that the data was the
        // reason.
        EXPECT_EQ(load(write(name, bytes), nullptr, &t), D3DXERR_INVALIDDATA) << name;
        EXPECT_EQ(t, nullptr) << name;
    }
    // A whole picture larger than the device's textures is refused too.
    d3dTestSetMaxTextureSize(8);
    IDirect3DTexture9* t = nullptr;
    EXPECT_TRUE(FAILED(load(write("photo.jpg", jpeg16x8), nullptr, &t)));
    // 0x8F is a run of 16 pixels, which fills the 16 x 1 picture, so only its width of 16 against
    // the limit of 8 can refuse it.
    EXPECT_TRUE(FAILED(load(write("wide.tga", append(tgaHeader(10, 16, 1, 24, 0), {0x8F, 1, 2, 3})), nullptr, &t)));
    EXPECT_EQ(t, nullptr);
}

TEST_F(TextureFileTest, NamesResolveWithoutRegardToCaseAndMissingFilesFail)
{
    write("UPPER.BMP", append(bmpHeader(1, 1, 24, 0), {1, 2, 3, 0}));
    IDirect3DTexture9* t = nullptr;
    // The file on disk is UPPER.BMP, so on a file system that tells case apart the loader has to
    // find the name by itself.
    ASSERT_EQ(load((folder / "upper.bmp").string(), nullptr, &t), D3D_OK);
    t->Release();
    // t still holds the released texture's address here, so the null check after it shows that a
    // missing file clears the result too.
    EXPECT_TRUE(FAILED(load((folder / "absent.png").string(), nullptr, &t)));
    EXPECT_EQ(t, nullptr);
}

TEST_F(TextureFileTest, StretchingAndMipChainsAreRefused)
{
    std::string path = write("small.bmp", append(bmpHeader(1, 1, 24, 0), {1, 2, 3, 0}));
    IDirect3DTexture9* t = nullptr;
    // The file is a good 1 x 1 picture, so only the arguments can be at fault: first a size of 2 x
    // 2, then a chain of three levels.
    EXPECT_EQ(D3DXCreateTextureFromFileExA(device, path.c_str(), 2, 2, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                  D3DX_FILTER_POINT, D3DX_FILTER_NONE, 0, nullptr, nullptr, &t),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextureFromFileExA(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 3, 0, D3DFMT_UNKNOWN,
                  D3DPOOL_MANAGED, D3DX_FILTER_POINT, D3DX_FILTER_NONE, 0, nullptr, nullptr, &t),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(t, nullptr);
}

} // namespace
