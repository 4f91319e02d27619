// The game's Direct3D objects: the Direct3D object, the one device drawing into
// the game window (always made for windowed use) and its D3DX sprite object.
#pragma once

#include <cstdint>

#include "host/d3d9/d3dx9.h"
#include "host/win32/types.h"

class GraphicsDevice {
public:
    static constexpr uint32_t DefaultClearColour = 0xFF000000;

    GraphicsDevice() = default;
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;
    virtual ~GraphicsDevice();

    // The instance handle and the display mode are not used: full screen is a
    // change of the desktop's mode, never an exclusive device.
    int create(HWND window, HINSTANCE instance, uint32_t width, uint32_t height, uint32_t displayMode);
    int createFallback(HWND window, uint32_t width, uint32_t height);
    void release();
    int reset();

    int beginScene(int clear);
    int endScene(int present);
    int present();

    void setAlphaBlend();
    void setAdditiveBlend();

    // Copies a rectangle of the back buffer as packed blue, green, red bytes,
    // rows top to bottom, 3 x width bytes each.
    int readBackBuffer(uint8_t* destination, int x, int y, int width, int height);

    // The fixed render, sampler and stage states; render targets set the same
    // list without the cull mode when drawing is redirected into them.
    static void setFixedStates(IDirect3DDevice9* device, int withCullMode);

    IDirect3D9* direct3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ID3DXSprite* spriteObject = nullptr;
    D3DPRESENT_PARAMETERS presentParams = {};
    D3DCAPS9 caps = {};
    D3DDISPLAYMODE displayMode = {};
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t lost = 0;
    uint32_t inScene = 0;
    uint32_t clearColour = DefaultClearColour;
    HWND window = nullptr;
    D3DXVECTOR3 eye = {0, 0, 0};
    D3DXVECTOR3 lookAt = {0, 0, 0};
    D3DXVECTOR3 up = {0, 0, 0};
    D3DXMATRIX view = {};
    D3DXMATRIX projection = {};

private:
    void setupCamera();
    int createDevice(D3DDEVTYPE type, DWORD behaviour);
    void clearFields();
};
