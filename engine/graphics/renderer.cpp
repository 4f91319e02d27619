/*
 * Checks slot numbers, forwards creation and drawing to the pools and the drawer, and carries the
 * pools across a lost device. checkDevice drives the recovery: it copies texture and text pixels
 * into heap records, empties the pools, resets the device, runs initWithScreenTargets again and
 * refills the slots from the records. The records outlive a failed attempt, so pixels copied
 * before the slots were emptied are still there for the next one. Creating or drawing anything
 * needs a successful init first, as those calls return 0 without a device.
 */
#include "engine/graphics/renderer.h"

#include <cstdlib>
#include <cstring>

#include "engine/platform/debug_print.h"
#include "host/win32/win32.h"

Renderer::~Renderer()
{
    // The backup tables are raw heap blocks without destructors, so they have to be freed by hand.
    freeBackup();
    // Members go in reverse order: render targets, text surfaces, textures,
    // drawer, device.
}

int Renderer::init(HWND window, HINSTANCE instance, uint32_t width, uint32_t height, uint32_t displayMode)
{
    if (!graphics.create(window, instance, width, height, displayMode))
        return 0;
    // The drawer works with the device and sprite object that graphics.create has just made, so it
    // is attached after it.
    drawer.attach(graphics.device, graphics.spriteObject, width, height);
    return 1;
}

int Renderer::initWithScreenTargets(HWND window, HINSTANCE instance, uint32_t width, uint32_t height,
                                    uint32_t displayMode)
{
    if (!init(window, instance, width, height, displayMode))
        return 0;
    // A new render target has undefined contents, hence the clear. The method's result reports
    // init alone, not whether both targets could be made.
    for (int target = 0; target < 2; ++target) {
        createRenderTarget(target, width, height, D3DFMT_A8R8G8B8);
        clearRenderTarget(target);
    }
    return 1;
}

int Renderer::shutdown(int releasePools)
{
    // The pools hold objects made from the device, so they go before it. With releasePools 0 the
    // slots keep what they hold.
    if (releasePools) {
        for (Texture& texture : textures)
            texture.release();
        for (TextSurface& surface : textSurfaces)
            surface.release();
        for (RenderTarget& target : renderTargets)
            target.release();
    }
    drawer.reset();
    graphics.release();
    return 1;
}

// Unlike shutdown, this keeps the device itself, which graphics.reset still needs. A Direct3D 9
// reset fails while default-pool objects such as the render targets exist, so they must be gone by
// then.
int Renderer::releaseDeviceResources()
{
    for (Texture& texture : textures)
        texture.release();
    for (TextSurface& surface : textSurfaces)
        surface.release();
    for (RenderTarget& target : renderTargets)
        target.release();
    drawer.reset();
    return 1;
}

// A slot whose pixels cannot be copied (no texture) keeps what its record held.
int Renderer::backupPixels(ResourceBackup& record, Texture& texture)
{
    // The copy goes into a fresh block, and the old one is freed only after that has worked, so a
    // failed copy cannot cost the record its last picture.
    uint8_t* pixels = nullptr;
    if (!texture.copyPixels(&pixels))
        return 0;
    std::free(record.pixels);
    record.pixels = pixels;
    record.width = (uint16_t)texture.width;
    record.height = (uint16_t)texture.height;
    record.valid = 1;
    return 1;
}

void Renderer::backupTextSurface(int surface)
{
    const TextSurface& text = textSurfaces[surface];
    ResourceBackup& record = textSurfaceBackup[surface];
    // Stopping here keeps the record consistent: without new pixels, its face, size and colour
    // stay those of the older picture.
    if (!backupPixels(record, textSurfaces[surface]))
        return;
    std::strncpy(record.face, text.face, sizeof record.face - 1);
    // strncpy writes no terminator when the name fills the space, so the last byte is set by hand.
    record.face[sizeof record.face - 1] = '\0';
    record.pixelSize = (uint32_t)text.pixelSize;
    // The colour comes back too: text drawn after a reset keeps its look.
    record.colour = text.colour;
}

void Renderer::backupAll()
{
    for (int slot = 0; slot < TextureCount; ++slot)
        backupPixels(textureBackup[slot], textures[slot]);
    for (int surface = 0; surface < TextSurfaceCount; ++surface)
        backupTextSurface(surface);
}

// Returns 1 only when new tables were made and filled; refreshing an older backup gives 0.
int Renderer::backupResources()
{
    if (textureBackup != nullptr || textSurfaceBackup != nullptr) {
        // A backup not yet restored is kept, but pictures and text made since
        // it was taken are newer than what it holds for their slots.
        backupAll();
        return 0;
    }
    // The zeroing matters: an unused record has valid 0 and null pixels, so the restore skips it
    // and free accepts it.
    textureBackup = static_cast<ResourceBackup*>(std::calloc(TextureCount, sizeof(ResourceBackup)));
    textSurfaceBackup = static_cast<ResourceBackup*>(std::calloc(TextSurfaceCount, sizeof(ResourceBackup)));
    if (textureBackup == nullptr || textSurfaceBackup == nullptr) {
        freeBackup();
        debugPrintf("テクスチャのバックアップに失敗しました\n");
        return 0;
    }
    backupAll();
    return 1;
}

