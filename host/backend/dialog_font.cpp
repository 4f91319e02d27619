#include "host/backend/dialog_font.h"

#include "host/gdi/freetype_glyphs.h"

namespace {

// The em of the dialog font, and its baseline below the top of a line.
const int emPixels = 12;
const int ascentPixels = 10;
const int lineGap = 2;

// The next character code of CP932 text, as GetGlyphOutlineA takes it.
unsigned nextCode(const unsigned char*& text)
{
    const unsigned lead = *text++;
    const bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    if (!doubleByte || *text == '\0')
        return lead;
    return lead << 8 | *text++;
}

uint32_t blend(uint32_t under, uint32_t colour, unsigned coverage)
{
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned a = (under >> shift) & 0xFF;
        const unsigned b = (colour >> shift) & 0xFF;
        out |= ((a * (64 - coverage) + b * coverage) / 64) << shift;
    }
    return out;
}

} // namespace

void hostDialogBaseUnits(int* width, int* height)
{
    // As Windows measures a dialog font: half the average of the Latin
    // letters' advances, rounded up, and the cell height; a font that cannot
    // be had leaves the system font's 6 x 12.
    static const int measuredWidth = (hostDialogTextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    static const int measuredHeight = hostFreeTypeCellHeight(-emPixels, HostFace::Dialog);
    *width = measuredWidth > 0 ? measuredWidth : 6;
    *height = measuredHeight > 0 ? measuredHeight : 12;
}

int hostDialogFontHeight()
{
    return emPixels + lineGap;
}

int hostDialogTextWidth(const char* cp932)
{
    int width = 0;
    for (const unsigned char* text = reinterpret_cast<const unsigned char*>(cp932); *text;) {
        if (const HostGlyph* glyph = hostFreeTypeGlyph(-emPixels, nextCode(text), HostFace::Dialog))
            width += glyph->cellIncX;
    }
    return width;
}

void hostDialogDrawText(HostPixelBuffer& target, int x, int y, const char* cp932, uint32_t colour,
                        int clipLeft, int clipRight)
{
    if (clipLeft < 0)
        clipLeft = 0;
    if (clipRight > target.width)
        clipRight = target.width;
    const int baseline = y + ascentPixels;
    for (const unsigned char* text = reinterpret_cast<const unsigned char*>(cp932); *text;) {
        const HostGlyph* glyph = hostFreeTypeGlyph(-emPixels, nextCode(text), HostFace::Dialog);
        if (glyph == nullptr)
            continue;
        for (int row = 0; row < glyph->blackBoxY; ++row) {
            const int py = baseline - glyph->originY + row;
            if (py < 0 || py >= target.height)
                continue;
            for (int column = 0; column < glyph->blackBoxX; ++column) {
                const int px = x + glyph->originX + column;
                const unsigned coverage = glyph->coverage[(size_t)row * glyph->blackBoxX + column];
                if (px < clipLeft || px >= clipRight || coverage == 0)
                    continue;
                uint32_t& pixel = target.pixels[(size_t)py * target.width + px];
                pixel = blend(pixel, colour, coverage > 64 ? 64 : coverage);
            }
        }
        x += glyph->cellIncX;
    }
}

int hostDialogTextIndent(DialogControlKind kind)
{
    switch (kind) {
    case DialogControlKind::RadioButton:
    case DialogControlKind::CheckBox:
        return 16;  // a 12-pixel mark and a gap
    case DialogControlKind::GroupBox:
        return 8;
    case DialogControlKind::Edit:
        return 3;
    default:
        return 0;
    }
}
