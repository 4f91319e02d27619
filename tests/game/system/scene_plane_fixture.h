// A started game in a temporary game folder, with helpers that write small
// GRP pictures and read back texture slots and the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/program_shell.h"
#include "host/d3d9/d3d9_test_controls.h"
#include "host/win32/entry.h"
#include "tests/support/game_fixture.h"
#include "tools/vorlinde-grp/grp_encoder.h"

// SetUp() writes only the start script and leaves game null. A test first writes the pictures and
// macro files it needs, then calls start(), and only after that may use the helpers that read from
// the game.
class ScenePlaneGameTest : public GameFixture {
protected:
    // Colours are 0xAARRGGBB, all fully opaque.
    static constexpr uint32_t Red = 0xFFFF0000;
    static constexpr uint32_t Green = 0xFF00FF00;
    static constexpr uint32_t Blue = 0xFF0000FF;
    static constexpr uint32_t White = 0xFFFFFFFF;
    static constexpr uint32_t Black = 0xFF000000;

    void SetUp() override
    {
        GameFixture::SetUp();
        writeStartScript();
    }

    void TearDown() override
    {
        // The pointer is null if a test never called start() or has already reset the game itself.
        // Otherwise the game is shut down and destroyed before the base fixture cleans up.
        if (game)
            game->shutdown();
        game.reset();
        GameFixture::TearDown();
    }

    // Constructs and starts the game; files written before are seen by the construction.
    void start()
    {
        game = makeGame();
        // A failed assertion leaves only this function, not the test that called it.
        ASSERT_EQ(1, startGame(*game, hostModuleInstance()));
    }

    void writePicture(const std::string& relative, uint32_t width, uint32_t height,
                      const std::vector<uint32_t>& pixels)
    {
        GrpEncodeOptions options;
        // Tests count on the given width and height, also for pictures with transparent edges, so
        // cropping is off.
        options.crop = false;
        const std::vector<uint8_t> file = encodeGrp(pixels, width, height, options);
        ASSERT_FALSE(file.empty());
        folder.write(relative, std::string(file.begin(), file.end()));
    }

    void writePicture(const std::string& relative, uint32_t width, uint32_t height, uint32_t colour)
    {
        writePicture(relative, width, height, std::vector<uint32_t>((size_t)width * height, colour));
    }

    uint32_t slotPixel(int slot, uint32_t x, uint32_t y)
    {
        const Texture& texture = game->renderer.textures[slot];
        const std::vector<uint32_t> pixels = d3dTestTexturePixels(texture.texture);
        // Rows are textureWidth apart, which need not equal the picture's own width.
        const size_t at = (size_t)y * texture.textureWidth + x;
        // An index past the end gives 0, which matches none of the opaque colours above.
        return at < pixels.size() ? pixels[at] : 0;
    }

    // Plane 0 drawn alone into a cleared back buffer.
    std::vector<uint32_t> drawPlane()
    {
        game->renderer.graphics.beginScene(1);
        game->drawScenePlane(0);
        std::vector<uint32_t> pixels = d3dTestBackBufferPixels(game->renderer.graphics.device);
        game->renderer.graphics.endScene(0);
        return pixels;
    }

    // Expects a window-sized picture and does no range check: in an 800 wide window (400, 300) is
    // index 240400.
    uint32_t at(const std::vector<uint32_t>& pixels, uint32_t x, uint32_t y) const
    {
        return pixels[(size_t)y * game->windowWidth + x];
    }

    std::unique_ptr<GameSystem> game;
};
