// The software device: swap chain, resources, states, scenes, loss and Reset.
#include <cstring>

#include "host/backend/present.h"
#include "host/d3d9/host_state.h"
#include "host/d3d9/soft_objects.h"

namespace {

SoftDevice* self(IDirect3DDevice9* d) { return static_cast<SoftDevice*>(d); }

// The device's own surfaces hold no device reference; one that the
// application still holds when the device lets go of it is orphaned.
void dropOwnSurface(SoftSurface*& s)
{
    if (!s)
        return;
    if (--s->refs == 0)
        softDeleteSurface(s);
    else
        s->device = nullptr;
    s = nullptr;
}

void dropSwapChain(SoftDevice* d)
{
    if (d->renderTarget == d->backBuffer)
        d->renderTarget = nullptr;
    if (d->depthStencil == d->autoDepth)
        d->depthStencil = nullptr;
    dropOwnSurface(d->backBuffer);
    dropOwnSurface(d->autoDepth);
}

void fullViewport(SoftDevice* d)
{
    d->viewport = {0, 0, d->renderTarget ? d->renderTarget->width : 0, d->renderTarget ? d->renderTarget->height : 0,
        0.0f, 1.0f};
}

void identity(D3DMATRIX& m)
{
    m = D3DMATRIX{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
}

bool sizeAllowed(UINT width, UINT height)
{
    DWORD limit = d3dHostState().maxTextureSize;
    return width > 0 && height > 0 && width <= limit && height <= limit;
}

D3dCallRecord& logSized(D3dCall call, HRESULT hr, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool)
{
    D3dCallRecord& record = d3dLogCall(call, hr);
    record.width = width;
    record.height = height;
    record.format = format;
    record.pool = pool;
    return record;
}

SoftSurface* newStandalone(SoftDevice* d, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage,
    bool withPixels)
{
    SoftSurface* s = softNewSurface(d, width, height, format, pool, usage, withPixels);
    if (!s)
        return nullptr;
    s->holdsDevice = true;
    d->AddRef();
    if (pool == D3DPOOL_DEFAULT)
        ++d->defaultPoolResources;
    ++d3dHostState().liveObjects;
    return s;
}

} // namespace

void softForgetSurface(SoftDevice* d, SoftSurface* s)
{
    if (d->renderTarget == s)
        d->renderTarget = nullptr;
    if (d->depthStencil == s)
        d->depthStencil = nullptr;
}

void softForgetTexture(SoftDevice* d, SoftTexture* t)
{
    for (SoftTexture*& bound : d->textures)
        if (bound == t)
            bound = nullptr;
}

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
    d->fvf = 0;
}

