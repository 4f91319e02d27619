/*
 * Fills texture and text surface slots around a layer's range, releases the layer, then looks at
 * which slots lost their texture. A layer is tied to its resources only by its two base numbers,
 * so each test sets them by hand before the call. A null layer must return 0 and release nothing.
 */
#include <gtest/gtest.h>

#include "tests/game/system/scene_plane_fixture.h"

namespace {

class LayerResourcesTest : public ScenePlaneGameTest {};

TEST_F(LayerResourcesTest, ReleasesTheLayersTwentySlotsAndFiveSurfacesOnly)
{
    start();
    Renderer& renderer = game->renderer;
    // One slot is made beyond each end: the layer owns 2138 to 2157, while 2137 and 2158 are
    // neighbours that must survive.
    for (int slot = 2137; slot <= 2158; ++slot)
        ASSERT_EQ(1, renderer.createTexture(slot, 4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
    for (int surface = 14; surface <= 20; ++surface)
        ASSERT_EQ(1, renderer.createTextSurface(surface, 4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));

    EXPECT_EQ(0, game->releaseLayerResources(nullptr));
    EXPECT_NE(nullptr, renderer.textures[2138].texture);

    ScreenLayer& layer = game->layers[9];
    layer.textureBase = 2138;
    layer.textBase = 15;
    EXPECT_EQ(1, game->releaseLayerResources(&layer));
    for (int slot = 2138; slot < 2158; ++slot)
        EXPECT_EQ(nullptr, renderer.textures[slot].texture) << slot;
    EXPECT_NE(nullptr, renderer.textures[2137].texture);
    EXPECT_NE(nullptr, renderer.textures[2158].texture);
    for (int surface = 15; surface < 20; ++surface)
        EXPECT_EQ(nullptr, renderer.textSurfaces[surface].texture) << surface;
    EXPECT_NE(nullptr, renderer.textSurfaces[14].texture);
    EXPECT_NE(nullptr, renderer.textSurfaces[20].texture);
}

TEST_F(LayerResourcesTest, BasesNearThePoolEndsStayInside)
{
    start();
    Renderer& renderer = game->renderer;
    ASSERT_EQ(1, renderer.createTexture(4095, 4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
    ASSERT_EQ(1, renderer.createTextSurface(99, 4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
    ScreenLayer& layer = game->layers[2];
    // Twenty slots from 4090 would run to 4109 and five surfaces from 98 to 102; the ones made at
    // 4095 and 99 must still be released.
    layer.textureBase = 4090;
    layer.textBase = 98;
    EXPECT_EQ(1, game->releaseLayerResources(&layer));
    EXPECT_EQ(nullptr, renderer.textures[4095].texture);
    EXPECT_EQ(nullptr, renderer.textSurfaces[99].texture);
    // Adding offsets to these bases wraps in 32 bits: 0xFFFFFFF0 plus 16 is 0. The call must still
    // return 1.
    layer.textureBase = 0xFFFFFFF0u;
    layer.textBase = 0xFFFFFFFFu;
    EXPECT_EQ(1, game->releaseLayerResources(&layer));
}

}  // namespace
