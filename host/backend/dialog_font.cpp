#include "host/backend/dialog_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

const int pixelSize = 12;

struct DialogFont {
    int tried;
    FT_Library library;
    FT_Face face;
};
DialogFont font;  // zero-initialised; opened on first use

FT_Face face()
{
    if (font.tried)
        return font.face;
    font.tried = 1;
    if (!FcInit() || FT_Init_FreeType(&font.library) != 0)
        return nullptr;
    // A proportional Japanese gothic, as the dialogs' templates ask for.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAPGothic:lang=ja"));
    if (pattern == nullptr)
        return nullptr;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch
        && FT_New_Face(font.library, reinterpret_cast<const char*>(file), 0, &font.face) == 0)
        FT_Set_Pixel_Sizes(font.face, 0, pixelSize);
    if (match)
        FcPatternDestroy(match);
    return font.face;
}

// The next code point of UTF-8 text; a bad byte counts as one '?'.
uint32_t nextCodePoint(const unsigned char*& text)
{
    uint32_t first = *text++;
    int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    if (first >= 0x80 && extra == 0)
        return '?';
    uint32_t value = extra ? first & (0x3F >> extra) : first;
    for (int i = 0; i < extra; ++i) {
        if ((*text & 0xC0) != 0x80)
            return '?';
        value = value << 6 | (*text++ & 0x3F);
    }
    return value;
}

uint32_t blend(uint32_t under, uint32_t colour, unsigned coverage)
{
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        unsigned a = (under >> shift) & 0xFF;
        unsigned b = (colour >> shift) & 0xFF;
        out |= ((a * (255 - coverage) + b * coverage) / 255) << shift;
    }
    return out;
}

} // namespace

int hostDialogFontHeight()
{
    FT_Face f = face();
    return f ? (int)(f->size->metrics.height >> 6) : 0;
}

int hostDialogFontAscent()
{
    FT_Face f = face();
    return f ? (int)(f->size->metrics.ascender >> 6) : 0;
}

int hostDialogTextWidth(const char* utf8)
{
    FT_Face f = face();
    if (f == nullptr)
        return 0;
    int width = 0;
    for (const unsigned char* text = reinterpret_cast<const unsigned char*>(utf8); *text;) {
        if (FT_Load_Char(f, nextCodePoint(text), FT_LOAD_DEFAULT) == 0)
            width += (int)(f->glyph->advance.x >> 6);
    }
    return width;
}

void hostDialogDrawText(HostPixelBuffer& target, int x, int y, const char* utf8, uint32_t colour,
                        int clipLeft, int clipRight)
{
    FT_Face f = face();
    if (f == nullptr)
        return;
    if (clipLeft < 0)
        clipLeft = 0;
    if (clipRight > target.width)
        clipRight = target.width;
    const int baseline = y + hostDialogFontAscent();
    for (const unsigned char* text = reinterpret_cast<const unsigned char*>(utf8); *text;) {
        if (FT_Load_Char(f, nextCodePoint(text), FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot glyph = f->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int py = baseline - glyph->bitmap_top + (int)row;
            if (py < 0 || py >= target.height)
                continue;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int px = x + glyph->bitmap_left + (int)column;
                const unsigned coverage = bitmap.buffer[(int)row * bitmap.pitch + (int)column];
                if (px < clipLeft || px >= clipRight || coverage == 0)
                    continue;
                uint32_t& pixel = target.pixels[(size_t)py * target.width + px];
                pixel = blend(pixel, colour, coverage);
            }
        }
        x += (int)(glyph->advance.x >> 6);
    }
}
