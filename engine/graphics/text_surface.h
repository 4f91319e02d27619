// A texture into which Shift-JIS text is drawn glyph by glyph: each glyph's
// coverage becomes the alpha of pixels in the surface's colour. Text runs
// left to right, or top to bottom in cells of two bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/texture.h"
#include "host/gdi/gdi.h"
#include "host/win32/user.h"

struct TextColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

class TextSurface : public Texture {
public:
    static constexpr int FaceSize = 64;
    // The renderer's backup keeps 31 bytes of a face and its terminator.
    static constexpr int MaxFaceLength = 31;
    static constexpr int DefaultPixelSize = 24;

    TextSurface();
    ~TextSurface() override;

    // 0 for a null window or a null, empty or too long face; a pixel size
    // below 1 becomes 1. Makes no font yet.
    int setFont(HWND newWindow, const char* newFace, int newPixelSize, int newExtraAdvance);
    int setColor(uint8_t red, uint8_t green, uint8_t blue);
    // Opens the stored face at that size for that window; sets extraAdvance to 0.
    int openFont(HWND newWindow, int newPixelSize);
    int closeFont();
    // The first cell's top-left corner at texture pixel (x, y).
    int drawText(int x, int y, const char* text);
    int drawVerticalText(int x, int y, const char* text);
    // Releases the texture, closes the font and returns every setting to its default.
    void release();

    char face[FaceSize];
    HFONT font = nullptr;
    int32_t pixelSize = DefaultPixelSize;
    int32_t extraAdvance = 0;
    TextColour colour = {255, 255, 255};
    HWND window = nullptr;
    HDC dc = nullptr;
    HFONT previousFont = nullptr;
    uint32_t previousTextColour = 0;

private:
    struct Placement;

    int beginDrawing(D3DLOCKED_RECT* rect);
    void endDrawing();
    // Draws one glyph; 0 when the character has none.
    int drawGlyph(const D3DLOCKED_RECT& rect, unsigned int code, int cellX, int cellY, int vertical);
    void plot(const D3DLOCKED_RECT& rect, const GLYPHMETRICS& metrics, const Placement& placement);
    int advanceOf(unsigned int code) const;

    std::vector<uint8_t> glyphBuffer;
};
