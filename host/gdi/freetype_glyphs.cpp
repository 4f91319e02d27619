#include "host/gdi/freetype_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <climits>

#include "host/gdi/font_match.h"
#include "host/win32/codepage.h"

namespace {

// Taller glyphs than this are refused: a size from data must not make a
// glyph of gigabytes.
const int maxPixelHeight = 1024;
// Windows' stand-in for a code page 932 code that has no character.
const uint32_t defaultCharacter = 0x30FB;
const int cacheSize = 512;
// The size of a font made with height 0.
const int defaultPixelHeight = 16;

struct CacheEntry {
    int used = 0;
    int fontHeight = 0;
    UINT code = 0;
    HostGlyph glyph;
};

struct FontFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    char path[4096] = "";
    FT_F26Dot6 currentEm = 0;
    // Text is drawn again and again with the same few characters and sizes.
    CacheEntry cache[cacheSize];
};

FontFace* openFace(HostFace kind)
{
    FontFace* font = new FontFace;
    int index = 0;
    if (!hostMatchJapaneseFont(font->path, sizeof font->path, &index, kind == HostFace::Dialog)
        || FT_Init_FreeType(&font->library) != 0)
        return font;
    if (FT_New_Face(font->library, font->path, index, &font->face) != 0) {
        font->face = nullptr;
    } else if (!FT_IS_SCALABLE(font->face)) {
        FT_Done_Face(font->face);
        font->face = nullptr;
    }
    return font;
}

// Made once, on first use, and kept for the whole process.
FontFace& fontFace(HostFace kind)
{
    static FontFace* game = openFace(HostFace::Game);
    if (kind == HostFace::Game)
        return *game;
    static FontFace* dialog = openFace(HostFace::Dialog);
    return *dialog;
}

// Code point of a UTF-8 text holding exactly one character, or -1.
long singleCodePoint(const unsigned char* text)
{
    const unsigned char lead = text[0];
    int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0)
        return -1;
    long value = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return -1;
        value = (value << 6) | (text[i] & 0x3F);
    }
    return text[length] == '\0' ? value : -1;
}

uint32_t unicodeOf(UINT code)
{
    char bytes[3] = {0, 0, 0};
    if (code > 0xFF) {
        bytes[0] = (char)(code >> 8);
        bytes[1] = (char)(code & 0xFF);
    } else {
        bytes[0] = (char)code;
    }
    char utf8[8];
    if (code == 0 || !hostCp932ToUtf8(bytes, utf8, sizeof utf8))
        return code == 0 ? 0 : defaultCharacter;
    const long value = singleCodePoint(reinterpret_cast<const unsigned char*>(utf8));
    return value < 0 ? defaultCharacter : (uint32_t)value;
}

// The em size in 26.6 pixels for a CreateFontA height; 0 when out of range.
// The game lays text out for a gothic whose em fills the whole cell, so a
// cell height and a character height give the same em, whatever the ascent
// and descent of the font that stands in.
FT_F26Dot6 emSize(int fontHeight)
{
    if (fontHeight == 0)
        return defaultPixelHeight * 64;
    if (fontHeight == INT_MIN)
        return 0;
    const long height = fontHeight < 0 ? -(long)fontHeight : fontHeight;
    if (height < 1 || height > maxPixelHeight)
        return 0;
    return height * 64;
}

int setSize(FontFace& font, int fontHeight)
{
    const FT_F26Dot6 em = emSize(fontHeight);
    if (em == 0)
        return 0;
    if (em != font.currentEm) {
        if (FT_Set_Char_Size(font.face, 0, em, 72, 72) != 0)
            return 0;
        font.currentEm = em;
    }
    return 1;
}

int render(FontFace& font, int fontHeight, UINT code, HostGlyph& glyph)
{
    if (!setSize(font, fontHeight))
        return 0;
    const FT_UInt index = FT_Get_Char_Index(font.face, unicodeOf(code));
    if (FT_Load_Glyph(font.face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0 ||
        FT_Render_Glyph(font.face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return 0;
    const FT_GlyphSlot slot = font.face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width > 0 && bitmap.rows > 0 && (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < 0))
        return 0;
    glyph.blackBoxX = (int)bitmap.width;
    glyph.blackBoxY = (int)bitmap.rows;
    glyph.originX = slot->bitmap_left;
    glyph.originY = slot->bitmap_top;
    glyph.cellIncX = (int)((slot->advance.x + 32) >> 6);
    if (bitmap.width == 0 || bitmap.rows == 0) {
        glyph.blackBoxX = glyph.blackBoxY = 0;
        glyph.coverage.clear();
        return 1;
    }
    glyph.coverage.resize((size_t)bitmap.width * bitmap.rows);
    for (unsigned int j = 0; j < bitmap.rows; ++j) {
        const unsigned char* row = bitmap.buffer + (size_t)j * (size_t)bitmap.pitch;
        for (unsigned int i = 0; i < bitmap.width; ++i)
            glyph.coverage[(size_t)j * bitmap.width + i] = (uint8_t)((row[i] * 64 + 127) / 255);
    }
    return 1;
}

} // namespace

const HostGlyph* hostFreeTypeGlyph(int fontHeight, UINT code, HostFace face)
{
    FontFace& font = fontFace(face);
    if (font.face == nullptr || code > 0xFFFF)
        return nullptr;
    CacheEntry& entry = font.cache[((code * 2654435761u) ^ ((unsigned)fontHeight * 40503u)) % cacheSize];
    if (entry.used && entry.code == code && entry.fontHeight == fontHeight)
        return &entry.glyph;
    entry.used = 0;
    if (!render(font, fontHeight, code, entry.glyph))
        return nullptr;
    entry.used = 1;
    entry.code = code;
    entry.fontHeight = fontHeight;
    return &entry.glyph;
}

int hostFreeTypeCellHeight(int fontHeight, HostFace face)
{
    FontFace& font = fontFace(face);
    if (font.face == nullptr || !setSize(font, fontHeight))
        return 0;
    const FT_Size_Metrics& metrics = font.face->size->metrics;
    return (int)((metrics.ascender - metrics.descender + 32) >> 6);
}

const char* hostFreeTypeFontFile()
{
    const FontFace& font = fontFace(HostFace::Game);
    return font.face != nullptr ? font.path : "";
}
