#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/files/bitmap_file.h"
#include "engine/platform/debug_print.h"
#include "game/save/save_slots.h"
#include "game/system/game_system.h"

namespace {

constexpr uint32_t ThumbWidth = 96;
constexpr uint32_t ThumbHeight = 72;
constexpr int CompositeSlot = 2047;
constexpr int LayerSlot = 2046;
constexpr float ThumbScale = 0.12f;

// Mode 0: the composed screen drawn at 0.12 scale in the middle of the back
// buffer (an 800 x 600 screen fills 96 x 72 there) and read back.
void captureScreen(GameSystem& game, Bitmap& thumb)
{
    // Saves happen between frames, outside a scene: drawing needs one, and
    // it is ended without presenting so the screen does not show the capture.
    GraphicsDevice& device = game.renderer.graphics;
    const bool ownScene = !device.inScene;
    if (ownScene)
        device.beginScene(1);
    const int target = (int)game.transition.bufferIndex;
    game.composeScene(target);
    SpriteState pose = game.transition.templateSprite.current;
    pose.scaleX = ThumbScale;
    pose.scaleY = ThumbScale;
    game.drawSpriteRenderTarget(target, pose);
    device.readBackBuffer(thumb.pixels, ((int)game.windowWidth - (int)ThumbWidth) / 2,
                          ((int)game.windowHeight - (int)ThumbHeight) / 2, (int)ThumbWidth, (int)ThumbHeight);
    if (ownScene)
        device.endScene(0);
}

// Mode 1: the background with the shown characters blended over it, point-sampled.
void capturePictures(GameSystem& game, Bitmap& thumb)
{
    ScenePlane& plane = game.planes[0];
    Texture& composite = game.renderer.textures[CompositeSlot];
    const ImageSlot& background = plane.imageSlots[0][0];
    if (!game.loadImageSlot(background.name, CompositeSlot, 1))
        return;
    composite.applyFilter(background.filter);
    for (int g = ScenePlane::FixedGroupCount; g < ScenePlane::GroupCount; ++g) {
        const ImageSlot& entry = plane.imageSlots[g][0];
        if (entry.name[0] == '\0' || plane.group(g)->sprite(0) == nullptr)
            continue;
        if (!game.loadImageSlot(entry.name, LayerSlot, 2))
            continue;
        Texture& layer = game.renderer.textures[LayerSlot];
        layer.applyFilter(entry.filter);
        uint8_t* pixels = nullptr;
        if (!layer.copyPixels(&pixels))
            continue;
        // The copy starts at the picture's pixel (|x offset|, |y offset|) and
        // takes no more than the picture holds from there.
        const int64_t sx = std::llabs((int64_t)entry.offsetX);
        const int64_t sy = std::llabs((int64_t)entry.offsetY);
        const int64_t width = std::min<int64_t>(composite.width, (int64_t)layer.width - sx);
        const int64_t height = std::min<int64_t>(composite.height, (int64_t)layer.height - sy);
        if (width > 0 && height > 0)
            composite.blitRect(0, 0, (int)sx, (int)sy, (int)width, (int)height, pixels, (int)layer.width, 32);
        std::free(pixels);
    }
    composite.sampleGrid(thumb.pixels, (int)ThumbWidth, (int)ThumbHeight);
}

} // namespace

int GameSystem::writeThumbnail(uint32_t slot, int /*sizeIndex*/)
{
    char path[SavePathSize];
    Bitmap thumb;
    if (!thumbnailPath(path, sizeof(path), files.saveFolder, slot)
        || !thumb.allocate(ThumbWidth, ThumbHeight, BitmapOwn24))
        return 0;
    if (thumbnailMode == 0)
        captureScreen(*this, thumb);
    else if (thumbnailMode == 1)
        capturePictures(*this, thumb);
    // Any other mode leaves the picture black.
    if (!thumb.saveBmp(path)) {
        debugPrintf("thumbnail %03u could not be written\n", slot);
        return 0;
    }
    return 1;
}

int GameSystem::loadThumbnail(uint32_t slot, int textureSlot, int x, int y)
{
    char path[SavePathSize];
    Bitmap thumb;
    if (textureSlot < 0 || textureSlot >= Renderer::TextureCount
        || !thumbnailPath(path, sizeof(path), files.saveFolder, slot) || !thumb.loadBmp(path))
        return 0;
    // Only a picture of the thumbnail's own size is taken: its rows are then packed.
    if (thumb.width != ThumbWidth || thumb.height != ThumbHeight)
        return 0;
    renderer.textures[textureSlot].blit(x, y, (int)ThumbWidth, (int)ThumbHeight, thumb.pixels, 3);
    return 1;
}
