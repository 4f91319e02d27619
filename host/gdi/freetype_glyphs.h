// Glyphs of the Japanese font through FreeType (internal to host/gdi).
#pragma once

#include "host/gdi/host_glyph.h"
#include "host/win32/types.h"

// The faces: the game's gothic behind every face name, and the proportional
// gothic that host's dialogs are drawn and laid out with.
enum class HostFace { Game, Dialog };

// The glyph of a CP932 character code for a CreateFontA height, or null when
// no font exists or the glyph cannot be made. Valid until the next call.
const HostGlyph* hostFreeTypeGlyph(int fontHeight, UINT code, HostFace face);
// The cell height (ascent and descent) of the face at a CreateFontA height,
// as Windows' tmHeight; 0 when there is no font.
int hostFreeTypeCellHeight(int fontHeight, HostFace face);
// The font file in use; empty when none was found.
const char* hostFreeTypeFontFile();
