// GetGlyphOutlineA over the glyph source: the font, or the tests' table.
#include <cstring>

#include "host/gdi/freetype_glyphs.h"
#include "host/gdi/gdi.h"
#include "host/gdi/gdi_state.h"

namespace {

// Both halves of each fixed-point number are compared exactly, so a matrix that scales, slants or
// turns the glyph even slightly makes GetGlyphOutlineA answer GDI_ERROR.
bool isIdentity(const MAT2& m)
{
    return m.eM11.value == 1 && m.eM11.fract == 0 && m.eM12.value == 0 && m.eM12.fract == 0 &&
           m.eM21.value == 0 && m.eM21.fract == 0 && m.eM22.value == 1 && m.eM22.fract == 0;
}

// The fake table is keyed by the code alone, so the font's height plays no part while it is on.
// The pointer leads into the source's own storage; for the table it holds until gdiTestReset
// clears it.
const HostGlyph* glyphOf(const HostFont& font, UINT code)
{
    const GdiState& state = gdiState();
    if (!state.fakeGlyphs)
        return hostFreeTypeGlyph(font.height, code, HostFace::Game);
    const auto found = state.fakeTable.find(code);
    return found != state.fakeTable.end() ? &found->second : nullptr;
}

} // namespace

DWORD GetGlyphOutlineA(HDC dc, UINT code, UINT format, LPGLYPHMETRICS metrics, DWORD bufferSize, LPVOID buffer,
                       const MAT2* matrix)
{
    const HostDcRecord* record = gdiFindDc(dc);
    if (record == nullptr || metrics == nullptr || matrix == nullptr || !isIdentity(*matrix) ||
        (format != GGO_METRICS && format != GGO_GRAY8_BITMAP))
        return GDI_ERROR;
    const HostGlyph* glyph = glyphOf(*reinterpret_cast<const HostFont*>(record->font), code);
    // The copy below reads blackBoxX * blackBoxY bytes, so a 5 x 7 glyph with fewer than 35 is
    // refused before the metrics are touched.
    if (glyph == nullptr || glyph->blackBoxX < 0 || glyph->blackBoxY < 0 ||
        glyph->coverage.size() < (size_t)glyph->blackBoxX * (size_t)glyph->blackBoxY)
        return GDI_ERROR;
    const bool empty = glyph->blackBoxX == 0 || glyph->blackBoxY == 0;
    // Windows reports a one-pixel black box for a glyph without pixels.
    metrics->gmBlackBoxX = empty ? 1 : (UINT)glyph->blackBoxX;
    metrics->gmBlackBoxY = empty ? 1 : (UINT)glyph->blackBoxY;
    metrics->gmptGlyphOrigin.x = glyph->originX;
    metrics->gmptGlyphOrigin.y = glyph->originY;
    metrics->gmCellIncX = (SHORT)glyph->cellIncX;
    metrics->gmCellIncY = 0;
    // The metrics are filled by now, so every successful call delivers them. A glyph without
    // pixels needs no buffer, whatever its reported 1 x 1 box suggests.
    if (format == GGO_METRICS || empty)
        return 0;
    // Rows are padded to a multiple of four bytes: a width of 5 gives a pitch of 8, so 5 x 7 needs
    // 56 bytes.
    const size_t pitch = ((size_t)glyph->blackBoxX + 3) & ~(size_t)3;
    const size_t needed = pitch * (size_t)glyph->blackBoxY;
    if (buffer == nullptr || bufferSize == 0)
        return (DWORD)needed;
    if (bufferSize < needed)
        return GDI_ERROR;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    // Clears the padding, which the row copies leave alone.
    std::memset(out, 0, needed);
    for (int j = 0; j < glyph->blackBoxY; ++j)
        std::memcpy(out + (size_t)j * pitch, glyph->coverage.data() + (size_t)j * glyph->blackBoxX,
                    (size_t)glyph->blackBoxX);
    return (DWORD)needed;
}
