// The graphics device interface subset the game uses: fonts, device contexts
// and anti-aliased glyph bitmaps. Glyphs come from one Japanese gothic font
// that fontconfig chooses, whatever face name is asked for.
#pragma once

#include "host/win32/types.h"

typedef DWORD COLORREF;

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define CLR_INVALID ((COLORREF)0xFFFFFFFF)
#define GDI_ERROR ((DWORD)0xFFFFFFFF)
#define LF_FACESIZE 32

// CreateFontA.
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SHIFTJIS_CHARSET 128
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0
#define FF_MODERN 0x30

// GetGlyphOutlineA formats; only the metrics and the 65-level bitmap exist here.
#define GGO_METRICS 0
#define GGO_GRAY8_BITMAP 6

struct FIXED {
    WORD fract;
    SHORT value;
};

struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};

struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;  // top left of the black box, y up from the baseline
    SHORT gmCellIncX;
    SHORT gmCellIncY;
};
typedef GLYPHMETRICS* LPGLYPHMETRICS;

// height > 0: cell height in pixels; height < 0: character (em) height; 0: a
// default size. The game lays text out for a gothic whose em fills its cell,
// so both give an em of that many pixels. Glyphs are always upright, at the
// font's own weight and proportions: the other arguments change nothing.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face);
// Deletes a font made by CreateFontA; FALSE for anything else.
BOOL DeleteObject(HGDIOBJ object);

// A device context of a window (null: the screen), null for an unknown window.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// Selects a font and returns the one selected before (null on a bad argument).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
COLORREF SetTextColor(HDC dc, COLORREF colour);

// The glyph of a character of the font selected into dc. code: a byte, or a
// CP932 lead byte times 256 plus its trail byte. GGO_GRAY8_BITMAP rows are
// gmBlackBoxX bytes padded to a multiple of 4, each a coverage from 0 to 64.
// With no buffer (or size 0) returns the byte count the bitmap needs; with a
// buffer, that count when it fit. GDI_ERROR when no glyph can be had, the
// format is not supported, the matrix is not the identity or the buffer is
// too small. A glyph without pixels (a space) needs 0 bytes.
DWORD GetGlyphOutlineA(HDC dc, UINT code, UINT format, LPGLYPHMETRICS metrics, DWORD bufferSize, LPVOID buffer,
                       const MAT2* matrix);
