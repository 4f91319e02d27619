/*
 * Creates and owns the Direct3D 9 device with its sprite object, and frames the drawing done with
 * them. create() asks for the capabilities, tries a list of device types, falls back to simpler
 * settings, and then sets the camera and the fixed states. After that each frame runs from
 * beginScene() to endScene(), which can also present. A failed present marks the device as lost,
 * and the scene calls then refuse to work while that mark is set. The remaining methods switch the
 * blending and copy pixels out of the back buffer.
 */
#include "engine/graphics/graphics_device.h"

#include <cstring>
#include <initializer_list>

#include "engine/platform/debug_print.h"
#include "host/win32/win32.h"

namespace {

// This caption goes with failures that make create() return 0; the other one goes with warnings
// after which it carries on.
const char* const captionError = "エラー";
const char* const captionInitError = "初期化エラー";

// The box is modal, so the caller waits here until the user closes it.
void showBox(HWND owner, const char* text, const char* caption)
{
    MessageBoxA(owner, text, caption, MB_OK);
}

} // namespace

GraphicsDevice::~GraphicsDevice()
{
    release();
}

// Returns every field to its starting value without releasing anything, so the interfaces must be
// released beforehand. The clear colour goes back to the default too: a colour chosen before
// create() is lost, because create() starts with release().
void GraphicsDevice::clearFields()
{
    direct3d = nullptr;
    device = nullptr;
    spriteObject = nullptr;
    std::memset(&presentParams, 0, sizeof presentParams);
    std::memset(&caps, 0, sizeof caps);
    std::memset(&displayMode, 0, sizeof displayMode);
    width = height = 0;
    lost = inScene = 0;
    clearColour = DefaultClearColour;
    window = nullptr;
    eye = lookAt = up = D3DXVECTOR3(0, 0, 0);
    std::memset(&view, 0, sizeof view);
    std::memset(&projection, 0, sizeof projection);
}

// Releases in the reverse order of creation, the sprite before its device and the device before
// the Direct3D object. The fields are cleared afterwards, so a second call, for instance from the
// destructor, finds only null pointers.
void GraphicsDevice::release()
{
    if (spriteObject != nullptr)
        spriteObject->Release();
    if (device != nullptr)
        device->Release();
    if (direct3d != nullptr)
        direct3d->Release();
    clearFields();
}

// Makes one attempt with the current window and presentParams, which the caller must have filled
// in. device changes only on success, so the attempts can simply follow one another.
int GraphicsDevice::createDevice(D3DDEVTYPE type, DWORD behaviour)
{
    IDirect3DDevice9* made = nullptr;
    if (FAILED(direct3d->CreateDevice(0, type, window, behaviour, &presentParams, &made)) || made == nullptr)
        return 0;
    device = made;
    return 1;
}

