// A software device of a small back buffer, set up with the fixed states the
// engine uses, and helpers to fill textures and read pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/d3d9/d3d9_test_controls.h"

// Gives each test a device without a window, created on demand, whose drawn pixels can be read
// back and compared. A test calls createDevice(), which runs the engine's states and makes the
// sprite; it then fills textures, draws, and reads a copy of the back buffer through backBuffer()
// and at(). The members width and height size the back buffer and index its pixels, so a derived
// class changes them before the device exists and not after. Textures from makeTexture() belong to
// the test and must be released before TearDown(), which expects no live objects.
class SoftDeviceTest : public testing::Test {
protected:
    IDirect3D9* direct3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ID3DXSprite* sprite = nullptr;
    UINT width = 64;
    UINT height = 48;

    void SetUp() override { d3dTestReset(); }

    void TearDown() override
    {
        if (sprite)
            sprite->Release();
        if (device)
            device->Release();
        if (direct3d)
            direct3d->Release();
        // Read before the reset, so the count speaks of what this test left alive, such as a
        // texture it did not release.
        EXPECT_EQ(d3dTestLiveObjects(), 0);
        d3dTestReset();
    }

    D3DPRESENT_PARAMETERS windowedParams() const
    {
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = width;
        p.BackBufferHeight = height;
        // In windowed mode an unknown format takes that of the display.
        p.BackBufferFormat = D3DFMT_UNKNOWN;
        p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D16;
        p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        return p;
    }

    void createDevice()
    {
        direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(direct3d, nullptr);
        D3DPRESENT_PARAMETERS p = windowedParams();
        ASSERT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                      D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &p, &device),
            D3D_OK);
        setEngineStates();
        ASSERT_EQ(D3DXCreateSprite(device, &sprite), D3D_OK);
    }

    void setEngineStates()
    {
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        // Direct3D 9 turns depth testing on by itself when the device has an automatic depth
        // buffer, and clear() fills the colour target alone, so draws would be tested against
        // depths that no test sets.
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
    }

    // A managed texture whose texel (x, y) is pixel(x, y).
    template <typename F>
    IDirect3DTexture9* makeTexture(UINT w, UINT h, F pixel, D3DPOOL pool = D3DPOOL_MANAGED)
    {
        IDirect3DTexture9* t = nullptr;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a pointer.
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, pool, &t, nullptr), D3D_OK);
        if (!t)
            return nullptr;
        D3DLOCKED_RECT locked;
        EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // The loop below steps w texels per row, which is right only while rows carry no padding.
        EXPECT_EQ(locked.Pitch, (INT)(w * 4));
        uint32_t* p = (uint32_t*)locked.pBits;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
                p[y * w + x] = pixel(x, y);
        t->UnlockRect(0);
        return t;
    }

    void clear(uint32_t colour) { ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 0.0f, 0), D3D_OK); }

    std::vector<uint32_t> backBuffer() { return d3dTestBackBufferPixels(device); }

    // Fits back buffer pixels only: with width 64, (2, 1) is index 66. Pixels of a texture need
    // that texture's own width.
    uint32_t at(const std::vector<uint32_t>& pixels, UINT x, UINT y) const { return pixels[y * width + x]; }
};

// A texel value that differs at every position of a small texture.
inline uint32_t patternTexel(UINT x, UINT y) { return 0xFF000000u | (x * 16 + 3) << 16 | (y * 16 + 5) << 8 | (x + y); }
