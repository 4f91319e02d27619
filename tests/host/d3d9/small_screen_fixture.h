// Base of the tests that play frames on a small screen with the states the
// engine sets, once on the recording device and once on the device that
// runs every call at once.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/backend/headless.h"
#include "host/d3d9/d3d9_test_controls.h"
#include "tests/support/host_fixture.h"

// A vertex of the engine's format: placed on the screen, coloured, textured.
struct TexturedVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

class SmallScreenFixture : public HostFixture {
protected:
    static constexpr UINT screenWidth = 40;
    static constexpr UINT screenHeight = 30;

    IDirect3D9* direct3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ID3DXSprite* sprite = nullptr;

    void SetUp() override
    {
        HostFixture::SetUp();
        d3dTestReset();
    }

    void TearDown() override
    {
        d3dTestReset();
        HostFixture::TearDown();
    }

    template <typename T> static void drop(T*& object)
    {
        if (object)
            object->Release();
        object = nullptr;
    }

    static D3DPRESENT_PARAMETERS params(HWND window)
    {
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = screenWidth;
        p.BackBufferHeight = screenHeight;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        p.hDeviceWindow = window;
        p.Windowed = TRUE;
        p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        return p;
    }

    // The device, `immediate` or recording, with the engine's states and a
    // sprite; false when it cannot be made.
    bool createDevice(HWND window, bool immediate)
    {
        d3dTestSetImmediate(immediate);
        direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p = params(window);
        EXPECT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
            D3D_OK);
        if (!device)
            return false;
        engineStates();
        D3DXCreateSprite(device, &sprite);
        return true;
    }

    void engineStates()
    {
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    }

    // After the test's own objects: nothing of the device may stay alive.
    void releaseDevice()
    {
        drop(sprite);
        drop(device);
        drop(direct3d);
        EXPECT_EQ(d3dTestLiveObjects(), 0);
    }

    IDirect3DSurface9* backBuffer()
    {
        IDirect3DSurface9* back = nullptr;
        EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        back->Release(); // the device keeps it
        return back;
    }

    // Presents the frame and keeps what the window shows and what changed.
    void present(HWND window, std::vector<std::vector<uint32_t>>& frames, std::vector<RECT>& changes)
    {
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        int w = 0, h = 0;
        const uint32_t* shown = hostHeadlessLastFrame(window, &w, &h);
        ASSERT_NE(shown, nullptr);
        frames.emplace_back(shown, shown + (size_t)w * h);
        changes.push_back(hostHeadlessLastChange(window));
    }

    static bool isEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
};
