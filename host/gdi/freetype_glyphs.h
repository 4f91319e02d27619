// Glyphs of the Japanese font through FreeType (internal to host/gdi).
#pragma once

#include "host/gdi/host_glyph.h"
#include "host/win32/types.h"

// The glyph of a CP932 character code for a CreateFontA height, or null when
// no font exists or the glyph cannot be made. Valid until the next call.
const HostGlyph* hostFreeTypeGlyph(int fontHeight, UINT code);
// The font file in use; empty when none was found.
const char* hostFreeTypeFontFile();