// Copes with a half-made backup, where one table is null. The pixel blocks go before the tables
// holding their addresses, and the null pointers let the next backupResources start afresh.
void Renderer::freeBackup()
{
    if (textureBackup != nullptr)
        for (int slot = 0; slot < TextureCount; ++slot)
            std::free(textureBackup[slot].pixels);
    if (textSurfaceBackup != nullptr)
        for (int surface = 0; surface < TextSurfaceCount; ++surface)
            std::free(textSurfaceBackup[surface].pixels);
    std::free(textureBackup);
    std::free(textSurfaceBackup);
    textureBackup = nullptr;
    textSurfaceBackup = nullptr;
}

// Rebuilds the slot of each valid record, first the surface and then its pixels. A slot that
// cannot be created is passed over, and its record is freed with the others.
int Renderer::restoreResources(HWND window)
{
    // Without a device nothing could be rebuilt: keep the backup for the
    // recovery that makes one.
    if (graphics.device == nullptr)
        return 0;
    if (textureBackup != nullptr) {
        for (int slot = 0; slot < TextureCount; ++slot) {
            const ResourceBackup& record = textureBackup[slot];
            if (record.valid && createTexture(slot, record.width, record.height, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED))
                textures[slot].blit(0, 0, record.width, record.height, record.pixels, 4);
        }
    }
    if (textSurfaceBackup != nullptr) {
        for (int surface = 0; surface < TextSurfaceCount; ++surface) {
            const ResourceBackup& record = textSurfaceBackup[surface];
            if (!record.valid)
                continue;
            TextSurface& text = textSurfaces[surface];
            // Font and colour are put back whether or not the surface can be made.
            text.setFont(window, record.face, (int)record.pixelSize, 0);
            if (createTextSurface(surface, record.width, record.height, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED))
                text.blit(0, 0, record.width, record.height, record.pixels, 4);
            text.setColor(record.colour.red, record.colour.green, record.colour.blue);
        }
    }
    freeBackup();
    return 1;
}

// Returns 1 when drawing can go on and 0 when the device is not usable yet, in which case calling
// again continues the recovery.
int Renderer::checkDevice(HWND window, HINSTANCE instance, uint32_t width, uint32_t height, uint32_t displayMode)
{
    // The device is gone when its re-creation after a reset failed: try again.
    if (graphics.device == nullptr) {
        if (!initWithScreenTargets(window, instance, width, height, displayMode))
            return 0;
        // The records used here are those kept from the attempt that lost the device.
        restoreResources(window);
        return 1;
    }
    const HRESULT level = graphics.device->TestCooperativeLevel();
    if (level == D3DERR_DEVICELOST) {
        // A lost device cannot be reset yet. The pause of one second keeps repeated calls from
        // spinning, but it blocks the calling thread.
        Sleep(1000);
        return 0;
    }
    if (level == D3DERR_DEVICENOTRESET) {
        // The order is essential: pixels are copied while the textures exist, and the pools are
        // emptied before the reset. On a repeated attempt the slots are already empty, so the
        // copies from the first one stay in the records.
        backupResources();
        releaseDeviceResources();
        if (!graphics.reset())
            return 0;
        if (!initWithScreenTargets(window, instance, width, height, displayMode))
            return 0;
        restoreResources(window);
        return 1;
    }
    // A present that failed on a device that still works: draw again.
    if (SUCCEEDED(level) && graphics.lost) {
        graphics.lost = 0;
        return 1;
    }
    // Reached for other device errors, and for a working device that is not marked lost.
    return 0;
}

int Renderer::createTexture(int slot, uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool)
{
    // The number is tested before it indexes the pool; the other slot methods follow the same
    // pattern.
    if (!validTexture(slot) || graphics.device == nullptr)
        return 0;
    return textures[slot].create(graphics.device, width, height, format, pool);
}

int Renderer::loadTexture(int slot, const char* path, uint32_t archiveOffset, D3DPOOL pool, uint32_t entrySize)
{
    if (!validTexture(slot) || graphics.device == nullptr)
        return 0;
    return textures[slot].loadFile(graphics.device, path, archiveOffset, pool, entrySize);
}

