// A text surface made ready for drawing: font first, then its texture.
#include "game/system/game_system.h"

int GameSystem::setupTextSlot(int surface, const char* face, int pixelSize, int extraAdvance, uint32_t width,
                              uint32_t height)
{
    if (surface < 0 || surface >= Renderer::TextSurfaceCount)
        return 0;
    if (!renderer.textSurfaces[surface].setFont(window.window, face, pixelSize, extraAdvance))
        return 0;
    return renderer.createTextSurface(surface, width, height, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
}
