// The software device: swap chain, lifetime, device loss, Reset and Present.
#include <cstring>

#include "host/backend/present.h"
#include "host/d3d9/host_state.h"
#include "host/d3d9/soft_objects.h"

namespace {


// The device's own surfaces hold no device reference; one that the
// application still holds when the device lets go of it is orphaned.
void dropOwnSurface(SoftSurface*& s)
{
    if (!s)
        return;
    softFlushFor(s); // an orphan keeps the pixels its pending draws make
    // The device's own count is given up here. At zero nobody else holds the surface and it is
    // deleted; otherwise it lives on with a null device, so later tests of s->device against the
    // device, as in SetRenderTarget and StretchRect, refuse it.
    if (--s->refs == 0)
        softDeleteSurface(s);
    else
        s->device = nullptr;
    s = nullptr;
}

// The bindings are raw pointers, so they are compared and cleared while the old surfaces still
// exist. A target or depth surface that the application bound itself is left in place.
void dropSwapChain(SoftDevice* d)
{
    if (d->renderTarget == d->backBuffer)
        d->renderTarget = nullptr;
    if (d->depthStencil == d->autoDepth)
        d->depthStencil = nullptr;
    dropOwnSurface(d->backBuffer);
    dropOwnSurface(d->autoDepth);
}

} // namespace

// Covers the bound render target with a depth range of 0 to 1, or becomes empty when nothing is
// bound. Call it after the binding changes, since the size is read from d->renderTarget.
void softFullViewport(SoftDevice* d)
{
    d->viewport = {0, 0, d->renderTarget ? d->renderTarget->width : 0, d->renderTarget ? d->renderTarget->height : 0,
        0.0f, 1.0f};
}

