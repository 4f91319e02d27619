// One Direct3D texture with the size of the picture it holds, and the pixel
// operations the game performs on it from the main thread.
#pragma once

#include <cstdint>

#include "host/d3d9/d3dx9.h"

class Texture {
public:
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture();

    int create(IDirect3DDevice9* device, uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool);
    // entrySize: byte size of the archive entry at archiveOffset; 0 for a
    // loose file, which is then read to its end.
    int loadFile(IDirect3DDevice9* device, const char* path, uint32_t archiveOffset, D3DPOOL pool,
                 uint32_t entrySize = 0);
    int loadGrp(IDirect3DDevice9* device, const char* path, uint32_t archiveOffset, uint32_t entrySize = 0);
    void release();

    int lock(D3DLOCKED_RECT* rect);
    int unlock();

    int fill(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    int fillAlpha(uint8_t alpha);
    int applyFilter(int kind);
    int spreadAlpha(int mode, int radius);
    // A new block of width x height x 4 bytes, rows packed; free it with std::free.
    int copyPixels(uint8_t** out);
    int sampleGrid(uint8_t* destination, int columns, int rows);
    int blit(int x, int y, int width, int height, const void* source, int bytesPerPixel);
    int blitRect(int dx, int dy, int sx, int sy, int width, int height, const void* source, int sourceRowWidth,
                 int format);
    int hitTest(int x, int y, int dx, int dy);

    IDirect3DTexture9* texture = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    uint32_t locked = 0;
    uint8_t* hitMask = nullptr;
    uint32_t maskRowBytes = 0;
};
