/*
 * Builds a texture, its level-0 surface and a depth buffer, then redirects drawing into them
 * between begin and end, which save and put back the device's target, depth surface and viewport.
 * A non-null savedTarget marks a redirection in progress. Pixels pass to and from system memory
 * through one staging surface, made on first need and kept until release. create has to succeed
 * before begin, a capture or a pixel transfer can work.
 */
#include "engine/graphics/render_target.h"

#include <cstdlib>
#include <cstring>

#include "engine/graphics/graphics_device.h"
#include "engine/graphics/texture_size.h"

namespace {

// Gives up one COM reference and nulls the pointer, so a second call on the same pointer does
// nothing.
template <typename T> void releaseRef(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

} // namespace

RenderTarget::~RenderTarget()
{
    release();
}

void RenderTarget::releaseSaved()
{
    releaseRef(savedTarget);
    releaseRef(savedDepth);
}

// Returns the object to its empty state and may be repeated. Call end first while begin is in
// force, because the saved surfaces are dropped here without going back to the device.
int RenderTarget::release()
{
    releaseSaved();
    releaseRef(staging);
    // The remembered address goes with the staging surface, so rewritePixels cannot match a
    // picture that no longer exists.
    stagingWritten = nullptr;
    releaseRef(surface);
    releaseRef(texture);
    releaseRef(depthSurface);
    std::memset(&viewport, 0, sizeof viewport);
    std::memset(&savedViewport, 0, sizeof savedViewport);
    width = height = textureWidth = textureHeight = 0;
    return 1;
}

int RenderTarget::create(IDirect3DDevice9* device, uint32_t newWidth, uint32_t newHeight, D3DFORMAT format)
{
    release();
    if (device == nullptr)
        return 0;
    width = newWidth;
    height = newHeight;
    // The texture can be larger than the picture: 800 x 600 gives 1024 x 1024, with the picture in
    // the top left corner.
    textureWidth = powerOfTwoAtLeast(newWidth);
    textureHeight = powerOfTwoAtLeast(newHeight);
    // A later step runs only when the earlier ones gave an object, so one release call cleans up
    // after a failure at any point. The depth buffer takes the texture's size because Direct3D 9
    // wants it at least as large as the render target.
    if (FAILED(device->CreateTexture(textureWidth, textureHeight, 0, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT,
                                     &texture, nullptr)) || texture == nullptr ||
        FAILED(texture->GetSurfaceLevel(0, &surface)) || surface == nullptr ||
        FAILED(device->CreateDepthStencilSurface(textureWidth, textureHeight, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0,
                                                 FALSE, &depthSurface, nullptr)) || depthSurface == nullptr) {
        release();
        // release leaves the capture mode alone, so a failed creation resets it here.
        captureMode = 0;
        return 0;
    }
    viewport.X = 0;
    viewport.Y = 0;
    viewport.Width = width;
    viewport.Height = height;
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    return 1;
}

// Mode 0 makes captureBackBuffer clear the back buffer after copying it; mode 1 leaves it as it
// was.
int RenderTarget::setCaptureMode(uint32_t mode)
{
    if (mode > 1)
        return 0;
    captureMode = mode;
    return 1;
}

int RenderTarget::begin(IDirect3DDevice9* device, int clear)
{
    // Without this, a second begin would save this target's own surface as the previous one and
    // lose the reference to the real one.
    end(device);
    if (device == nullptr || texture == nullptr || surface == nullptr || depthSurface == nullptr)
        return 0;
    // A device made without a depth buffer has none to save; null is put back.
    if (FAILED(device->GetRenderTarget(0, &savedTarget)) || savedTarget == nullptr) {
        releaseSaved();
        return 0;
    }
    if (FAILED(device->GetDepthStencilSurface(&savedDepth)))
        savedDepth = nullptr;
    if (FAILED(device->GetViewport(&savedViewport))) {
        releaseSaved();
        return 0;
    }
    // The viewport comes last because SetRenderTarget resets it to the full size of the new
    // surface.
    if (FAILED(device->SetRenderTarget(0, surface)) || FAILED(device->SetDepthStencilSurface(depthSurface)) ||
        FAILED(device->SetViewport(&viewport))) {
        // Put back what was already changed before giving up.
        device->SetRenderTarget(0, savedTarget);
        device->SetDepthStencilSurface(savedDepth);
        device->SetViewport(&savedViewport);
        releaseSaved();
        return 0;
    }
    // Clear without rectangles is limited to the viewport, so the picture turns opaque black and
    // the texture around it is untouched.
    if (clear)
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0.0f, 0);
    GraphicsDevice::setFixedStates(device, 0);
    return 1;
}

int RenderTarget::end(IDirect3DDevice9* device)
{
    if (device == nullptr || savedTarget == nullptr)
        return 0;
    device->SetRenderTarget(0, savedTarget);
    device->SetDepthStencilSurface(savedDepth);
    device->SetViewport(&savedViewport);
    releaseSaved();
    return 1;
}

