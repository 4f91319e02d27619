// Creation, resources, copies, scripted failures and device loss.
#include "tests/host/d3d9/soft_device_fixture.h"

namespace {

// These tests check the result codes, pixels and call log of the device, mostly one rule to a
// test. They share the fixture's `direct3d`, `device` and `sprite`, and steer the device through
// the `d3dTest` functions. Desktop mode, device types and size limits are set before creation,
// while failures and losses are scripted just ahead of the calls they should hit. A scripted
// failure or loss is used up by later calls, so the order and number of calls within a test
// matter.
class DeviceTest : public SoftDeviceTest {};

TEST_F(DeviceTest, MissingDeviceTypesFailCapsAndCreation)
{
    // Of the two types asked for below, the first is switched off and the second left on.
    d3dTestSetDeviceTypes(false, true, false);
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    D3DCAPS9 caps;
    EXPECT_EQ(direct3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3DERR_NOTAVAILABLE);
    ASSERT_EQ(direct3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_REF);
    D3DPRESENT_PARAMETERS p = windowedParams();
    EXPECT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
        D3DERR_NOTAVAILABLE);
    // A refused creation must leave the pointer null; the same parameters then succeed with the
    // other device type.
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
        D3D_OK);
}

TEST_F(DeviceTest, ScriptedFailuresSkipThenFailAndAreLogged)
{
    // The last two numbers are how many calls pass first and how many then fail: call 1 succeeds,
    // calls 2 and 3 fail, call 4 succeeds again.
    d3dTestFailCall(D3dCall::CreateDevice, D3DERR_INVALIDCALL, 1, 2);
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p = windowedParams();
    // Four different flag values let each log entry be matched to its attempt.
    const DWORD flags[4] = {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_MIXED_VERTEXPROCESSING,
        D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED};
    const HRESULT expected[4] = {D3D_OK, D3DERR_INVALIDCALL, D3DERR_INVALIDCALL, D3D_OK};
    for (int i = 0; i < 4; ++i) {
        IDirect3DDevice9* d = nullptr;
        EXPECT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, flags[i], &p, &d), expected[i]) << i;
        if (d)
            d->Release();
    }
    std::vector<D3dCallRecord> creations;
    // The log holds other calls as well, so the creations are picked out. Failed attempts must be
    // among them, with the result they returned.
    for (const D3dCallRecord& r : d3dTestCallLog())
        if (r.call == D3dCall::CreateDevice)
            creations.push_back(r);
    ASSERT_EQ(creations.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(creations[i].behaviorFlags, flags[i]);
        EXPECT_EQ(creations[i].result, expected[i]);
        EXPECT_EQ(creations[i].presentParams.SwapEffect, D3DSWAPEFFECT_COPY);
    }
}

