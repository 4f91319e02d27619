/*
 * Tests drawing CP932 text into textures through the renderer's pool of text surfaces. Most tests
 * register small fake glyphs by character code, let prepare() set a font and clear a surface,
 * draw, and compare the list from marks() with positions worked out by hand. White text with a
 * known coverage gives each mark a predictable alpha, so a wrong place, rotation or strength shows
 * as a differing Mark. The fixture shares one renderer, one window and the global GDI test state,
 * so glyphs must be registered before the draw that needs them. The last two tests restart the
 * renderer with screen targets and follow surfaces through a lost device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/graphics/text_surface.h"
#include "host/gdi/gdi_test_controls.h"
#include "tests/engine/graphics/graphics_fixture.h"
#include "tests/support/recording_window.h"

namespace {

// The code of the first character of a CP932 text.
UINT codeOf(const char* text)
{
    // The text needs at least one character, because text[1] is read too. "あ" is the bytes 82 A0
    // and gives 0x82A0, while "\xB1" lies between the two lead ranges and gives 0xB1. A lead byte
    // followed by the terminator counts as a single byte.
    const unsigned char lead = (unsigned char)text[0];
    return text[1] != '\0' && ((lead >= 0x81 && lead <= 0x9F) || lead >= 0xE0)
               ? (UINT)lead << 8 | (unsigned char)text[1]
               : lead;
}

HostGlyph glyph(int w, int h, int originX, int originY, std::vector<uint8_t> coverage)
{
    // Coverage is stored row by row, w values to a row, so the vector needs w * h entries. The
    // origin is measured from the baseline upwards: a larger originY puts the glyph higher in its
    // cell.
    HostGlyph g;
    g.blackBoxX = w;
    g.blackBoxY = h;
    g.originX = originX;
    g.originY = originY;
    g.cellIncX = w;
    g.coverage = std::move(coverage);
    return g;
}

// A pixel that differs from the surface's background, with its value.
struct Mark {
    int x;
    int y;
    uint32_t argb;
    // Orders by row before column, the same order in which marks() scans the texture, so a sorted
    // list of expected marks can be compared with it directly.
    bool operator<(const Mark& o) const { return std::tie(y, x, argb) < std::tie(o.y, o.x, o.argb); }
    bool operator==(const Mark& o) const { return x == o.x && y == o.y && argb == o.argb; }
};

std::ostream& operator<<(std::ostream& out, const Mark& m)
{
    return out << "(" << m.x << "," << m.y << " " << std::hex << m.argb << std::dec << ")";
}

class TextSurfaceTest : public GraphicsTest {
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        gdiTestReset();
        gdiTestUseFakeGlyphs(1);
        window = std::make_unique<RecordingWindow>();
        ASSERT_EQ(1, start(64, 64));
    }

    void TearDown() override
    {
        // Surfaces are released while the renderer and the window still exist. The font and device
        // context counts are then read before the GDI state is reset, so they show what the test
        // left open.
        for (TextSurface& s : renderer->textSurfaces)
            s.release();
        EXPECT_EQ(0, gdiTestLiveFonts());
        EXPECT_EQ(0, gdiTestLiveDcs());
        gdiTestReset();
        window.reset();
        GraphicsTest::TearDown();
    }

    HWND hwnd() const { return window->hwnd(); }
    TextSurface& surface(int n = 0) { return renderer->textSurfaces[n]; }

    // A cleared surface of the game's face at `size`.
    void prepare(int n, int size, uint32_t w, uint32_t h)
    {
        // The font is set before the texture is created, and creating the texture keeps it. The
        // final fill makes every pixel 0, which is the default background of marks(). A failed
        // ASSERT here leaves only this helper, not the calling test.
        ASSERT_EQ(1, surface(n).setFont(hwnd(), "ＭＳ　ゴシック", size, 0));
        ASSERT_EQ(1, renderer->createTextSurface(n, w, h, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
        ASSERT_EQ(1, surface(n).fill(0, 0, 0, 0));
    }

    void setGlyphFor(const std::vector<const char*>& characters, const HostGlyph& g)
    {
        for (const char* c : characters)
            gdiTestSetGlyph(codeOf(c), g);
    }

    // Draws from a heap copy of exactly the text's size, so that reading past
    // the terminator is caught.
    int draw(int n, int x, int y, const char* text, bool vertical)
    {
        const size_t size = std::strlen(text) + 1;
        std::unique_ptr<char[]> copy(new char[size]);
        std::memcpy(copy.get(), text, size);
        return vertical ? surface(n).drawVerticalText(x, y, copy.get()) : surface(n).drawText(x, y, copy.get());
    }

    std::vector<uint32_t> level(int n = 0) { return d3dTestTexturePixels(surface(n).texture); }

    // Every pixel whose value differs from `background`.
    std::vector<Mark> marks(int n = 0, uint32_t background = 0)
    {
        // Rows are split by textureWidth, not by the surface's width, because the pixels come from
        // the whole texture level. With a textureWidth of 16, index 50 is column 2 of row 3.
        const std::vector<uint32_t> pixels = level(n);
        const int w = (int)surface(n).textureWidth;
        std::vector<Mark> out;
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] != background)
                out.push_back({(int)(i % w), (int)(i / w), pixels[i]});
        return out;
    }

    // Ends a frame on a lost device and polls it past the first answer that
    // it is still lost, as the paint step does.
    void loseUntilResettable()
    {
        // The order matters: the loss is first noticed when endScene returns 0, and the first
        // checkDevice after it must still report failure. The next checkDevice call by the test is
        // then the one that attempts the reset.
        d3dTestLoseDevice(1);
        ASSERT_EQ(1, renderer->graphics.beginScene(1));
        ASSERT_EQ(0, renderer->graphics.endScene(1));
        ASSERT_EQ(0, renderer->checkDevice(hwnd(), nullptr, 32, 16, 0));
    }

    // Created in SetUp and destroyed in TearDown after the surfaces that keep its handle have been
    // released.
    std::unique_ptr<RecordingWindow> window;
};

// A white mark of coverage v.
Mark white(int x, int y, int v)
{
    // v runs from 1 to 64: 64 gives alpha 255, 32 gives 127 and 1 gives 3. Zero must not be
    // passed, since such a pixel is left untouched and 4 * 0 - 1 would wrap round to an opaque
    // alpha.
    return {x, y, (uint32_t)(4 * v - 1) << 24 | 0xFFFFFFu};
}

TEST_F(TextSurfaceTest, AdvanceIsHalfTheSizeBelowCode127AndTheFullSizeOtherwise)
{
    // A one-pixel glyph at the top left of the cell: 24 - 24 / 8 - 21 = 0.
    setGlyphFor({"A", "B", "~", "\x7F", "\xB1", "あ"}, glyph(1, 1, 0, 21, {64}));
    struct Case {
        const char* text;
        int extraAdvance;
        std::vector<int> columns;
    };
    // At size 24 a half advance is 12 and a full one 24, so "AあB" from column 2 lands on 2, 14 and
    // 38. The literals are split after "\xB1" and "\x7F" because a following A would be read as
    // another hex digit.
    const Case cases[] = {
        {"AB", 0, {2, 14}},
        {"AあB", 0, {2, 14, 38}},
        {"\xB1" "A", 0, {2, 26}},  // half-width katakana is a full cell
        {"~A", 0, {2, 14}},
        {"\x7F" "A", 0, {2, 26}},
        {"AB", 7, {2, 14}},  // opening the font drops the extra advance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(1, surface().setFont(hwnd(), "ＭＳ　ゴシック", 24, c.extraAdvance));
        ASSERT_EQ(1, renderer->createTextSurface(0, 128, 16, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
        ASSERT_EQ(1, surface().fill(0, 0, 0, 0));
        ASSERT_EQ(1, draw(0, 2, 5, c.text, false));
        std::vector<Mark> expected;
        for (int column : c.columns)
            expected.push_back(white(column, 5, 64));
        EXPECT_EQ(expected, marks());
        // The value handed to setFont is gone after drawing, which is why the case with 7 expects
        // the same columns as the one with 0.
        EXPECT_EQ(0, surface().extraAdvance);
    }
}

TEST_F(TextSurfaceTest, CoverageBecomesAlphaInTheSurfaceColour)
{
    gdiTestSetGlyph('A', glyph(4, 1, 0, 21, {64, 1, 0, 32}));
    prepare(0, 24, 16, 16);
    // The fill takes red, green, blue and then alpha, giving 0x12345678. This non-zero background
    // shows that a covered pixel is replaced outright, colour and alpha, and is not blended with
    // what was there.
    ASSERT_EQ(1, surface().fill(0x34, 0x56, 0x78, 0x12));
    ASSERT_EQ(1, surface().setColor(0x10, 0x20, 0x30));
    ASSERT_EQ(1, draw(0, 0, 3, "A", false));
    const std::vector<uint32_t> pixels = level();
    const uint32_t* row = &pixels[3 * 16];
    EXPECT_EQ(0xFF102030u, row[0]);
    EXPECT_EQ(0x03102030u, row[1]);
    EXPECT_EQ(0x12345678u, row[2]);  // coverage 0 leaves the pixel
    EXPECT_EQ(0x7F102030u, row[3]);
    // Column 4 is just past the four-pixel glyph and must keep the background.
    EXPECT_EQ(0x12345678u, row[4]);
}

TEST_F(TextSurfaceTest, GlyphsArePlacedByTheirClass)
{
    // Size 16, cell at (4, 2); an asymmetric 3 x 2 glyph with origin (1, 12).
    const HostGlyph g = glyph(3, 2, 1, 12, {1, 2, 3, 4, 5, 6});
    // The six coverages all differ, so each glyph pixel can be recognised by its alpha after a
    // turn or a shift. "\xA0" is registered because it is the trail byte of "あ", which the last
    // case draws as a character of its own.
    setGlyphFor({"A", "B", "あ", "「", "ー", "。", "、", "\xA0"}, g);
    // Upright: column 4 + 1 + i, row 2 + 16 - 2 - 12 + j.
    const auto upright = [](int cellX, int cellY) {
        // For the cell at (4, 2) the glyph's top left pixel, coverage 1, lands on (5, 4), and its
        // bottom right, coverage 6, on (7, 5).
        std::vector<Mark> m;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i)
                m.push_back(white(cellX + 1 + i, cellY + 2 + j, 1 + i + 3 * j));
        return m;
    };
    // Rotated: column cellX + 2 + 12 - 1 - j, row cellY + 1 + i.
    const auto rotated = [](int cellX, int cellY) {
        // A quarter turn clockwise: glyph rows become columns running from right to left. For the
        // cell at (4, 2) the top left pixel lands on (17, 3) and the bottom right on (16, 5).
        std::vector<Mark> m;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i)
                m.push_back(white(cellX + 13 - j, cellY + 1 + i, 1 + i + 3 * j));
        return m;
    };
    // Shifted: column cellX + 16 - 3 + i, row cellY + j.
    const auto shifted = [](int cellX, int cellY) {
        // The glyph sits against the top right corner of the cell and its origin is ignored. For
        // the cell at (4, 2) it covers columns 17 to 19 and rows 2 to 3, 19 being the last column
        // of a 16-pixel cell.
        std::vector<Mark> m;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i)
                m.push_back(white(cellX + 13 + i, cellY + j, 1 + i + 3 * j));
        return m;
    };
    const auto join = [](std::vector<Mark> a, const std::vector<Mark>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* text;
        bool vertical;
        std::vector<Mark> expected;
    };
    // Vertical cells advance by the full size, so they start at rows 2, 18 and 34. The second
    // single-byte character of a pair starts half a size to the right, at column 12 instead of 4.
    // "漢" has no glyph registered, so its cell stays empty and the next one is still drawn.
    const Case cases[] = {
        {"あ", false, upright(4, 2)},
        {"「", false, upright(4, 2)},
        {"あ", true, upright(4, 2)},
        {"「", true, rotated(4, 2)},
        {"ー", true, rotated(4, 2)},
        {"A", true, rotated(4, 2)},
        {"。", true, shifted(4, 2)},
        {"、", true, shifted(4, 2)},
        {"あ「。", true, join(join(upright(4, 2), rotated(4, 18)), shifted(4, 34))},
        // Two single-byte characters share a cell, side by side.
        {"AB", true, join(rotated(4, 2), rotated(12, 2))},
        // A missing glyph ends its cell only.
        {"漢あ", true, upright(4, 18)},
        // A single byte shifts the pairing: the cell after "A" and a lead
        // byte begins with the trail byte.
        {"Aあ", true, join(rotated(4, 2), upright(4, 18))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        prepare(0, 16, 32, 64);
        ASSERT_EQ(1, draw(0, 4, 2, c.text, c.vertical));
        std::vector<Mark> expected = c.expected;
        // The lambdas emit marks in glyph order, and joined cells may share rows, so the list has
        // to be sorted before it matches the row-by-row scan.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, marks());
    }
}

TEST_F(TextSurfaceTest, LeadByteBeforeTheTerminatorEndsTheText)
{
    const HostGlyph dot = glyph(1, 1, 0, 21, {64});
    setGlyphFor({"A"}, dot);
    // Codes that a reading past the end might make up.
    gdiTestSetGlyph(0x82, dot);
    // With both codes registered, a lone lead byte drawn by itself or joined with the terminator
    // would leave a dot and fail the checks below.
    gdiTestSetGlyph(0x8200, dot);
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical);
        prepare(0, 24, 64, 64);
        ASSERT_EQ(1, draw(0, 0, 0, "\x82", vertical));
        EXPECT_TRUE(marks().empty());
        // The surface is not cleared again, since the first draw left nothing. Only the number of
        // marks is checked because vertical text turns the "A" and puts its dot in another place.
        ASSERT_EQ(1, draw(0, 0, 0, "A\x82", vertical));
        EXPECT_EQ(1u, marks().size());
    }
}

TEST_F(TextSurfaceTest, MissingGlyphEndsHorizontalText)
{
    setGlyphFor({"A", "B"}, glyph(1, 1, 0, 21, {64}));
    prepare(0, 24, 64, 16);
    // "Z" has no glyph, so "B" is never reached, yet the call still reports success. Vertical text
    // differs: there a missing glyph leaves only its own cell empty.
    EXPECT_EQ(1, draw(0, 0, 0, "AZB", false));
    EXPECT_EQ(std::vector<Mark>{white(0, 0, 64)}, marks());
}

TEST_F(TextSurfaceTest, GlyphPixelsOutsideTheTextureAreNotWritten)
{
    // A solid 4 x 4 glyph at the top left of a 24-pixel cell, on a 16 x 8 texture.
    gdiTestSetGlyph('A', glyph(4, 4, 0, 21, std::vector<uint8_t>(16, 64)));
    struct Case {
        int x, y;
        int left, top, right, bottom;  // the part inside the texture
    };
    // The bounds exclude right and bottom. At x = 14 the glyph would cover columns 14 to 17 and
    // keeps 14 and 15; at y = -3 only its last row remains, as row 0. The case at (40, 40) lies
    // wholly outside and must still return 1.
    const Case cases[] = {
        {14, 0, 14, 0, 16, 4}, {-2, 0, 0, 0, 2, 4}, {0, 6, 0, 6, 4, 8}, {0, -3, 0, 0, 4, 1}, {40, 40, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        prepare(0, 24, 16, 8);
        ASSERT_EQ(1, draw(0, c.x, c.y, "A", false));
        std::vector<Mark> expected;
        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x)
                expected.push_back(white(x, y, 64));
        EXPECT_EQ(expected, marks());
    }
}

TEST_F(TextSurfaceTest, SetFontChecksItsArguments)
{
    TextSurface& s = surface();
    // A size of 0 is accepted and raised to 1 rather than refused.
    EXPECT_EQ(1, s.setFont(hwnd(), "ＭＳ　ゴシック", 0, 3));
    EXPECT_EQ(1, s.pixelSize);
    EXPECT_EQ(3, s.extraAdvance);
    EXPECT_EQ(hwnd(), s.window);

    // A face name may have at most 31 bytes, which with the terminator fills the 32 that a GDI
    // font description holds.
    const std::string longest(31, 'f');
    EXPECT_EQ(1, s.setFont(hwnd(), longest.c_str(), 20, 0));
    EXPECT_EQ(longest, s.face);
    const std::string tooLong(32, 'g');
    struct Case {
        HWND window;
        const char* face;
    };
    const Case refused[] = {{hwnd(), ""}, {hwnd(), nullptr}, {nullptr, "ＭＳ　ゴシック"}, {hwnd(), tooLong.c_str()}};
    // A refused call must change nothing. Size 30 is passed so that a partial update would show
    // against the stored 20.
    for (const Case& c : refused) {
        EXPECT_EQ(0, s.setFont(c.window, c.face, 30, 0));
        EXPECT_EQ(longest, s.face);
        EXPECT_EQ(20, s.pixelSize);
    }
}

TEST_F(TextSurfaceTest, DrawingOpensTheFontAtTheSurfaceSizeAndClosesIt)
{
    setGlyphFor({"A"}, glyph(1, 1, 0, 21, {64}));
    prepare(0, 17, 16, 16);
    ASSERT_EQ(1, draw(0, 0, 0, "A", false));
    const GdiTestFontRequest& request = gdiTestLastFontRequest();
    EXPECT_EQ(17, request.height);
    // The width is half the height rounded down, so the odd size 17 gives 8.
    EXPECT_EQ(8, request.width);
    EXPECT_EQ((DWORD)SHIFTJIS_CHARSET, request.charSet);
    EXPECT_EQ((DWORD)ANTIALIASED_QUALITY, request.quality);
    EXPECT_EQ((DWORD)FIXED_PITCH, request.pitchAndFamily);
    EXPECT_STREQ("ＭＳ　ゴシック", request.face);
    EXPECT_EQ(nullptr, surface().font);
    EXPECT_EQ(nullptr, surface().dc);
    EXPECT_EQ(0, gdiTestLiveFonts());
    EXPECT_EQ(0, gdiTestLiveDcs());
}

TEST_F(TextSurfaceTest, FailuresDrawNothingAndLeaveNothingOpen)
{
    setGlyphFor({"A"}, glyph(1, 1, 0, 21, {64}));
    struct Case {
        const char* name;
        bool texture;
        int failFont;
        int failDc;
    };
    const Case cases[] = {
        {"no texture", false, 0, 0}, {"no font", true, 1, 0}, {"no device context", true, 0, 1}};
    for (const Case& c : cases) {
        for (bool vertical : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (vertical ? " vertical" : ""));
            // Releasing first drops the texture and window left by the previous case, so setFont
            // has to come again each time. The "no texture" case relies on this to have a window
            // but nothing to draw into.
            surface().release();
            ASSERT_EQ(1, surface().setFont(hwnd(), "ＭＳ　ゴシック", 24, 0));
            if (c.texture) {
                ASSERT_EQ(1, renderer->createTextSurface(0, 16, 16, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
                ASSERT_EQ(1, surface().fill(0, 0, 0, 0));
            }
            // Failures are switched on only after the surface has been set up, and off again right
            // after the draw so that they can't affect the next case.
            gdiTestFailCreateFont(c.failFont);
            gdiTestFailGetDc(c.failDc);
            EXPECT_EQ(0, draw(0, 0, 0, "A", vertical));
            gdiTestFailCreateFont(0);
            gdiTestFailGetDc(0);
            EXPECT_EQ(0, gdiTestLiveFonts());
            EXPECT_EQ(0, gdiTestLiveDcs());
            if (c.texture) {
                EXPECT_TRUE(marks().empty());
                // A failed draw must not leave the texture locked either.
                EXPECT_EQ(0u, surface().locked);
            }
        }
    }
    // A surface that was never given a window draws nothing either.
    EXPECT_EQ(0, renderer->textSurfaces[1].drawText(0, 0, "A"));
}

TEST_F(TextSurfaceTest, ReleaseReturnsToTheDefaults)
{
    prepare(0, 30, 16, 16);
    surface().setColor(1, 2, 3);
    surface().release();
    EXPECT_EQ(nullptr, surface().texture);
    // The default face is spelt with an ordinary space, while prepare() uses a full-width one, so
    // this comparison fails if the name set earlier is kept.
    EXPECT_STREQ("ＭＳ ゴシック", surface().face);
    EXPECT_EQ(24, surface().pixelSize);
    EXPECT_EQ(nullptr, surface().window);
    EXPECT_EQ(255, surface().colour.red);
    EXPECT_EQ(255, surface().colour.green);
    EXPECT_EQ(255, surface().colour.blue);
}

TEST_F(TextSurfaceTest, RealFontDrawsAKanji)
{
    // Switches from registered glyphs to rasterising a real font, for which a font file must be
    // found.
    gdiTestUseFakeGlyphs(0);
    ASSERT_STRNE("", gdiTestFontFile());
    prepare(0, 24, 32, 32);
    ASSERT_EQ(1, draw(0, 4, 4, "漢", false));
    const std::vector<Mark> drawn = marks();
    // The limits are loose because the exact shape depends on the font. What must hold is that
    // there is a fair amount of ink, some of it fully opaque, all within the 24-pixel cell from 4
    // to 27.
    ASSERT_GT(drawn.size(), 40u);
    int opaque = 0;
    for (const Mark& m : drawn) {
        EXPECT_GE(m.x, 4);
        EXPECT_LT(m.x, 28);
        EXPECT_GE(m.y, 4);
        EXPECT_LT(m.y, 28);
        opaque += (m.argb >> 24) == 0xFF;
    }
    EXPECT_GT(opaque, 10);
}

TEST_F(TextSurfaceTest, RendererPoolChecksNumbersAndDrawsTheSurface)
{
    Renderer& r = *renderer;
    // Valid numbers are 0 to 99, so both neighbours of that range are refused for creating and for
    // drawing.
    EXPECT_EQ(0, r.createTextSurface(100, 4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
    EXPECT_EQ(0, r.createTextSurface(-1, 4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
    EXPECT_EQ(0, r.drawTextSurface(100, 0, 0, 0, 4, 4, 0, 0, 4, 4, 1, 1, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(0, r.drawTextSurface(-1, 0, 0, 0, 4, 4, 0, 0, 4, 4, 1, 1, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(0, r.drawTextSurface(99, 0, 0, 0, 4, 4, 0, 0, 4, 4, 1, 1, 1, 0, 0, 0, 0, 0));  // empty

    ASSERT_EQ(1, r.createTextSurface(99, 4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
    ASSERT_EQ(1, r.textSurfaces[99].fill(0xC0, 0x10, 0x20, 0xFF));
    ASSERT_EQ(1, r.graphics.beginScene(1));
    EXPECT_EQ(1, r.drawTextSurface(99, 2, 3, 0, 4, 4, 0, 0, 4, 4, 1, 1, 1, 0, 0, 0, 0, 0));
    // The back buffer is read before the scene ends. It is 64 pixels wide, so 3 * 64 + 2 is the
    // surface's top left corner at (2, 3), and the pixel to its left must still be the black
    // background.
    const std::vector<uint32_t> screen = backBuffer();
    EXPECT_EQ(1, r.graphics.endScene(1));
    EXPECT_EQ(0xFFC01020u, screen[3 * 64 + 2]);
    EXPECT_EQ(0xFF000000u, screen[3 * 64 + 1]);
}

TEST_F(TextSurfaceTest, SurfacesSurviveADeviceLossWithTheirLook)
{
    // Replaces the renderer state made in SetUp. The 32 by 16 size given here is repeated in each
    // later checkDevice call.
    renderer->shutdown(1);
    ASSERT_EQ(1, renderer->initWithScreenTargets(hwnd(), nullptr, 32, 16, 0));
    setGlyphFor({"A"}, glyph(2, 1, 0, 12, {64, 16}));
    // Surfaces 3 and 99 differ in size, face and content, and the slots between them are empty, so
    // a backup restored into the wrong slot would be noticed.
    prepare(3, 16, 20, 10);
    surface(3).setColor(0x11, 0x22, 0x33);
    ASSERT_EQ(1, draw(3, 1, 1, "A", false));
    ASSERT_EQ(1, surface(99).setFont(hwnd(), "face99", 40, 0));
    ASSERT_EQ(1, renderer->createTextSurface(99, 4, 2, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
    ASSERT_EQ(1, surface(99).fill(1, 2, 3, 4));
    const std::vector<Mark> before3 = marks(3), before99 = marks(99);

    loseUntilResettable();
    ASSERT_EQ(1, renderer->checkDevice(hwnd(), nullptr, 32, 16, 0));

    // A successful recovery must also drop the backup.
    EXPECT_EQ(nullptr, renderer->textSurfaceBackup);
    EXPECT_EQ(before3, marks(3));
    EXPECT_EQ(before99, marks(99));
    EXPECT_EQ(20u, surface(3).width);
    EXPECT_EQ(10u, surface(3).height);
    EXPECT_STREQ("ＭＳ　ゴシック", surface(3).face);
    EXPECT_EQ(16, surface(3).pixelSize);
    EXPECT_STREQ("face99", surface(99).face);
    EXPECT_EQ(40, surface(99).pixelSize);
    EXPECT_EQ(hwnd(), surface(3).window);
    EXPECT_EQ(nullptr, surface(4).texture);  // empty stays empty
    // Text drawn after the reset still has the colour set before it.
    ASSERT_EQ(1, surface(3).fill(0, 0, 0, 0));
    ASSERT_EQ(1, draw(3, 1, 1, "A", false));
    EXPECT_EQ(before3, marks(3));
    // The "A" drawn at (1, 1) has its baseline offset 16 - 2 - 12 = 2, so its first mark is at (1,
    // 3) with coverage 64, which is alpha 0xFF.
    EXPECT_EQ(0xFF112233u, before3[0].argb);
}

TEST_F(TextSurfaceTest, TextDrawnBetweenTwoRecoveriesIsKept)
{
    renderer->shutdown(1);
    ASSERT_EQ(1, renderer->initWithScreenTargets(hwnd(), nullptr, 32, 16, 0));
    prepare(5, 16, 4, 4);
    ASSERT_EQ(1, surface(5).fill(9, 9, 9, 9));
    prepare(6, 16, 4, 4);
    ASSERT_EQ(1, surface(6).fill(6, 6, 6, 6));
    const std::vector<Mark> five = marks(5);

    loseUntilResettable();
    hostHeadlessCaptureDebug(1);
    // Makes the reset itself fail, so this recovery stops after the surfaces were backed up and
    // the backup stays in place for the next attempt.
    d3dTestFailCall(D3dCall::Reset, E_FAIL, 0, 1);
    ASSERT_EQ(0, renderer->checkDevice(hwnd(), nullptr, 32, 16, 0));
    ASSERT_NE(nullptr, renderer->textSurfaceBackup);

    // Surface 6 is recreated with another size and colour while the backup still holds its old 4
    // by 4 content. The second recovery must keep the new content, and restore surface 5, which
    // was not touched in between.
    prepare(6, 16, 8, 2);
    ASSERT_EQ(1, surface(6).fill(7, 7, 7, 7));
    const std::vector<Mark> six = marks(6);
    ASSERT_EQ(1, renderer->checkDevice(hwnd(), nullptr, 32, 16, 0));
    EXPECT_EQ(five, marks(5));  // from the first backup
    EXPECT_EQ(six, marks(6));   // newer than it
    EXPECT_EQ(8u, surface(6).width);
}

} // namespace
