/*
 * Rasterises Shift-JIS text with GDI and writes it into a locked texture. A draw call opens the
 * font, locks the texture, splits the bytes into character codes, places and plots each glyph's
 * coverage bitmap, then unlocks and closes the font again. A window has to be set first, and the
 * texture must exist and be unlocked, or drawing returns 0. The GDI handles are members, given
 * back through closeFont.
 */
#include "engine/graphics/text_surface.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/sjis.h"

namespace {

const char defaultFace[] = "ＭＳ ゴシック";

// Characters that vertical text turns a quarter turn: brackets, dashes and
// arrows, which only read right when they run along the column.
const char rotatedCharacters[] = "「」『』（）【】〔〕［］｛｝〈〉《》＜＞≪≫ー―＝…～→←↑↓＿";
// Punctuation that sits in the top right of a vertical cell.
const char shiftedCharacters[] = "、。";

// Steps two bytes at a time, so a list may hold only two-byte characters; a code below 256 matches
// none.
bool inList(const char* list, unsigned int code)
{
    for (const char* p = list; p[0] != '\0' && p[1] != '\0'; p += 2)
        if (code == ((unsigned int)(unsigned char)p[0] << 8 | (unsigned char)p[1]))
            return true;
    return false;
}

// The code of the character at text and the step past it; 0 at the end of
// the text and at a lead byte whose trail would be the terminator.
int nextCode(const char*& text, unsigned int* code)
{
    const int length = sjisCharLength(text);
    const unsigned char first = (unsigned char)text[0];
    if (length == 0 || (length == 1 && isSjisLeadByte(first)))
        return 0;
    *code = length == 2 ? (unsigned int)first << 8 | (unsigned char)text[1] : first;
    text += length;
    return 1;
}

// FIXED stores the fraction before the whole part, so {0, 1} is 1.0. Glyphs arrive upright, and
// Placement does the turning.
const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

} // namespace

// Where bitmap pixel (i, j) of a glyph lands: column and row of pixel (0, 0)
// and their steps per i and per j.
struct TextSurface::Placement {
    int64_t column;
    int64_t row;
    int columnPerI;
    int columnPerJ;
    int rowPerI;
    int rowPerJ;
};

TextSurface::TextSurface()
{
    std::memcpy(face, defaultFace, sizeof defaultFace);
}

TextSurface::~TextSurface()
{
    closeFont();
}

int TextSurface::setFont(HWND newWindow, const char* newFace, int newPixelSize, int newExtraAdvance)
{
    // Nothing is stored until the checks pass, so a refused call keeps the earlier settings.
    if (newWindow == nullptr || newFace == nullptr || newFace[0] == '\0')
        return 0;
    const size_t length = std::strlen(newFace);
    if (length > (size_t)MaxFaceLength)
        return 0;
    std::memcpy(face, newFace, length + 1);
    window = newWindow;
    pixelSize = std::max(newPixelSize, 1);
    extraAdvance = newExtraAdvance;
    return 1;
}

int TextSurface::setColor(uint8_t red, uint8_t green, uint8_t blue)
{
    colour = TextColour{red, green, blue};
    return 1;
}

int TextSurface::openFont(HWND newWindow, int newPixelSize)
{
    if (newWindow == nullptr || face[0] == '\0')
        return 0;
    closeFont();
    const int size = std::max(newPixelSize, 1);
    // Size 24 asks for cells 24 high and 12 wide, matching the half step in advanceOf.
    font = CreateFontA(size, size / 2, 0, 0, 0, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, FIXED_PITCH, face);
    if (font == nullptr)
        return 0;
    window = newWindow;
    dc = GetDC(window);
    if (dc == nullptr) {
        closeFont();
        return 0;
    }
    previousFont = SelectObject(dc, font);
    previousTextColour = SetTextColor(dc, RGB(255, 255, 255));
    pixelSize = size;
    extraAdvance = 0;
    return 1;
}

int TextSurface::closeFont()
{
    // The old font goes back first, because GDI does not delete a font still selected into a DC.
    if (dc != nullptr) {
        if (previousFont != nullptr)
            SelectObject(dc, previousFont);
        SetTextColor(dc, previousTextColour);
    }
    if (font != nullptr)
        DeleteObject(font);
    if (dc != nullptr)
        ReleaseDC(window, dc);
    font = nullptr;
    dc = nullptr;
    previousFont = nullptr;
    previousTextColour = 0;
    return 1;
}

void TextSurface::release()
{
    Texture::release();
    closeFont();
    std::memcpy(face, defaultFace, sizeof defaultFace);
    pixelSize = DefaultPixelSize;
    extraAdvance = 0;
    colour = TextColour{255, 255, 255};
    window = nullptr;
}

int TextSurface::beginDrawing(D3DLOCKED_RECT* rect)
{
    if (window == nullptr || !openFont(window, pixelSize))
        return 0;
    // The callers skip endDrawing after a failure, so the font has to be closed here.
    if (!lock(rect)) {
        closeFont();
        return 0;
    }
    return 1;
}

void TextSurface::endDrawing()
{
    unlock();
    closeFont();
}

int TextSurface::advanceOf(unsigned int code) const
{
    return (code < 127 ? pixelSize / 2 : pixelSize) + extraAdvance;
}

