// Drawing one pose with a texture slot, a render target or a text surface.
// In the sprite drawer's screen mode positions pass as they are; the world
// mode's axes run the other way, so x and the angles are turned round there.
#include "game/system/game_system.h"

namespace {

// The slot, then the 17 drawing values.
using RendererDraw = int (Renderer::*)(int, float, float, float, int, int, float, float, float, float, float, float,
                                       float, float, float, float, float, float);

// negateAngleZ: the render-target and text-surface draws turn angle z in every mode.
int drawPose(Renderer& renderer, RendererDraw draw, int index, uint32_t textureWidth, uint32_t textureHeight,
             const SpriteState& pose, float y, int negateAngleZ)
{
    const bool screenMode = renderer.drawer.mode == SpriteDrawer::SpriteModeSprite;
    const float x = screenMode ? pose.x : -pose.x;
    const float angleZ = negateAngleZ || !screenMode ? -pose.angleZ : pose.angleZ;
    (renderer.*draw)(index, x, y, pose.z, (int)textureWidth, (int)textureHeight, (float)pose.sourceRect[0],
                     (float)pose.sourceRect[1], (float)pose.sourceRect[2], (float)pose.sourceRect[3], pose.alpha,
                     pose.scaleX, pose.scaleY, -pose.angleX, pose.angleY, angleZ, SpriteDrawer::PivotCentre,
                     SpriteDrawer::PivotCentre);
    return 1;
}

} // namespace

int GameSystem::drawSpriteTexture(int slot, const SpriteState& pose, int centreVertically)
{
    if (slot < 0 || slot >= Renderer::TextureCount)
        return 0;
    const Texture& texture = renderer.textures[slot];
    float y = pose.y;
    if (centreVertically && renderer.drawer.mode != SpriteDrawer::SpriteModeSprite)
        y += (float)((pose.sourceRect[3] - pose.sourceRect[1]) / 2 - windowHeight / 2);
    return drawPose(renderer, &Renderer::drawTexture, slot, texture.textureWidth, texture.textureHeight, pose, y, 0);
}

int GameSystem::drawSpriteRenderTarget(int target, const SpriteState& pose)
{
    if (target < 0 || target >= Renderer::RenderTargetCount)
        return 0;
    const RenderTarget& picture = renderer.renderTargets[target];
    return drawPose(renderer, &Renderer::drawRenderTarget, target, picture.textureWidth, picture.textureHeight, pose,
                    pose.y, 1);
}

int GameSystem::drawSpriteTextSurface(int surface, const SpriteState& pose)
{
    if (surface < 0 || surface >= Renderer::TextSurfaceCount)
        return 0;
    const TextSurface& text = renderer.textSurfaces[surface];
    return drawPose(renderer, &Renderer::drawTextSurface, surface, text.textureWidth, text.textureHeight, pose, pose.y,
                    1);
}
