// The one drawing object: the graphics device, the sprite drawer and the
// numbered pools every other part of the system draws with (4096 texture
// slots, 100 text surfaces, 10 render targets), and the recovery from a lost
// device, which keeps every texture's and text surface's pixels across the reset.
#pragma once

#include <cstdint>

#include "engine/graphics/graphics_device.h"
#include "engine/graphics/render_target.h"
#include "engine/graphics/sprite_drawer.h"
#include "engine/graphics/text_surface.h"
#include "engine/graphics/texture.h"

// The pixels of one slot kept across a device reset.
struct ResourceBackup {
    uint8_t* pixels; // width x height x 4 bytes, A8R8G8B8, rows packed
    uint16_t width;
    uint16_t height;
    char face[TextSurface::MaxFaceLength + 1]; // text surfaces only
    uint32_t pixelSize;                        // text surfaces only
    TextColour colour;                         // text surfaces only
    uint32_t valid; // 1 when pixels holds a copy
};

class Renderer {
public:
    static constexpr int TextureCount = 4096;
    static constexpr int TextSurfaceCount = 100;
    static constexpr int RenderTargetCount = 10;

    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    virtual ~Renderer();

    // The instance handle and display mode are not used: the device is
    // always made for windowed use.
    int init(HWND window, HINSTANCE instance, uint32_t width, uint32_t height, uint32_t displayMode);
    // init, then render targets 0 and 1 of the window's size, opaque black.
    int initWithScreenTargets(HWND window, HINSTANCE instance, uint32_t width, uint32_t height, uint32_t displayMode);
    int shutdown(int releasePools);
    int releaseDeviceResources();
    int backupResources();
    int restoreResources(HWND window);
    // Called when ending the scene failed: 1 when the device works again.
    int checkDevice(HWND window, HINSTANCE instance, uint32_t width, uint32_t height, uint32_t displayMode);

    int createTexture(int slot, uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool);
    // entrySize: the archive entry's byte size from the file locator; 0 for a loose file.
    int loadTexture(int slot, const char* path, uint32_t archiveOffset, D3DPOOL pool, uint32_t entrySize = 0);
    int copyTexture(int source, int destination);
    int createTextSurface(int surface, uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool);

    int createRenderTarget(int target, uint32_t width, uint32_t height, D3DFORMAT format);
    int clearRenderTarget(int target);
    int beginRenderTarget(int target, int clear);
    int endRenderTarget(int target);

    // The 17 drawing values of SpriteDrawer::draw follow the slot number.
    int drawTexture(int slot, float x, float y, float z, int textureWidth, int textureHeight, float sourceX,
                    float sourceY, float sourceWidth, float sourceHeight, float alpha, float scaleX, float scaleY,
                    float angleX, float angleY, float angleZ, float pivotX, float pivotY);
    int drawTextSurface(int surface, float x, float y, float z, int textureWidth, int textureHeight, float sourceX,
                        float sourceY, float sourceWidth, float sourceHeight, float alpha, float scaleX, float scaleY,
                        float angleX, float angleY, float angleZ, float pivotX, float pivotY);
    int drawRenderTarget(int target, float x, float y, float z, int textureWidth, int textureHeight, float sourceX,
                         float sourceY, float sourceWidth, float sourceHeight, float alpha, float scaleX, float scaleY,
                         float angleX, float angleY, float angleZ, float pivotX, float pivotY);

    GraphicsDevice graphics;
    SpriteDrawer drawer;
    Texture textures[TextureCount];
    TextSurface textSurfaces[TextSurfaceCount];
    RenderTarget renderTargets[RenderTargetCount];
    ResourceBackup* textureBackup = nullptr;
    ResourceBackup* textSurfaceBackup = nullptr;

private:
    static bool validTexture(int slot) { return slot >= 0 && slot < TextureCount; }
    static bool validTextSurface(int surface) { return surface >= 0 && surface < TextSurfaceCount; }
    static bool validTarget(int target) { return target >= 0 && target < RenderTargetCount; }
    static int backupPixels(ResourceBackup& record, Texture& texture);
    void backupTextSurface(int surface);
    void backupAll();
    void freeBackup();
};