TEST_F(DeviceTest, UnknownBackBufferFormatTakesTheDesktopFormat)
{
    d3dTestSetDesktopMode(1024, 768, D3DFMT_R5G6B5);
    createDevice();
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(back->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(desc.Width, width);
    clear(0xFFFF8040);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(back->LockRect(&locked, nullptr, 0), D3D_OK);
    // Two bytes a pixel and no padding at the end of a row.
    EXPECT_EQ(locked.Pitch, (INT)(width * 2));
    EXPECT_EQ(((uint16_t*)locked.pBits)[5], 0xFC08); // 11111 100000 01000
    back->UnlockRect();
    // Whatever reads it sees what 16 bits hold.
    EXPECT_EQ(backBuffer()[5], 0xFFFF8242u);
    back->Release();
}

TEST_F(DeviceTest, TextureSizesAndLevelsFollowTheLimits)
{
    d3dTestSetMaxTextureSize(1024);
    createDevice();
    D3DCAPS9 caps;
    ASSERT_EQ(direct3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.MaxTextureWidth, 1024u);
    IDirect3DTexture9* t = nullptr;
    // A width of 2048 is over the limit of 1024, although the height is well within it.
    EXPECT_EQ(device->CreateTexture(2048, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->CreateTexture(1024, 256, 0, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t, nullptr),
        D3D_OK);
    // Zero levels asks for the full chain. The longer side halves from 1024 down to 1, which takes
    // 10 halvings and so 11 levels.
    EXPECT_EQ(t->GetLevelCount(), 11u);
    D3DSURFACE_DESC desc;
    // Level 2 is halved twice: 1024 x 256 becomes 256 x 64.
    ASSERT_EQ(t->GetLevelDesc(2, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 256u);
    EXPECT_EQ(desc.Height, 64u);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL); // default-pool render target
    t->Release();
    // The size queries and the refused lock since then must have added nothing to the log, or its
    // last entry would not be this creation.
    const D3dCallRecord& last = d3dTestCallLog().back();
    EXPECT_EQ(last.call, D3dCall::CreateTexture);
    EXPECT_EQ(last.usage, (DWORD)D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(last.pool, D3DPOOL_DEFAULT);
}

TEST_F(DeviceTest, TextureLockIsExclusiveAndScriptable)
{
    createDevice();
    IDirect3DTexture9* t = makeTexture(4, 4, patternTexel);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The refused second lock must leave the first in force, since the unlock that follows
    // succeeds. Another unlock then has nothing to release and fails.
    EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(t->UnlockRect(0), D3D_OK);
    EXPECT_EQ(t->UnlockRect(0), D3DERR_INVALIDCALL);
    // Skips no call and fails one. The failed lock must not count as held, so the next LockRect
    // succeeds.
    d3dTestFailCall(D3dCall::LockRect, E_FAIL, 0, 1);
    EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), E_FAIL);
    ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
    t->UnlockRect(0);
    t->Release();
}

// Render target capture and readback as the engine's render targets do it.
TEST_F(DeviceTest, BackBufferCopiesIntoATargetAndReadsBack)
{
    createDevice();
    clear(0x00336699); // the back buffer has no alpha
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 0, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                  nullptr),
        D3D_OK);
    IDirect3DSurface9 *level = nullptr, *back = nullptr, *copy = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // The same rectangle serves as source and destination, so the back buffer has to fit into the
    // 64 x 64 target.
    RECT r{0, 0, (LONG)width, (LONG)height};
    ASSERT_EQ(device->StretchRect(back, &r, level, &r, D3DTEXF_POINT), D3D_OK);
    back->Release();

    ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    ASSERT_EQ(device->GetRenderTargetData(level, copy), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(copy->LockRect(&locked, nullptr, 0), D3D_OK);
    const uint32_t* px = (const uint32_t*)locked.pBits;
    // The clear colour had alpha 0, but a back buffer without alpha is copied as opaque.
    EXPECT_EQ(px[0], 0xFF336699u);
    // The last pixel of the copied rectangle. The index counts 64 pixels to a row, the width of
    // the copy and not of the back buffer.
    EXPECT_EQ(px[(height - 1) * 64 + width - 1], 0xFF336699u);
    EXPECT_EQ(px[height * 64], 0u); // below the copied rectangle
    ((uint32_t*)locked.pBits)[1] = 0x80ABCDEF;
    copy->UnlockRect();

    POINT origin{0, 0};
    // Just the texel at (1, 0), changed above while the surface was locked, moves to (0, 0). Its
    // alpha of 0x80 survives because both surfaces have an alpha channel.
    RECT one{1, 0, 2, 1};
    ASSERT_EQ(device->UpdateSurface(copy, &one, level, &origin), D3D_OK);
    EXPECT_EQ(d3dTestSurfacePixels(level)[0], 0x80ABCDEFu);
    // Sizes or pools that do not fit are refused.
    RECT outside{0, 0, 65, 1};
    // The rectangle ends at 65 on a surface 64 wide. In the next call the arguments are swapped:
    // the source is no render target and the destination is not in system memory.
    EXPECT_EQ(device->UpdateSurface(copy, &outside, level, &origin), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->GetRenderTargetData(copy, level), D3DERR_INVALIDCALL);
    copy->Release();
    level->Release();
    target->Release();
}

TEST_F(DeviceTest, ClearOfDepthWithoutADepthBufferFails)
{
    createDevice();
    // The device starts with a depth buffer, so clearing both succeeds until it is detached.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    device->SetDepthStencilSurface(nullptr);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3DERR_INVALIDCALL);
    IDirect3DSurface9* depth = nullptr;
    EXPECT_EQ(device->GetDepthStencilSurface(&depth), D3DERR_NOTFOUND);
}