int RenderTarget::captureBackBuffer(IDirect3DDevice9* device)
{
    if (device == nullptr || texture == nullptr || surface == nullptr)
        return 0;
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) || backBuffer == nullptr)
        return 0;
    // Both rectangles are equal, so the copy is one to one, without scaling.
    RECT rect = {0, 0, (LONG)width, (LONG)height};
    const HRESULT copied = device->StretchRect(backBuffer, &rect, surface, &rect, D3DTEXF_POINT);
    backBuffer->Release();
    if (FAILED(copied))
        return 0;
    if (captureMode == 0) {
        // Clearing a depth buffer that does not exist would fail the whole clear.
        DWORD flags = D3DCLEAR_TARGET;
        IDirect3DSurface9* depth = nullptr;
        // The getter adds a reference. Just the surface's presence matters here, so it is released
        // at once.
        if (SUCCEEDED(device->GetDepthStencilSurface(&depth)) && depth != nullptr) {
            depth->Release();
            flags |= D3DCLEAR_ZBUFFER;
        }
        device->Clear(0, nullptr, flags, 0xFF000000, 1.0f, 0);
    }
    return 1;
}

// Takes level 0's size and format, which GetRenderTargetData requires of its destination. A level
// smaller than the picture gives null, so the callers' row copies stay inside the locked memory.
// The surface must exist before the call.
IDirect3DSurface9* RenderTarget::stagingSurface(IDirect3DDevice9* device)
{
    if (staging != nullptr)
        return staging;
    D3DSURFACE_DESC desc;
    if (FAILED(surface->GetDesc(&desc)) || desc.Width < width || desc.Height < height ||
        FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &staging,
                                                   nullptr)))
        staging = nullptr;
    return staging;
}

int RenderTarget::readPixels(IDirect3DDevice9* device, uint32_t** buffer, int allocate)
{
    if (device == nullptr || texture == nullptr || surface == nullptr || buffer == nullptr ||
        (!allocate && *buffer == nullptr))
        return 0;
    IDirect3DSurface9* copy = stagingSurface(device);
    // The download overwrites the staging picture, so the pixels written earlier can no longer be
    // repeated from it. Forgetting them first covers a failed download too.
    stagingWritten = nullptr;
    D3DLOCKED_RECT rect;
    if (copy == nullptr || FAILED(device->GetRenderTargetData(surface, copy)) ||
        FAILED(copy->LockRect(&rect, nullptr, 0)))
        return 0;
    uint32_t* out = *buffer;
    if (allocate) {
        // The extra byte keeps the request above zero for an empty picture, where malloc may
        // return null and look like a failure. The caller's pointer changes only once the block
        // exists.
        out = static_cast<uint32_t*>(std::malloc((size_t)width * height * 4 + 1));
        if (out == nullptr) {
            copy->UnlockRect();
            return 0;
        }
        *buffer = out;
    }
    // The pitch can exceed width * 4, while the caller's rows are packed, so the rows are copied
    // one by one.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(out + (size_t)y * width, static_cast<const uint8_t*>(rect.pBits) + (size_t)y * rect.Pitch,
                    (size_t)width * 4);
    copy->UnlockRect();
    return 1;
}

int RenderTarget::writePixels(IDirect3DDevice9* device, const uint32_t* pixels)
{
    if (device == nullptr || texture == nullptr || surface == nullptr || pixels == nullptr)
        return 0;
    // Only the picture's rectangle is copied into the target, so the rest of
    // the level keeps its pixels without being read back first.
    IDirect3DSurface9* copy = stagingSurface(device);
    // Forgotten before the staging picture changes and set again after the last row, so a failed
    // lock leaves nothing for rewritePixels to match.
    stagingWritten = nullptr;
    D3DLOCKED_RECT rect;
    if (copy == nullptr || FAILED(copy->LockRect(&rect, nullptr, 0)))
        return 0;
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(rect.pBits) + (size_t)y * rect.Pitch, pixels + (size_t)y * width,
                    (size_t)width * 4);
    copy->UnlockRect();
    stagingWritten = pixels;
    return rewritePixels(device, pixels);
}

// The match is by address alone. After changing the contents of the same buffer, call writePixels,
// since this uploads the earlier copy.
int RenderTarget::rewritePixels(IDirect3DDevice9* device, const uint32_t* pixels)
{
    if (device == nullptr || surface == nullptr || staging == nullptr || pixels == nullptr ||
        pixels != stagingWritten)
        return 0;
    RECT source = {0, 0, (LONG)width, (LONG)height};
    POINT origin = {0, 0};
    return SUCCEEDED(device->UpdateSurface(staging, &source, surface, &origin)) ? 1 : 0;
}