int Renderer::copyTexture(int source, int destination)
{
    // Equal slots are refused because the copy would lock the same texture twice.
    if (!validTexture(source) || !validTexture(destination) || source == destination ||
        graphics.device == nullptr || textures[source].texture == nullptr)
        return 0;
    Texture& from = textures[source];
    Texture& to = textures[destination];
    // A destination of equal size is reused: 1024 x 512 onto 1024 x 512 goes straight to the copy,
    // while a 512 x 512 destination is created anew.
    if (to.texture == nullptr || to.textureWidth != from.textureWidth || to.textureHeight != from.textureHeight) {
        if (!createTexture(destination, from.textureWidth, from.textureHeight, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED))
            return 0;
    }
    D3DLOCKED_RECT fromRect, toRect;
    if (!from.lock(&fromRect))
        return 0;
    if (!to.lock(&toRect)) {
        from.unlock();
        return 0;
    }
    // The two textures can have different pitches, so rows are copied singly. The whole texture is
    // taken, not just the image area, at 4 bytes per pixel.
    for (uint32_t y = 0; y < from.textureHeight; ++y)
        std::memcpy(static_cast<uint8_t*>(toRect.pBits) + (size_t)y * toRect.Pitch,
                    static_cast<const uint8_t*>(fromRect.pBits) + (size_t)y * fromRect.Pitch,
                    (size_t)from.textureWidth * 4);
    to.unlock();
    from.unlock();
    // The copy holds the source's picture, so it takes the source's image size.
    to.width = from.width;
    to.height = from.height;
    return 1;
}

int Renderer::createTextSurface(int surface, uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool)
{
    if (!validTextSurface(surface) || graphics.device == nullptr)
        return 0;
    return textSurfaces[surface].create(graphics.device, width, height, format, pool);
}

int Renderer::createRenderTarget(int target, uint32_t width, uint32_t height, D3DFORMAT format)
{
    if (!validTarget(target) || graphics.device == nullptr)
        return 0;
    return renderTargets[target].create(graphics.device, width, height, format);
}

// An empty redirection with clearing on: it fills the picture with opaque black and hands drawing
// back to the previous target.
int Renderer::clearRenderTarget(int target)
{
    if (!beginRenderTarget(target, 1))
        return 0;
    return endRenderTarget(target);
}

int Renderer::beginRenderTarget(int target, int clear)
{
    if (!validTarget(target) || graphics.device == nullptr)
        return 0;
    return renderTargets[target].begin(graphics.device, clear);
}

// Name the target given to beginRenderTarget, because the saved surfaces live in that object.
// Nested redirections end in reverse: begin 0, begin 1, end 1, end 0.
int Renderer::endRenderTarget(int target)
{
    if (!validTarget(target) || graphics.device == nullptr)
        return 0;
    return renderTargets[target].end(graphics.device);
}

// The slot's texture pointer is passed on as it is, so an empty slot hands null to the drawer.
int Renderer::drawTexture(int slot, float x, float y, float z, int textureWidth, int textureHeight, float sourceX,
                          float sourceY, float sourceWidth, float sourceHeight, float alpha, float scaleX,
                          float scaleY, float angleX, float angleY, float angleZ, float pivotX, float pivotY)
{
    if (!validTexture(slot) || graphics.device == nullptr)
        return 0;
    return drawer.draw(textures[slot].texture, x, y, z, textureWidth, textureHeight, sourceX, sourceY, sourceWidth,
                       sourceHeight, alpha, scaleX, scaleY, angleX, angleY, angleZ, pivotX, pivotY);
}

int Renderer::drawTextSurface(int surface, float x, float y, float z, int textureWidth, int textureHeight,
                              float sourceX, float sourceY, float sourceWidth, float sourceHeight, float alpha,
                              float scaleX, float scaleY, float angleX, float angleY, float angleZ, float pivotX,
                              float pivotY)
{
    if (!validTextSurface(surface) || graphics.device == nullptr)
        return 0;
    return drawer.draw(textSurfaces[surface].texture, x, y, z, textureWidth, textureHeight, sourceX, sourceY,
                       sourceWidth, sourceHeight, alpha, scaleX, scaleY, angleX, angleY, angleZ, pivotX, pivotY);
}

// Do not draw a target while it is itself being drawn into: Direct3D 9 does not support reading a
// texture that is the current render target.
int Renderer::drawRenderTarget(int target, float x, float y, float z, int textureWidth, int textureHeight,
                               float sourceX, float sourceY, float sourceWidth, float sourceHeight, float alpha,
                               float scaleX, float scaleY, float angleX, float angleY, float angleZ, float pivotX,
                               float pivotY)
{
    if (!validTarget(target) || graphics.device == nullptr)
        return 0;
    return drawer.draw(renderTargets[target].texture, x, y, z, textureWidth, textureHeight, sourceX, sourceY,
                       sourceWidth, sourceHeight, alpha, scaleX, scaleY, angleX, angleY, angleZ, pivotX, pivotY);
}