TEST_F(DeviceTest, LostDeviceResetsAndKeepsManagedTextures)
{
    createDevice();
    IDirect3DTexture9* managed = makeTexture(8, 8, patternTexel);
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                  nullptr),
        D3D_OK);
    // The number counts the TestCooperativeLevel calls that still report the loss. Two answer
    // DEVICELOST and the third DEVICENOTRESET; the failed Present in front of them does not use
    // one up.
    d3dTestLoseDevice(2);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS p = windowedParams();
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Every default-pool resource must go before a Reset.
    EXPECT_EQ(device->Reset(&p), D3DERR_INVALIDCALL);
    target->Release();
    // The sprite may hold default-pool resources of its own, so it has to let go of them as well
    // before Reset can succeed.
    sprite->OnLostDevice();
    ASSERT_EQ(device->Reset(&p), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<uint32_t> kept = d3dTestTexturePixels(managed);
    ASSERT_EQ(kept.size(), 64u);
    // Index 9 in a texture 8 wide is the texel (1, 1). Managed textures keep their pixels through
    // the Reset without being filled again.
    EXPECT_EQ(kept[9], patternTexel(1, 1));
    // Reset puts the states back to their defaults.
    DWORD value = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, (DWORD)FALSE);
    managed->Release();
}

TEST_F(DeviceTest, ResetWhileStillLostFails)
{
    createDevice();
    d3dTestLoseDevice(5);
    D3DPRESENT_PARAMETERS p = windowedParams();
    // No TestCooperativeLevel call has run the loss down yet, so Reset reports the loss itself.
    EXPECT_EQ(device->Reset(&p), D3DERR_DEVICELOST);
    EXPECT_EQ(device->BeginScene(), D3D_OK); // scenes still open while lost
    EXPECT_EQ(device->EndScene(), D3D_OK);
}

TEST_F(DeviceTest, PresentCountsFramesAndRefusesInsideAScene)
{
    createDevice();
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // The refused call must leave the first scene open, as the Present after it is still refused
    // and EndScene then succeeds.
    EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The Present refused inside the scene is not counted.
    EXPECT_EQ(d3dTestPresentCount(), 1);
}

TEST_F(DeviceTest, ResourcesKeepTheDeviceAliveUntilReleased)
{
    createDevice();
    IDirect3DTexture9* t = makeTexture(2, 2, patternTexel);
    // Now the device refers to the texture while the texture keeps the device alive. This circle
    // must not stop either from being freed.
    device->SetTexture(0, t);
    // The sprite holds the device too. With it gone, the references left after the device's own
    // release are the texture's.
    sprite->Release();
    sprite = nullptr;
    EXPECT_GT(device->Release(), 0u);
    device = nullptr;
    // The device lives on for the texture; releasing the texture frees both.
    t->Release();
}

// Every new texture starts transparent black, whether its memory is fresh or
// the pixels of one just freed: a small size, a big one, a big one made again
// at that size (it takes the freed pixels) and kept, another while that one
// lives (fresh again), and three of another big size in turn, which the heap
// gives the memory of the one before.
TEST_F(DeviceTest, NewTexturesStartZeroedWhateverMemoryTheyTake)
{
    createDevice();
    struct Case {
        UINT width, height;
        bool keep;
    };
    // The order matters, since each case depends on what the ones before it freed or kept. The big
    // sizes take 4 MiB and 1,920,000 bytes.
    const Case cases[] = {{16, 16, false}, {1024, 1024, false}, {1024, 1024, true}, {1024, 1024, false},
        {800, 600, false}, {800, 600, false}, {800, 600, false}};
    std::vector<IDirect3DTexture9*> kept;
    for (const Case& c : cases) {
        IDirect3DTexture9* t = nullptr;
        ASSERT_EQ(device->CreateTexture(c.width, c.height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Gathers the bits of all texels, so a single one that is not zero shows in the result.
        uint32_t any = 0;
        for (UINT y = 0; y < c.height; ++y) {
            uint32_t* row = (uint32_t*)((uint8_t*)locked.pBits + (size_t)y * locked.Pitch);
            for (UINT x = 0; x < c.width; ++x) {
                // Read before it is overwritten. The colour written next stays behind in the
                // memory, so a later texture that takes it without zeroing would be caught.
                any |= row[x];
                row[x] = 0xFF123456u;
            }
        }
        t->UnlockRect(0);
        EXPECT_EQ(any, 0u) << c.width << " x " << c.height;
        // A kept texture holds on to its pixels, so the next one of that size cannot be given
        // them.
        if (c.keep)
            kept.push_back(t);
        else
            t->Release();
    }
    for (IDirect3DTexture9* t : kept)
        t->Release();
}

} // namespace
