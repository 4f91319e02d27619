/*
 * Tests glyph bitmaps and the device-context and font handles around them. `GlyphTest` holds one
 * font selected into one screen context: `open` makes them, `fetch` asks for the size and then the
 * bitmap, and `TearDown` undoes it and checks that no font or context is left. Tests on the
 * installed font check ranges and cell widths, while the fake glyphs allow exact bytes to be
 * compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/gdi/gdi.h"
#include "host/gdi/gdi_test_controls.h"
#include "tests/support/host_fixture.h"
#include "tests/support/recording_window.h"

namespace {

// Each entry is a fraction and a whole part, so `{0, 1}` is 1.0 and the matrix leaves the glyph as
// it is.
const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

class GlyphTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        gdiTestReset();
    }

    void TearDown() override
    {
        // The first font goes back in before the context is released, so `font` is no longer
        // selected when it is deleted. The null checks cover tests that do not call `open` or
        // where it stopped early.
        if (dc != nullptr) {
            SelectObject(dc, previous);
            ReleaseDC(nullptr, dc);
        }
        if (font != nullptr)
            DeleteObject(font);
        EXPECT_EQ(0, gdiTestLiveFonts());
        EXPECT_EQ(0, gdiTestLiveDcs());
        gdiTestReset();
        HostFixture::TearDown();
    }

    // A screen device context with the game's font at `height`.
    void open(int height)
    {
        // Half the height as width makes a single-byte cell half as wide as a kanji's: 12 and 24
        // at height 24.
        font = CreateFontA(height, height / 2, 0, 0, 0, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, FIXED_PITCH, "ＭＳ　ゴシック");
        ASSERT_NE(nullptr, font);
        dc = GetDC(nullptr);
        ASSERT_NE(nullptr, dc);
        previous = SelectObject(dc, font);
        ASSERT_NE(nullptr, previous);
    }

    // The bitmap of a code, through the two calls a caller makes: size, then data.
    DWORD fetch(UINT code, GLYPHMETRICS* metrics, std::vector<uint8_t>* bits)
    {
        const DWORD size = GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, metrics, 0, nullptr, &identity);
        // A blank glyph returns 0 and an error GDI_ERROR; in both cases there is nothing to fetch
        // and `bits` is left alone.
        if (size == GDI_ERROR || size == 0)
            return size;
        // 0xEE is above the highest coverage, 64, so a byte the call leaves unwritten shows up in
        // the checks.
        bits->assign(size, 0xEE);
        return GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, metrics, size, bits->data(), &identity);
    }

    HFONT font = nullptr;
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;
};

TEST_F(GlyphTest, InstalledFontGivesAKanjiInsideItsCell)
{
    ASSERT_STRNE("", gdiTestFontFile()) << "no font with Japanese coverage was found";
    open(24);
    GLYPHMETRICS metrics;
    std::vector<uint8_t> bits;
    const DWORD size = fetch(0x8ABF, &metrics, &bits);  // 漢
    ASSERT_NE(GDI_ERROR, size);
    // Rows are padded to four bytes: a width of 22 gives 25 & ~3 = 24.
    const UINT pitch = (metrics.gmBlackBoxX + 3) & ~3u;
    ASSERT_EQ(pitch * metrics.gmBlackBoxY, size);
    EXPECT_GE(metrics.gmBlackBoxX, 12u);
    EXPECT_LE(metrics.gmBlackBoxX, 24u);
    EXPECT_LE(metrics.gmBlackBoxY, 24u);
    EXPECT_GT(metrics.gmptGlyphOrigin.y, 12);
    EXPECT_LE(metrics.gmptGlyphOrigin.y, 22);
    EXPECT_EQ(24, metrics.gmCellIncX);
    // Coverage is 0..64, a kanji has solid strokes, and the row padding is zero.
    EXPECT_EQ(64, *std::max_element(bits.begin(), bits.end()));
    for (UINT j = 0; j < metrics.gmBlackBoxY; ++j)
        for (UINT i = metrics.gmBlackBoxX; i < pitch; ++i)
            EXPECT_EQ(0, bits[j * pitch + i]);
}

TEST_F(GlyphTest, InstalledFontHasHalfAndFullWidthCellsAndEmptySpaces)
{
    open(24);
    struct Case {
        UINT code;
        int advance;
        bool empty;
    };
    const Case cases[] = {
        {'A', 12, false},
        {0xB1, 12, false},   // half-width katakana
        {0x82A0, 24, false}, // hiragana
        {' ', 12, true},
        {0x8140, 24, true},  // ideographic space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        GLYPHMETRICS metrics;
        std::vector<uint8_t> bits;
        const DWORD size = fetch(c.code, &metrics, &bits);
        ASSERT_NE(GDI_ERROR, size);
        EXPECT_EQ(c.empty, size == 0);
        EXPECT_EQ(c.advance, metrics.gmCellIncX);
        // A blank glyph leaves `bits` empty, and the largest element of an empty range cannot be
        // read.
        if (!c.empty) {
            EXPECT_GT(*std::max_element(bits.begin(), bits.end()), 0);
        }
    }
}

TEST_F(GlyphTest, RefusesWhatItCannotServe)
{
    open(24);
    GLYPHMETRICS metrics;
    // A quarter turn, which is refused just as a missing matrix is.
    const MAT2 turned = {{0, 0}, {0, 1}, {0, -1}, {0, 0}};
    EXPECT_EQ(GDI_ERROR, GetGlyphOutlineA(dc, 'A', GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &turned));
    EXPECT_EQ(GDI_ERROR, GetGlyphOutlineA(dc, 'A', GGO_GRAY8_BITMAP, &metrics, 0, nullptr, nullptr));
    EXPECT_EQ(GDI_ERROR, GetGlyphOutlineA(dc, 'A', 1, &metrics, 0, nullptr, &identity));
    EXPECT_EQ(GDI_ERROR, GetGlyphOutlineA(nullptr, 'A', GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &identity));
    const DWORD size = GetGlyphOutlineA(dc, 'A', GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &identity);
    ASSERT_NE(GDI_ERROR, size);
    ASSERT_GT(size, 4u);
    // One byte short must be an error, not a bitmap cut off at the end.
    std::vector<uint8_t> small(size - 1);
    EXPECT_EQ(GDI_ERROR, GetGlyphOutlineA(dc, 'A', GGO_GRAY8_BITMAP, &metrics, size - 1, small.data(), &identity));
    // A size a bad file might give makes no glyph rather than a huge one.
    HFONT huge = CreateFontA(1 << 20, 1 << 19, 0, 0, 0, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                             FIXED_PITCH, "x");
    SelectObject(dc, huge);
    EXPECT_EQ(GDI_ERROR, GetGlyphOutlineA(dc, 0x8ABF, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &identity));
    // The fixture's font is put back first so that `huge` is deleted unselected and `TearDown`
    // finds things as `open` left them.
    SelectObject(dc, font);
    DeleteObject(huge);
}

TEST_F(GlyphTest, FakeGlyphsArePaddedToFourBytesAndUnknownCodesHaveNone)
{
    gdiTestUseFakeGlyphs(1);
    HostGlyph glyph;
    glyph.blackBoxX = 3;
    glyph.blackBoxY = 2;
    glyph.originX = 1;
    glyph.originY = 7;
    glyph.cellIncX = 8;
    // Two rows of three: each gets one zero to reach four bytes, which makes the eight fetched
    // below.
    glyph.coverage = {1, 2, 3, 4, 5, 6};
    gdiTestSetGlyph(0x8250, glyph);
    gdiTestSetGlyph(' ', HostGlyph{});
    open(16);

    GLYPHMETRICS metrics;
    std::vector<uint8_t> bits;
    ASSERT_EQ(8u, fetch(0x8250, &metrics, &bits));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}), bits);
    EXPECT_EQ(3u, metrics.gmBlackBoxX);
    EXPECT_EQ(2u, metrics.gmBlackBoxY);
    EXPECT_EQ(1, metrics.gmptGlyphOrigin.x);
    EXPECT_EQ(7, metrics.gmptGlyphOrigin.y);

    EXPECT_EQ(0u, fetch(' ', &metrics, &bits));
    // A blank glyph still reports a box one pixel wide.
    EXPECT_EQ(1u, metrics.gmBlackBoxX);
    // No fake was set for 'A', and the installed font does not fill in.
    EXPECT_EQ(GDI_ERROR, fetch('A', &metrics, &bits));
}

TEST_F(GlyphTest, DeviceContextsRememberTheirFontAndColour)
{
    RecordingWindow window;
    HDC windowDc = GetDC(window.hwnd());
    ASSERT_NE(nullptr, windowDc);
    EXPECT_EQ(nullptr, GetDC(reinterpret_cast<HWND>(&window)));  // not a window

    HFONT made = CreateFontA(20, 10, 0, 0, 0, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, ANTIALIASED_QUALITY, FIXED_PITCH,
                             "ＭＳ　ゴシック");
    const HGDIOBJ system = SelectObject(windowDc, made);
    ASSERT_NE(nullptr, system);
    // Selecting returns the object replaced, so this both puts the first font back and shows that
    // `made` was in place.
    EXPECT_EQ(made, SelectObject(windowDc, system));
    EXPECT_EQ(nullptr, SelectObject(windowDc, reinterpret_cast<HGDIOBJ>(&window)));
    EXPECT_EQ(RGB(0, 0, 0), SetTextColor(windowDc, RGB(255, 255, 255)));
    EXPECT_EQ(RGB(255, 255, 255), SetTextColor(windowDc, RGB(1, 2, 3)));

    // The refused release leaves the context alive; after the right one the handle is dead and
    // `SetTextColor` fails.
    EXPECT_EQ(0, ReleaseDC(nullptr, windowDc));  // not the window it came from
    EXPECT_EQ(1, ReleaseDC(window.hwnd(), windowDc));
    EXPECT_EQ(CLR_INVALID, SetTextColor(windowDc, 0));
    EXPECT_EQ(TRUE, DeleteObject(made));
    EXPECT_EQ(FALSE, DeleteObject(made));
    // The font a context starts with is not the caller's to delete.
    EXPECT_EQ(FALSE, DeleteObject(system));
}

TEST_F(GlyphTest, SwitchesFailCreation)
{
    gdiTestFailCreateFont(1);
    EXPECT_EQ(nullptr, CreateFontA(24, 12, 0, 0, 0, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 4, 1, "ＭＳ　ゴシック"));
    gdiTestFailGetDc(1);
    EXPECT_EQ(nullptr, GetDC(nullptr));
    gdiTestReset();
    // Succeeds again, which shows that the reset cleared both switches.
    open(24);
}

} // namespace