namespace {

void identity(D3DMATRIX& m)
{
    m = D3DMATRIX{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
}

} // namespace

// SetRenderTarget and SetDepthStencilSurface store their surface without taking a reference, so a
// surface that goes away has to be cleared from both bindings or they would dangle.
void softForgetSurface(SoftDevice* d, SoftSurface* s)
{
    if (d->renderTarget == s)
        d->renderTarget = nullptr;
    if (d->depthStencil == s)
        d->depthStencil = nullptr;
}

// One texture may be bound at several stages, so the loop goes on after a match. The pointers are
// cleared without a Release.
void softForgetTexture(SoftDevice* d, SoftTexture* t)
{
    for (SoftTexture*& bound : d->textures)
        if (bound == t)
            bound = nullptr;
}

// d->params must be set first, because the default of D3DRS_ZENABLE depends on whether an
// automatic depth surface was asked for. Arrays are zeroed before the defaults go in, so a state
// not named here reads as 0. The render target, depth binding and viewport are not touched.
void softSetDefaultStates(SoftDevice* d)
{
    memset(d->renderStates, 0, sizeof(d->renderStates));
    memset(d->stageStates, 0, sizeof(d->stageStates));
    memset(d->samplerStates, 0, sizeof(d->samplerStates));
    d->renderStates[D3DRS_ZENABLE] = d->params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    d->renderStates[D3DRS_ZWRITEENABLE] = TRUE;
    d->renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    d->renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    d->renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    d->renderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
    d->renderStates[D3DRS_LIGHTING] = TRUE;
    d->renderStates[D3DRS_COLORVERTEX] = TRUE;
    d->renderStates[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    d->renderStates[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    // Only stage 0 starts enabled: its colour is texture times current and its alpha comes from
    // the texture alone. Each stage starts with the coordinate set of its own number.
    for (UINT stage = 0; stage < softMaxStages; ++stage) {
        DWORD* st = d->stageStates[stage];
        st[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        st[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        st[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        st[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        st[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        st[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        st[D3DTSS_TEXCOORDINDEX] = stage;
    }
    // The sampler states are one flat set indexed by state, not a set per stage.
    d->samplerStates[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
    d->samplerStates[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
    d->samplerStates[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    d->samplerStates[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    d->samplerStates[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    d->samplerStates[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    identity(d->world);
    identity(d->view);
    identity(d->projection);
    for (SoftTexture*& t : d->textures)
        t = nullptr;
    // With no vertex format set, DrawPrimitiveUP finds no position type and returns
    // D3DERR_INVALIDCALL until one is chosen.
    d->fvf = 0;
}

// Builds the new surfaces before letting go of the old ones, so a failure leaves the old swap
// chain, the bindings, d->params and the caller's structure as they were. Only a windowed chain
// with at most one back buffer is accepted.
HRESULT softBuildSwapChain(SoftDevice* d, D3DPRESENT_PARAMETERS* pp)
{
    if (!pp || pp->BackBufferCount > 1 || !pp->Windowed)
        return D3DERR_INVALIDCALL;
    const D3DDISPLAYMODE& desktop = d3dHostState().desktop;
    // Defaults are filled into a copy; the caller sees them only on success. On a 1920 x 1080
    // desktop, a width and height of 0 come back as 1920 and 1080, and a count of 0 comes back as
    // 1.
    D3DPRESENT_PARAMETERS p = *pp;
    if (p.BackBufferFormat == D3DFMT_UNKNOWN)
        p.BackBufferFormat = desktop.Format;
    if (p.BackBufferFormat != D3DFMT_X8R8G8B8 && p.BackBufferFormat != D3DFMT_A8R8G8B8
        && p.BackBufferFormat != D3DFMT_R5G6B5)
        return D3DERR_INVALIDCALL;
    if (p.BackBufferWidth == 0)
        p.BackBufferWidth = desktop.Width;
    if (p.BackBufferHeight == 0)
        p.BackBufferHeight = desktop.Height;
    if (p.BackBufferCount == 0)
        p.BackBufferCount = 1;
    if (p.EnableAutoDepthStencil && p.AutoDepthStencilFormat != D3DFMT_D16 && p.AutoDepthStencilFormat != D3DFMT_D24S8)
        return D3DERR_INVALIDCALL;
    SoftSurface* back = softNewSurface(d, p.BackBufferWidth, p.BackBufferHeight, p.BackBufferFormat, D3DPOOL_DEFAULT,
        D3DUSAGE_RENDERTARGET, true);
    if (!back)
        return D3DERR_OUTOFVIDEOMEMORY;
    back->lockable = (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    SoftSurface* depth = nullptr;
    if (p.EnableAutoDepthStencil) {
        // The depth surface is made without pixels, since depth values are not kept; it exists to
        // be bound, queried and checked.
        depth = softNewSurface(d, p.BackBufferWidth, p.BackBufferHeight, p.AutoDepthStencilFormat, D3DPOOL_DEFAULT,
            D3DUSAGE_DEPTHSTENCIL, false);
        if (!depth) {
            // The back buffer is not attached to the device yet, so it is deleted directly instead
            // of through dropSwapChain.
            softDeleteSurface(back);
            return D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    // Nothing below returns an error, so the old chain can be given up from here on.
    softForgetLastFrame(d);
    dropSwapChain(d);
    *pp = p;
    // Order matters below: softFullViewport reads the new render target and softSetDefaultStates
    // reads the new params.
    d->params = p;
    d->backBuffer = back;
    d->autoDepth = depth;
    d->renderTarget = back;
    d->depthStencil = depth;
    d->inScene = false;
    softFullViewport(d);
    softSetDefaultStates(d);
    return D3D_OK;
}

ULONG IDirect3DDevice9::AddRef() { return ++soft(this)->refs; }

// At zero the swap chain goes first, while the device is still whole for flushing pending draws.
// The parent pointer is read before the delete and released last, because the device holds a
// reference on it.
ULONG IDirect3DDevice9::Release()
{
    SoftDevice* d = soft(this);
    ULONG left = --d->refs;
    if (left == 0) {
        dropSwapChain(d);
        d3dUnregisterDevice(d);
        --d3dHostState().liveObjects;
        SoftDirect3D* direct3d = d->direct3d;
        delete d;
        direct3d->Release();
    }
    return left;
}

// Each poll of a lost device counts lostPolls down. With lostPolls at 2, the first two calls
// return D3DERR_DEVICELOST, the second also moves the state to NotReset, and the third returns
// D3DERR_DEVICENOTRESET. That then repeats until a Reset succeeds.
HRESULT IDirect3DDevice9::TestCooperativeLevel()
{
    SoftDevice* d = soft(this);
    if (d->loss == DeviceLossState::Lost) {
        if (--d->lostPolls <= 0)
            d->loss = DeviceLossState::NotReset;
        return D3DERR_DEVICELOST;
    }
    if (d->loss == DeviceLossState::NotReset)
        return D3DERR_DEVICENOTRESET;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps)
{
    return soft(this)->direct3d->GetDeviceCaps(0, soft(this)->deviceType, caps);
}

HRESULT IDirect3DDevice9::GetDirect3D(IDirect3D9** direct3d)
{
    if (!direct3d)
        return D3DERR_INVALIDCALL;
    // The reference belongs to the caller, who must release it.
    soft(this)->direct3d->AddRef();
    *direct3d = soft(this)->direct3d;
    return D3D_OK;
}

// Each check runs only while hr is still a success, so the first failure is the one reported, and
// every path reaches the single log call.
HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* presentParams)
{
    SoftDevice* d = soft(this);
    HRESULT hr = d3dScriptedResult(D3dCall::Reset);
    // A lost device refuses Reset until enough TestCooperativeLevel polls have moved it to
    // NotReset.
    if (SUCCEEDED(hr) && d->loss == DeviceLossState::Lost)
        hr = D3DERR_DEVICELOST;
    // Textures and standalone surfaces in D3DPOOL_DEFAULT must be released first. The device's own
    // swap chain surfaces are not in this count.
    if (SUCCEEDED(hr) && d->defaultPoolResources > 0)
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr))
        hr = softBuildSwapChain(d, presentParams);
    // Logged after the build, so a successful record holds the parameters with defaults filled in
    // and a failed one holds what the caller passed.
    D3dCallRecord& record = d3dLogCall(D3dCall::Reset, hr);
    if (presentParams)
        record.presentParams = *presentParams;
    if (FAILED(hr)) {
        // A failed Reset leaves the device waiting for another one.
        if (d->loss == DeviceLossState::Working)
            d->loss = DeviceLossState::NotReset;
        return hr;
    }
    d->loss = DeviceLossState::Working;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND destWindowOverride, const void*)
{
    SoftDevice* d = soft(this);
    HRESULT hr = d3dScriptedResult(D3dCall::Present);
    if (SUCCEEDED(hr) && d->loss != DeviceLossState::Working)
        hr = D3DERR_DEVICELOST;
    // Present is refused between the start and end of a scene.
    if (SUCCEEDED(hr) && d->inScene)
        hr = D3DERR_INVALIDCALL;
    if (FAILED(hr)) {
        // An invalid call keeps the remembered frame; the other failures, such as a lost device,
        // drop it.
        if (hr != D3DERR_INVALIDCALL)
            softForgetLastFrame(d);
        return hr;
    }
    // The window is taken in this order: the override of this call, the device window from the
    // present parameters, then the focus window.
    HWND window = destWindowOverride ? destWindowOverride : d->params.hDeviceWindow ? d->params.hDeviceWindow
                                                                                     : d->focusWindow;
    // The row length passed below is width times 4 for each accepted format, D3DFMT_R5G6B5
    // included, so a back buffer pixel takes four bytes in memory whatever its format.
    SoftSurface* back = d->backBuffer;
    FrameRect area = softFinishFrame(d);
    RECT changed = {area.left, area.top, area.right, area.bottom};
    // The window shows the frame opaque whatever the alpha bytes hold.
    hostPresentFrame(window, back->pixels, (int)back->width, (int)back->height, (int)back->width * 4, &changed);
    ++d3dHostState().presentCount;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    SoftDevice* d = soft(this);
    HRESULT hr = d3dScriptedResult(D3dCall::GetBackBuffer);
    // The null check comes before the scripted failure is returned, and from here on a failing
    // call leaves *surface null.
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (FAILED(hr))
        return hr;
    if (swapChain != 0 || backBuffer != 0 || !d->backBuffer)
        return D3DERR_INVALIDCALL;
    // The caller owns this reference. If it is still held when Reset drops the chain, the surface
    // is orphaned instead of deleted.
    d->backBuffer->AddRef();
    *surface = d->backBuffer;
    return D3D_OK;
}