// Second round for create(), with less demanded of the driver: no depth buffer, no multithreaded
// flag, and a discarding swap effect in place of the copying one. It relies on direct3d and
// displayMode as create() left them, and replaces presentParams completely.
int GraphicsDevice::createFallback(HWND focusWindow, uint32_t backWidth, uint32_t backHeight)
{
    if (direct3d == nullptr)
        return 0;
    window = focusWindow;
    std::memset(&presentParams, 0, sizeof presentParams);
    presentParams.BackBufferWidth = backWidth;
    presentParams.BackBufferHeight = backHeight;
    presentParams.BackBufferFormat = displayMode.Format;
    presentParams.BackBufferCount = 1;
    presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    presentParams.Windowed = TRUE;
    // readBackBuffer() locks the back buffer, which Direct3D allows only with this flag.
    presentParams.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    static const struct {
        D3DDEVTYPE type;
        DWORD behaviour;
    } attempts[] = {
        {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING},
        {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_REF, D3DCREATE_MIXED_VERTEXPROCESSING},
        {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
    };
    for (const auto& attempt : attempts)
        if (createDevice(attempt.type, attempt.behaviour))
            return 1;
    return 0;
}

// Drops whatever an earlier call made and builds everything anew. On failure device and
// spriteObject are null, but direct3d may still be held until the next release().
int GraphicsDevice::create(HWND focusWindow, HINSTANCE, uint32_t backWidth, uint32_t backHeight, uint32_t)
{
    release();
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (direct3d == nullptr) {
        showBox(focusWindow, "DirectXのオブジェクトの作成に失敗しました。", captionError);
        return 0;
    }

    HRESULT capsResult = E_FAIL;
    // Stops at the first type that answers, so caps describes the hardware device when there is
    // one.
    for (D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF, D3DDEVTYPE_SW}) {
        capsResult = direct3d->GetDeviceCaps(0, type, &caps);
        if (SUCCEEDED(capsResult))
            break;
    }
    if (FAILED(capsResult)) {
        // The code of the last attempt chooses the text; 0x8876086B is the
        // "invalid device type" answer.
        const char* text = nullptr;
        if (capsResult == D3DERR_OUTOFVIDEOMEMORY)
            text = "DirectXのオブジェクトの取得に失敗しました。\nDirect3D が処理を行うのに十分なディスプレイ メモリがありません。";
        else if (capsResult == D3DERR_INVALIDDEVICE)
            text = "DirectXのオブジェクトの取得に失敗しました。\n要求されたデバイスの種類が無効です。";
        else if (capsResult == D3DERR_INVALIDCALL)
            text = "DirectXのオブジェクトの取得に失敗しました。\nメソッドの呼び出しが無効です。";
        // Other error codes fail without a message.
        if (text != nullptr)
            showBox(focusWindow, text, captionError);
        return 0;
    }

    // Only a warning: the user is told and creation goes on. The same holds for a failed display
    // mode query below.
    if (caps.MaxTextureWidth < 2048 || caps.MaxTextureHeight < 2048)
        showBox(focusWindow, "グラフィックボードの動作スペックを満たしておりません。\n画像表示に不具合が発生することがあります。",
                captionInitError);
    if (FAILED(direct3d->GetAdapterDisplayMode(0, &displayMode)))
        showBox(focusWindow, "ディスプレイモードの取得に失敗しました。", captionInitError);

    window = focusWindow;
    std::memset(&presentParams, 0, sizeof presentParams);
    presentParams.BackBufferWidth = backWidth;
    presentParams.BackBufferHeight = backHeight;
    // For a windowed device this means the desktop's current format, so the pixel layout is not
    // known in advance and readBackBuffer() has to ask the surface for it.
    presentParams.BackBufferFormat = D3DFMT_UNKNOWN;
    presentParams.BackBufferCount = 1;
    // The copying swap effect keeps the back buffer's content after a present. It requires a
    // single back buffer and no multisampling, which the zeroed structure provides.
    presentParams.SwapEffect = D3DSWAPEFFECT_COPY;
    presentParams.Windowed = TRUE;
    presentParams.EnableAutoDepthStencil = TRUE;
    presentParams.AutoDepthStencilFormat = D3DFMT_D16;
    presentParams.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    presentParams.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

    const DWORD first = ((caps.DevCaps & D3DDEVCAPS_TLVERTEXSYSTEMMEMORY) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                          : D3DCREATE_SOFTWARE_VERTEXPROCESSING) |
                        D3DCREATE_MULTITHREADED;
    const struct {
        D3DDEVTYPE type;
        DWORD behaviour;
    } attempts[] = {
        {D3DDEVTYPE_HAL, first},
        {D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_MULTITHREADED},
        {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED},
        {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED},
        {D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED},
        {D3DDEVTYPE_REF, D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_MULTITHREADED},
        {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED},
    };
    int created = 0;
    for (const auto& attempt : attempts)
        if (!created)
            created = createDevice(attempt.type, attempt.behaviour);
    if (!created)
        created = createFallback(focusWindow, backWidth, backHeight);

    // Without a sprite object nothing but world-mode quads could be drawn, so
    // a device without one counts as not made.
    if (created) {
        ID3DXSprite* sprite = nullptr;
        if (SUCCEEDED(D3DXCreateSprite(device, &sprite)) && sprite != nullptr) {
            spriteObject = sprite;
        } else {
            // Only the device is undone here; the Direct3D object stays.
            device->Release();
            device = nullptr;
            created = 0;
        }
    }
    if (!created) {
        showBox(focusWindow, "DirectXのデバイスの作成に失敗しました。", captionError);
        return 0;
    }

    // Must be set before setupCamera(), which derives the eye distance and the aspect ratio from
    // them.
    width = backWidth;
    height = backHeight;
    setupCamera();
    setFixedStates(device, 1);
    return 1;
}

