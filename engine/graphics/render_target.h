// An off-screen picture that drawing can be redirected into, with its own
// depth buffer and viewport; it can take a copy of the back buffer and be read
// into or written from system memory. Targets 0 and 1 are the screen pair.
#pragma once

#include <cstdint>

#include "host/d3d9/d3d9.h"

class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    virtual ~RenderTarget();

    int create(IDirect3DDevice9* device, uint32_t width, uint32_t height, D3DFORMAT format);
    // Keeps the capture mode, so the draw setting survives a device reset.
    int release();
    int setCaptureMode(uint32_t mode);
    int begin(IDirect3DDevice9* device, int clear);
    int end(IDirect3DDevice9* device);
    int captureBackBuffer(IDirect3DDevice9* device);
    // width x height pixels, rows packed. With allocate set, *buffer receives
    // a new block (free it with std::free); otherwise *buffer must hold that many.
    int readPixels(IDirect3DDevice9* device, uint32_t** buffer, int allocate);
    int writePixels(IDirect3DDevice9* device, const uint32_t* pixels);
    // Pixels the last writePixels wrote, unchanged since, written again from
    // the copy kept of them; 0 when another buffer, a read or a release came
    // between (write them instead).
    int rewritePixels(IDirect3DDevice9* device, const uint32_t* pixels);

    IDirect3DSurface9* depthSurface = nullptr;
    IDirect3DSurface9* surface = nullptr;
    IDirect3DTexture9* texture = nullptr;
    D3DVIEWPORT9 viewport = {};
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    uint32_t captureMode = 0;
    IDirect3DSurface9* savedTarget = nullptr;
    IDirect3DSurface9* savedDepth = nullptr;
    D3DVIEWPORT9 savedViewport = {};

private:
    void releaseSaved();
    // The system-memory picture of level 0's size that pixels pass through,
    // made on first use and kept: the mosaic writes a whole screen every frame.
    IDirect3DSurface9* stagingSurface(IDirect3DDevice9* device);

    IDirect3DSurface9* staging = nullptr;
    const uint32_t* stagingWritten = nullptr; // the pixels it holds a copy of
};
