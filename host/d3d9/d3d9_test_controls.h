// Controls of the software device for tests: scripted failures, adapter
// properties, device loss, pixel readback and a log of creation calls.
// The program never calls these; d3dTestReset() restores the defaults.
#pragma once

#include <cstdint>
#include <vector>

#include "host/d3d9/d3dx9.h"

enum class D3dCall {
    Direct3DCreate9,
    GetDeviceCaps,
    GetAdapterDisplayMode,
    CreateDevice,
    Reset,
    Present,
    BeginScene,
    CreateTexture,
    CreateDepthStencilSurface,
    CreateOffscreenPlainSurface,
    LockRect,
    GetBackBuffer,
    StretchRect,
    GetRenderTargetData,
    UpdateSurface,
    SetRenderTarget,
    CreateSprite,
    CreateTextureFromFile,
    Count
};

// One creation call with its parameters (fields that do not apply are 0;
// for Direct3DCreate9 `levels` holds the SDK version asked for).
struct D3dCallRecord {
    D3dCall call;
    HRESULT result;
    D3DDEVTYPE deviceType;
    DWORD behaviorFlags;
    D3DPRESENT_PARAMETERS presentParams;
    UINT width;
    UINT height;
    UINT levels;
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
};

// Back to defaults: all device types present, max texture size 4096,
// desktop 800 x 600 at 60 Hz in X8R8G8B8, DevCaps with
// D3DDEVCAPS_TLVERTEXSYSTEMMEMORY, no failures, empty log.
void d3dTestReset();

// The calls of kind `call` after the first `skip` succeed ... fail with
// `code`, `times` times (-1: for ever). A later call replaces the rule.
void d3dTestFailCall(D3dCall call, HRESULT code, int skip = 0, int times = -1);
// Which device types exist; a missing type fails GetDeviceCaps and
// CreateDevice with D3DERR_NOTAVAILABLE.
void d3dTestSetDeviceTypes(bool hal, bool ref, bool sw);
void d3dTestSetMaxTextureSize(DWORD size);
void d3dTestSetDevCaps(DWORD devCaps);
// D3DFMT_X8R8G8B8 or D3DFMT_R5G6B5: the format a D3DFMT_UNKNOWN back buffer takes.
void d3dTestSetDesktopMode(UINT width, UINT height, D3DFORMAT format);

// true: every clear, copy and draw runs when called and every Present shows
// the whole frame, as a device without the frame record would.
void d3dTestSetImmediate(bool immediate);

// false: draws read every texture's own level, never its packed copy of the
// visible texels, and never take a texture of one texel value as that value.
// The pixels must be the same either way.
void d3dTestSetPackedTexels(bool on);
void d3dTestSetUniformTexels(bool on);
// The rectangle of level 0 that its packed copy holds, brought up to date
// (draws do once the level was drawn a few times unchanged); false when it
// has none.
bool d3dTestPackedRect(IDirect3DTexture9* texture, RECT* rect);

// Loses every device: Present fails with D3DERR_DEVICELOST, TestCooperativeLevel
// answers D3DERR_DEVICELOST `lostPolls` times, then D3DERR_DEVICENOTRESET until
// a Reset succeeds.
void d3dTestLoseDevice(int lostPolls = 1);

// Pixels as A8R8G8B8 values, rows packed (width x height), whatever the
// surface's own format; empty for a null surface or a depth buffer.
std::vector<uint32_t> d3dTestSurfacePixels(IDirect3DSurface9* surface, UINT* width = nullptr, UINT* height = nullptr);
std::vector<uint32_t> d3dTestTexturePixels(IDirect3DTexture9* texture, UINT level = 0, UINT* width = nullptr,
    UINT* height = nullptr);
std::vector<uint32_t> d3dTestBackBufferPixels(IDirect3DDevice9* device, UINT* width = nullptr, UINT* height = nullptr);

// The creation calls since the last reset, in order, failed ones included.
const std::vector<D3dCallRecord>& d3dTestCallLog();
// Count of live objects of every kind (Direct3D objects, devices, textures,
// stand-alone surfaces, sprites): 0 when everything was released.
int d3dTestLiveObjects();
int d3dTestPresentCount();
