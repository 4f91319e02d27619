// A renderer on the software device, reset before and checked after each test:
// every Direct3D object made during the test must be released by shutdown.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/renderer.h"
#include "host/backend/headless.h"
#include "host/d3d9/d3d9_test_controls.h"
#include "host/win32/user.h"

// Box texts are kept in UTF-8, while this test code is compiled to CP932.
inline const char* utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

class GraphicsTest : public testing::Test {
protected:
    void SetUp() override
    {
        hostHeadlessReset();
        d3dTestReset();
        // Tests queue an answer for every box they expect.
        hostHeadlessSetUnexpectedBoxHandler([](const HostBoxRecord& box) {
            ADD_FAILURE() << "unexpected message box: " << box.caption << ": " << box.text;
            return 1;
        });
    }

    void TearDown() override
    {
        renderer->shutdown(1);
        EXPECT_EQ(0, d3dTestLiveObjects());
        d3dTestReset();
        hostHeadlessReset();
    }

    int start(uint32_t width = 64, uint32_t height = 32)
    {
        return renderer->init(nullptr, nullptr, width, height, 0);
    }

    IDirect3DDevice9* device() { return renderer->graphics.device; }

    // Level-0 pixels of a slot, rows of textureWidth pixels.
    std::vector<uint32_t> slotPixels(int slot) { return d3dTestTexturePixels(renderer->textures[slot].texture); }

    std::vector<uint32_t> backBuffer() { return d3dTestBackBufferPixels(device()); }

    // The renderer is large (4096 slots): it lives on the heap.
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
};