void TextSurface::plot(const D3DLOCKED_RECT& rect, const GLYPHMETRICS& metrics, const Placement& at)
{
    // GDI pads the bitmap's rows to four bytes: 13 pixels take 16.
    const size_t pitch = ((size_t)metrics.gmBlackBoxX + 3) & ~(size_t)3;
    const uint32_t rgb = (uint32_t)colour.red << 16 | (uint32_t)colour.green << 8 | colour.blue;
    for (uint32_t j = 0; j < metrics.gmBlackBoxY; ++j) {
        const uint8_t* source = glyphBuffer.data() + (size_t)j * pitch;
        for (uint32_t i = 0; i < metrics.gmBlackBoxX; ++i) {
            const unsigned int v = std::min<unsigned int>(source[i], 64);
            // Zero coverage leaves the texture's pixel alone; in the formula below, 4 * 0 - 1
            // would wrap to full alpha.
            if (v == 0)
                continue;
            const int64_t column = at.column + (int64_t)at.columnPerI * i + (int64_t)at.columnPerJ * j;
            const int64_t row = at.row + (int64_t)at.rowPerI * i + (int64_t)at.rowPerJ * j;
            if (column < 0 || row < 0 || column >= (int64_t)textureWidth || row >= (int64_t)textureHeight)
                continue;
            uint32_t* pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(rect.pBits) + row * rect.Pitch);
            // Coverage 1 to 64 becomes alpha 3 to 255. The pixel is replaced, not blended.
            pixels[column] = (4 * v - 1) << 24 | rgb;
        }
    }
}

int TextSurface::drawGlyph(const D3DLOCKED_RECT& rect, unsigned int code, int cellX, int cellY, int vertical)
{
    GLYPHMETRICS metrics;
    const DWORD size = GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &identity);
    if (size == GDI_ERROR)
        return 0;
    // A blank such as a space has no bitmap but counts as drawn, so the pen still moves on.
    if (size == 0)
        return 1;
    if (glyphBuffer.size() < size)
        glyphBuffer.resize(size);
    if (GetGlyphOutlineA(dc, code, GGO_GRAY8_BITMAP, &metrics, size, glyphBuffer.data(), &identity) == GDI_ERROR)
        return 0;
    // Rows the buffer does not hold are not read.
    const size_t pitch = ((size_t)metrics.gmBlackBoxX + 3) & ~(size_t)3;
    metrics.gmBlackBoxY = std::min<size_t>(metrics.gmBlackBoxY, pitch == 0 ? 0 : size / pitch);

    const int64_t originX = metrics.gmptGlyphOrigin.x;
    const int64_t originY = metrics.gmptGlyphOrigin.y;
    // The baseline lies an eighth of the size above the bottom of the cell.
    const int64_t baseline = (int64_t)pixelSize - pixelSize / 8;
    // At size 24 the baseline is row 21 of the cell; a glyph whose top lies 18 above it starts at
    // row 3.
    Placement at = {cellX + originX, cellY + baseline - originY, 1, 0, 0, 1};
    // A clockwise quarter turn: bitmap columns run down the cell and bitmap rows run leftwards.
    // The baseline becomes a vertical line an eighth of the size from the left edge, so at size 24
    // a top 18 above it lands in column 3 + 18 - 1 = 20.
    if (vertical && (code < 127 || inList(rotatedCharacters, code)))
        at = {(int64_t)cellX + pixelSize / 8 + originY - 1, cellY + originX, 0, -1, 1, 0};
    else if (vertical && inList(shiftedCharacters, code))
        at = {(int64_t)cellX + pixelSize - (int64_t)metrics.gmBlackBoxX, cellY, 1, 0, 0, 1};
    plot(rect, metrics, at);
    return 1;
}

int TextSurface::drawText(int x, int y, const char* text)
{
    D3DLOCKED_RECT rect;
    if (text == nullptr || !beginDrawing(&rect))
        return 0;
    int64_t pen = x;
    unsigned int code = 0;
    // The first glyph that fails ends the text, yet what was drawn stays and the result is still
    // 1. The limit on pen keeps the cast to int in range.
    while (nextCode(text, &code) && pen <= INT32_MAX && drawGlyph(rect, code, (int)pen, y, 0))
        pen += advanceOf(code);
    endDrawing();
    return 1;
}

int TextSurface::drawVerticalText(int x, int y, const char* text)
{
    D3DLOCKED_RECT rect;
    if (text == nullptr || !beginDrawing(&rect))
        return 0;
    int64_t cellY = y;
    for (const char* p = text; p[0] != '\0' && cellY <= INT32_MAX; cellY += pixelSize) {
        // A cell holds one two-byte character or two single-byte ones side by side: "12" at size
        // 24 draws at x and x + 12. Single-byte characters must therefore come in pairs before a
        // two-byte one.
        const char cell[3] = {p[0], p[1], '\0'};
        const char* inCell = cell;
        int64_t pen = x;
        unsigned int code = 0;
        while (nextCode(inCell, &code) && pen <= INT32_MAX && drawGlyph(rect, code, (int)pen, (int)cellY, 1))
            pen += advanceOf(code);
        // With an odd last byte, a step of two would jump over the terminator.
        if (p[1] == '\0')
            break;
        p += 2;
    }
    endDrawing();
    return 1;
}