HRESULT softBuildSwapChain(SoftDevice* d, D3DPRESENT_PARAMETERS* pp)
{
    if (!pp || pp->BackBufferCount > 1 || !pp->Windowed)
        return D3DERR_INVALIDCALL;
    const D3DDISPLAYMODE& desktop = d3dHostState().desktop;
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
        depth = softNewSurface(d, p.BackBufferWidth, p.BackBufferHeight, p.AutoDepthStencilFormat, D3DPOOL_DEFAULT,
            D3DUSAGE_DEPTHSTENCIL, false);
        if (!depth) {
            softDeleteSurface(back);
            return D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    dropSwapChain(d);
    *pp = p;
    d->params = p;
    d->backBuffer = back;
    d->autoDepth = depth;
    d->renderTarget = back;
    d->depthStencil = depth;
    d->inScene = false;
    fullViewport(d);
    softSetDefaultStates(d);
    return D3D_OK;
}

ULONG IDirect3DDevice9::AddRef() { return ++self(this)->refs; }

ULONG IDirect3DDevice9::Release()
{
    SoftDevice* d = self(this);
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

HRESULT IDirect3DDevice9::TestCooperativeLevel()
{
    SoftDevice* d = self(this);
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
    return self(this)->direct3d->GetDeviceCaps(0, self(this)->deviceType, caps);
}

HRESULT IDirect3DDevice9::GetDirect3D(IDirect3D9** direct3d)
{
    if (!direct3d)
        return D3DERR_INVALIDCALL;
    self(this)->direct3d->AddRef();
    *direct3d = self(this)->direct3d;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* presentParams)
{
    SoftDevice* d = self(this);
    HRESULT hr = d3dScriptedResult(D3dCall::Reset);
    if (SUCCEEDED(hr) && d->loss == DeviceLossState::Lost)
        hr = D3DERR_DEVICELOST;
    if (SUCCEEDED(hr) && d->defaultPoolResources > 0)
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr))
        hr = softBuildSwapChain(d, presentParams);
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
    SoftDevice* d = self(this);
    HRESULT hr = d3dScriptedResult(D3dCall::Present);
    if (SUCCEEDED(hr) && d->loss != DeviceLossState::Working)
        hr = D3DERR_DEVICELOST;
    if (SUCCEEDED(hr) && d->inScene)
        hr = D3DERR_INVALIDCALL;
    if (FAILED(hr))
        return hr;
    HWND window = destWindowOverride ? destWindowOverride : d->params.hDeviceWindow ? d->params.hDeviceWindow
                                                                                     : d->focusWindow;
    SoftSurface* back = d->backBuffer;
    if (back->format != D3DFMT_A8R8G8B8) {
        // Formats without alpha show opaque.
        size_t count = (size_t)back->width * back->height;
        for (size_t i = 0; i < count; ++i)
            back->pixels[i] |= 0xFF000000u;
    }
    hostPresentFrame(window, back->pixels, (int)back->width, (int)back->height, (int)back->width * 4);
    ++d3dHostState().presentCount;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    SoftDevice* d = self(this);
    HRESULT hr = d3dScriptedResult(D3dCall::GetBackBuffer);
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (FAILED(hr))
        return hr;
    if (swapChain != 0 || backBuffer != 0 || !d->backBuffer)
        return D3DERR_INVALIDCALL;
    d->backBuffer->AddRef();
    *surface = d->backBuffer;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
    D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*)
{
    SoftDevice* d = self(this);
    HRESULT hr = d3dScriptedResult(D3dCall::CreateTexture);
    if (SUCCEEDED(hr) && (!texture || (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8)))
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr) && !sizeAllowed(width, height))
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr) && (usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT)
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr) && pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM
        && pool != D3DPOOL_SCRATCH)
        hr = D3DERR_INVALIDCALL;
    // The full chain counts down to 1 x 1.
    UINT fullChain = 1;
    for (UINT w = width, h = height; w > 1 || h > 1; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1)
        ++fullChain;
    if (SUCCEEDED(hr) && levels > fullChain)
        hr = D3DERR_INVALIDCALL;
    UINT count = levels == 0 ? fullChain : levels;
    if (count > softMaxLevels)
        count = softMaxLevels;
    if (texture)
        *texture = nullptr;
    SoftTexture* t = nullptr;
    if (SUCCEEDED(hr)) {
        t = new SoftTexture;
        t->device = d;
        t->pool = pool;
        t->usage = usage;
        t->format = format;
        UINT w = width, h = height;
        for (UINT i = 0; i < count; ++i) {
            SoftSurface* level = softNewSurface(d, w, h, format, pool, usage, true);
            if (!level) {
                hr = E_OUTOFMEMORY;
                break;
            }
            level->container = t;
            level->lockable = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
            t->levels[t->levelCount++] = level;
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
        if (FAILED(hr)) {
            for (UINT i = 0; i < t->levelCount; ++i)
                softDeleteSurface(t->levels[i]);
            delete t;
            t = nullptr;
        }
    }
    D3dCallRecord& record = logSized(D3dCall::CreateTexture, hr, width, height, format, pool);
    record.levels = levels;
    record.usage = usage;
    if (FAILED(hr))
        return hr;
    d->AddRef();
    if (pool == D3DPOOL_DEFAULT)
        ++d->defaultPoolResources;
    ++d3dHostState().liveObjects;
    *texture = t;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE,
    DWORD, BOOL, IDirect3DSurface9** surface, HANDLE*)
{
    SoftDevice* d = self(this);
    HRESULT hr = d3dScriptedResult(D3dCall::CreateDepthStencilSurface);
    if (SUCCEEDED(hr) && (!surface || (format != D3DFMT_D16 && format != D3DFMT_D24S8) || !sizeAllowed(width, height)))
        hr = D3DERR_INVALIDCALL;
    if (surface)
        *surface = nullptr;
    SoftSurface* s = nullptr;
    if (SUCCEEDED(hr)) {
        s = newStandalone(d, width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL, false);
        if (!s)
            hr = D3DERR_OUTOFVIDEOMEMORY;
    }
    logSized(D3dCall::CreateDepthStencilSurface, hr, width, height, format, D3DPOOL_DEFAULT).usage
        = D3DUSAGE_DEPTHSTENCIL;
    if (FAILED(hr))
        return hr;
    *surface = s;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
    IDirect3DSurface9** surface, HANDLE*)
{
    SoftDevice* d = self(this);
    HRESULT hr = d3dScriptedResult(D3dCall::CreateOffscreenPlainSurface);
    if (SUCCEEDED(hr) && (!surface || !softFormatIsColour(format) || pool == D3DPOOL_MANAGED || width == 0
        || height == 0 || width > 16384 || height > 16384))
        hr = D3DERR_INVALIDCALL;
    if (surface)
        *surface = nullptr;
    SoftSurface* s = nullptr;
    if (SUCCEEDED(hr)) {
        s = newStandalone(d, width, height, format, pool, 0, true);
        if (!s)
            hr = E_OUTOFMEMORY;
    }
    logSized(D3dCall::CreateOffscreenPlainSurface, hr, width, height, format, pool);
    if (FAILED(hr))
        return hr;
    *surface = s;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9* renderTarget)
{
    SoftDevice* d = self(this);
    HRESULT hr = d3dScriptedResult(D3dCall::SetRenderTarget);
    if (FAILED(hr))
        return hr;
    SoftSurface* s = soft(renderTarget);
    if (renderTargetIndex != 0 || !s || !(s->usage & D3DUSAGE_RENDERTARGET) || s->device != d)
        return D3DERR_INVALIDCALL;
    d->renderTarget = s;
    fullViewport(d);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9** renderTarget)
{
    SoftDevice* d = self(this);
    if (!renderTarget)
        return D3DERR_INVALIDCALL;
    *renderTarget = nullptr;
    if (renderTargetIndex != 0 || !d->renderTarget)
        return D3DERR_NOTFOUND;
    d->renderTarget->AddRef();
    *renderTarget = d->renderTarget;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetDepthStencilSurface(IDirect3DSurface9* newZStencil)
{
    SoftDevice* d = self(this);
    SoftSurface* s = soft(newZStencil);
    if (s && (!(s->usage & D3DUSAGE_DEPTHSTENCIL) || s->device != d))
        return D3DERR_INVALIDCALL;
    d->depthStencil = s;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDepthStencilSurface(IDirect3DSurface9** zStencilSurface)
{
    SoftDevice* d = self(this);
    if (!zStencilSurface)
        return D3DERR_INVALIDCALL;
    *zStencilSurface = nullptr;
    if (!d->depthStencil)
        return D3DERR_NOTFOUND;
    d->depthStencil->AddRef();
    *zStencilSurface = d->depthStencil;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene()
{
    SoftDevice* d = self(this);
    HRESULT hr = d3dScriptedResult(D3dCall::BeginScene);
    if (FAILED(hr))
        return hr;
    if (d->inScene)
        return D3DERR_INVALIDCALL;
    d->inScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene()
{
    SoftDevice* d = self(this);
    if (!d->inScene)
        return D3DERR_INVALIDCALL;
    d->inScene = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    SoftDevice* d = self(this);
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD: d->world = *matrix; return D3D_OK;
    case D3DTS_VIEW: d->view = *matrix; return D3D_OK;
    case D3DTS_PROJECTION: d->projection = *matrix; return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    SoftDevice* d = self(this);
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD: *matrix = d->world; return D3D_OK;
    case D3DTS_VIEW: *matrix = d->view; return D3D_OK;
    case D3DTS_PROJECTION: *matrix = d->projection; return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport)
{
    SoftDevice* d = self(this);
    if (!viewport || !d->renderTarget || viewport->Width == 0 || viewport->Height == 0
        || (uint64_t)viewport->X + viewport->Width > d->renderTarget->width
        || (uint64_t)viewport->Y + viewport->Height > d->renderTarget->height)
        return D3DERR_INVALIDCALL;
    d->viewport = *viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = self(this)->viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if ((DWORD)state >= softRenderStateCount)
        return D3DERR_INVALIDCALL;
    self(this)->renderStates[state] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if ((DWORD)state >= softRenderStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = self(this)->renderStates[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture)
{
    SoftDevice* d = self(this);
    if (stage >= softMaxStages || (texture && soft(texture)->device != d))
        return D3DERR_INVALIDCALL;
    d->textures[stage] = soft(texture);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTexture(DWORD stage, IDirect3DTexture9** texture)
{
    SoftDevice* d = self(this);
    if (stage >= softMaxStages || !texture)
        return D3DERR_INVALIDCALL;
    *texture = d->textures[stage];
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= softMaxStages || (DWORD)type >= softStageStateCount)
        return D3DERR_INVALIDCALL;
    self(this)->stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= softMaxStages || (DWORD)type >= softStageStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = self(this)->stageStates[stage][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler != 0 || (DWORD)type >= softSamplerStateCount)
        return D3DERR_INVALIDCALL;
    self(this)->samplerStates[type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (sampler != 0 || (DWORD)type >= softSamplerStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = self(this)->samplerStates[type];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf)
{
    self(this)->fvf = fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetFVF(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = self(this)->fvf;
    return D3D_OK;
}