void GraphicsDevice::setupCamera()
{
    // The distance scales with the width so that one pixel is about 0.001 world units in a 4:3
    // window. For 800 x 600 the eye is at 0.724; with a 45 degree field of view the visible height
    // at z = 0 is 2 * 0.724 * tan(22.5°), about 0.6, and the visible width about 0.8. The eye
    // looks towards negative z with a left-handed view, so positive x lies to the left on screen.
    eye = D3DXVECTOR3(0.0f, 0.0f, (float)width * 0.00090514123f);
    lookAt = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &lookAt, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 45.0f * 0.017453292f, (float)width / (float)height, 0.1f, 1000.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

// Needs nothing from the object, so it works on any device pointer. Without the cull mode the
// target keeps the one it has.
void GraphicsDevice::setFixedStates(IDirect3DDevice9* target, int withCullMode)
{
    target->SetRenderState(D3DRS_LIGHTING, FALSE);
    target->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    target->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    target->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    if (withCullMode)
        target->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    target->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    target->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    target->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    target->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // Texture times vertex colour, in colour and in alpha alike, so the diffuse alpha fades a
    // whole picture: texture alpha 255 with diffuse alpha 128 gives 128.
    target->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    target->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    target->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    target->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    target->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    target->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Disabling stage 1 ends the texture cascade after stage 0.
    target->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    target->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    target->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    target->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    target->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    target->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // With no depth test, later draws cover earlier ones, so drawing order decides what is on top.
    target->SetRenderState(D3DRS_ZENABLE, FALSE);
}

int GraphicsDevice::reset()
{
    if (device == nullptr)
        return 0;
    // The pointer goes with the reference, so a failed reset cannot release it twice.
    if (spriteObject != nullptr) {
        // Reset fails while default-pool resources are still alive, so the sprite and what it
        // holds must go first.
        spriteObject->Release();
        spriteObject = nullptr;
    }
    const HRESULT result = device->Reset(&presentParams);
    if (SUCCEEDED(result)) {
        release();
        return 1;
    }
    if (result == D3DERR_DEVICELOST)
        debugPrintf("リセット失敗 (D3DERR_DEVICELOST)\n");
    else if (result == D3DERR_DEVICENOTRESET)
        debugPrintf("リセット失敗 (D3DERR_DEVICENOTRESET)\n");
    else if (result == D3DERR_NOTAVAILABLE)
        debugPrintf("リセット失敗 (D3DERR_NOTAVAILABLE)\n");
    else
        debugPrintf("リセット失敗 (%08X)\n", (unsigned)result);
    return 0;
}

// Can be called again while a scene is open: the clear and BeginScene are then skipped and the
// call still succeeds. The clear flag therefore counts only for the call that opens the scene.
int GraphicsDevice::beginScene(int clear)
{
    if (lost || device == nullptr)
        return 0;
    if (!inScene) {
        if (clear)
            device->Clear(0, nullptr, D3DCLEAR_TARGET, clearColour, 0.0f, 0);
        if (FAILED(device->BeginScene()))
            return 0;
        inScene = 1;
    }
    // Set on every call, also inside an open scene, so that a cull mode changed in between does
    // not carry over.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    return 1;
}

// Closes the scene if one is open, then presents on request. A present takes place even when no
// scene was open.
int GraphicsDevice::endScene(int presentNow)
{
    if (lost || device == nullptr)
        return 0;
    if (inScene) {
        device->EndScene();
        inScene = 0;
    }
    return presentNow ? present() : 1;
}

int GraphicsDevice::present()
{
    if (lost || device == nullptr)
        return 0;
    if (FAILED(device->Present(nullptr, nullptr, nullptr, nullptr))) {
        // Any failure counts as a loss, not just D3DERR_DEVICELOST. The mark stays until
        // clearFields() removes it.
        lost = 1;
        return 0;
    }
    return 1;
}

// Ordinary transparency, source * alpha + target * (1 - alpha). The mode stays in force for later
// draws until it is changed.
void GraphicsDevice::setAlphaBlend()
{
    if (device == nullptr)
        return;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

// Adds the source, weighted by its alpha, to an undimmed target. A source of 200 at alpha 128
// brings a target of 100 to about 200, and sums above 255 saturate on an 8-bit target.
void GraphicsDevice::setAdditiveBlend()
{
    if (device == nullptr)
        return;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
}

// The destination must hold 3 * width * height bytes: 200 x 100 pixels take 60000. An empty
// rectangle within the buffer succeeds and writes nothing.
int GraphicsDevice::readBackBuffer(uint8_t* destination, int x, int y, int readWidth, int readHeight)
{
    if (destination == nullptr || device == nullptr)
        return 0;
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) || backBuffer == nullptr)
        return 0;
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT rect;
    int result = 0;
    // Only a rectangle inside the buffer is read, and only from formats whose
    // pixels are known; a failed lock is a failed read.
    const bool described = SUCCEEDED(backBuffer->GetDesc(&desc));
    const bool known = described && (desc.Format == D3DFMT_R5G6B5 || desc.Format == D3DFMT_X8R8G8B8 ||
                                     desc.Format == D3DFMT_A8R8G8B8);
    // The sums are made in 64 bits so that large arguments cannot wrap past the test. In an
    // 800-pixel buffer x = 700 with width 100 passes, and with 101 it fails. The lock comes last,
    // so it is taken only when the rest holds and is undone only inside this block.
    if (known && x >= 0 && y >= 0 && readWidth >= 0 && readHeight >= 0 &&
        (int64_t)x + readWidth <= desc.Width && (int64_t)y + readHeight <= desc.Height &&
        SUCCEEDED(backBuffer->LockRect(&rect, nullptr, 0))) {
        uint8_t* out = destination;
        for (int row = 0; row < readHeight; ++row) {
            // Rows are stepped by the pitch, which can be larger than the pixels of a row need.
            const uint8_t* line = static_cast<const uint8_t*>(rect.pBits) + (size_t)(y + row) * (size_t)rect.Pitch;
            for (int column = 0; column < readWidth; ++column) {
                if (desc.Format == D3DFMT_R5G6B5) {
                    const uint16_t* p16 = reinterpret_cast<const uint16_t*>(line) + x + column;
                    // Five or six bits are shifted to the top of each byte and the low bits stay
                    // 0, so white, 0xFFFF, comes out as 248, 252, 248.
                    const uint16_t p = *p16;
                    *out++ = (uint8_t)((p & 31) << 3);
                    *out++ = (uint8_t)(((p >> 5) & 63) << 2);
                    *out++ = (uint8_t)((p >> 11) << 3);
                } else {
                    // Both 32-bit formats store blue, green, red and a fourth byte in memory; the
                    // fourth is dropped.
                    const uint8_t* p = line + (size_t)(x + column) * 4;
                    *out++ = p[0];
                    *out++ = p[1];
                    *out++ = p[2];
                }
            }
        }
        backBuffer->UnlockRect();
        result = 1;
    }
    // GetBackBuffer added a reference, which must be given back whether or not pixels were read; a
    // reference still held would make a device reset fail.
    backBuffer->Release();
    return result;
}
