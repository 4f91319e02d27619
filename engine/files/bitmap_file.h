// A plain pixel buffer in system memory with its layout, and the reader and
// writer of uncompressed 24-bit BMP files (the save thumbnails).
#pragma once

#include <cstdint>

// Values of Bitmap::kind.
enum BitmapKind : uint8_t {
    BitmapEmpty = 0,
    BitmapOwn24 = 1,   // 24-bit buffer allocated by the bitmap
    BitmapOwn32 = 17,  // 32-bit buffer allocated by the bitmap
    // Any other non-zero kind: a buffer made with new[] elsewhere and handed over.
};

// Layouts of Bitmap::setFormat.
enum BitmapFormat { BitmapFormat24 = 1, BitmapFormat32 = 17 };

class Bitmap {
public:
    // Largest side accepted from a file; thumbnails are 96 x 72.
    static constexpr uint32_t MaxSide = 8192;
    static constexpr uint32_t HeaderSize = 54;

    Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    virtual ~Bitmap();

    void reset();
    void release();
    int allocate(uint32_t width, uint32_t height, uint8_t kind);
    int setFormat(int format, uint8_t kind, uint32_t width, uint32_t height);
    int loadBmp(const char* path);
    int saveBmp(const char* path) const;

    uint8_t kind;
    uint8_t bitsPerPixel;
    uint8_t* pixels;
    uint32_t width;
    uint32_t height;
    uint32_t byteSize;
    uint32_t stride;

private:
    // Fills the layout fields; 0 when the sizes do not fit the 32-bit fields.
    int describe(int format, uint32_t newWidth, uint32_t newHeight);
};
