// Giving back the renderer slots that a screen filled for its layer.
#include "game/system/game_system.h"

int GameSystem::releaseLayerResources(ScreenLayer* layer)
{
    if (layer == nullptr)
        return 0;
    // The bases are set by the screens; slots outside the pools are skipped.
    for (uint32_t i = 0; i < (uint32_t)ScreenLayer::TextureSlotCount; ++i) {
        const uint64_t slot = (uint64_t)layer->textureBase + i;
        if (slot < (uint64_t)Renderer::TextureCount)
            renderer.textures[slot].release();
    }
    for (uint32_t i = 0; i < (uint32_t)ScreenLayer::TextSurfaceCount; ++i) {
        const uint64_t surface = (uint64_t)layer->textBase + i;
        if (surface < (uint64_t)Renderer::TextSurfaceCount)
            renderer.textSurfaces[surface].release();
    }
    return 1;
}
