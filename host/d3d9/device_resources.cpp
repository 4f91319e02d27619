// Resources made by the device and the render target and depth bindings.
#include "host/d3d9/host_state.h"
#include "host/d3d9/soft_objects.h"

namespace {

// The upper limit is a host setting, so the same size may pass under one setting and fail under
// another. Zero is refused in either direction.
bool sizeAllowed(UINT width, UINT height)
{
    DWORD limit = d3dHostState().maxTextureSize;
    return width > 0 && height > 0 && width <= limit && height <= limit;
}

// Returns the record itself so that the caller can add fields such as levels and usage. It is
// called for failed requests too, with the values as they were asked for.
D3dCallRecord& logSized(D3dCall call, HRESULT hr, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool)
{
    D3dCallRecord& record = d3dLogCall(call, hr);
    record.width = width;
    record.height = height;
    record.format = format;
    record.pool = pool;
    return record;
}

// Unlike the swap chain's surfaces, a surface made here keeps the device alive and, in
// D3DPOOL_DEFAULT, blocks Reset until it is gone. The counts are raised only once the surface
// exists, so a failure has nothing to undo.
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

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
    D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*)
{
    SoftDevice* d = soft(this);
    HRESULT hr = d3dScriptedResult(D3dCall::CreateTexture);
    // A failure is carried along in hr instead of returning at once, so that a refused request
    // still reaches the log below.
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
    // Each side halves until it reaches 1: 8 x 2 goes through 4 x 1 and 2 x 1 to 1 x 1, four
    // levels. A size of 0, already refused above, ends the loop at once.
    for (UINT w = width, h = height; w > 1 || h > 1; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1)
        ++fullChain;
    if (SUCCEEDED(hr) && levels > fullChain)
        hr = D3DERR_INVALIDCALL;
    // A request for 0 levels means the full chain. The number built is capped at softMaxLevels,
    // while the log keeps the number asked for.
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
            // A level in D3DPOOL_DEFAULT can be locked only if the texture is dynamic; in the
            // other pools it always can.
            level->lockable = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
            // The count grows only after a level exists, so the clean-up below deletes exactly the
            // levels that were made.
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
    // The texture takes one device reference and one count for itself and all its levels, and only
    // after everything has succeeded.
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
    SoftDevice* d = soft(this);
    HRESULT hr = d3dScriptedResult(D3dCall::CreateDepthStencilSurface);
    if (SUCCEEDED(hr) && (!surface || (format != D3DFMT_D16 && format != D3DFMT_D24S8) || !sizeAllowed(width, height)))
        hr = D3DERR_INVALIDCALL;
    if (surface)
        *surface = nullptr;
    SoftSurface* s = nullptr;
    if (SUCCEEDED(hr)) {
        // Made without pixels, so colourSurface refuses it as either side of a copy.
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
    SoftDevice* d = soft(this);
    HRESULT hr = d3dScriptedResult(D3dCall::CreateOffscreenPlainSurface);
    // The size limit here is a fixed 16384 on each side, not the host's texture limit, and the
    // managed pool is refused.
    if (SUCCEEDED(hr) && (!surface || !softFormatIsColour(format) || pool == D3DPOOL_MANAGED || width == 0
        || height == 0 || width > 16384 || height > 16384))
        hr = D3DERR_INVALIDCALL;
    if (surface)
        *surface = nullptr;
    SoftSurface* s = nullptr;
    if (SUCCEEDED(hr)) {
        // Usage is 0, so SetRenderTarget will not accept this surface, nor will StretchRect as a
        // destination.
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
    SoftDevice* d = soft(this);
    HRESULT hr = d3dScriptedResult(D3dCall::SetRenderTarget);
    if (FAILED(hr))
        return hr;
    SoftSurface* s = soft(renderTarget);
    // Null is refused, so this call can replace the colour target but not unbind it. An orphaned
    // surface fails the device test.
    if (renderTargetIndex != 0 || !s || !(s->usage & D3DUSAGE_RENDERTARGET) || s->device != d)
        return D3DERR_INVALIDCALL;
    // No reference is taken, so the binding does not keep the surface alive; softForgetSurface is
    // what clears it.
    d->renderTarget = s;
    // A viewport set earlier is lost here, so the application has to set its own after changing
    // the target.
    softFullViewport(d);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9** renderTarget)
{
    SoftDevice* d = soft(this);
    if (!renderTarget)
        return D3DERR_INVALIDCALL;
    *renderTarget = nullptr;
    if (renderTargetIndex != 0 || !d->renderTarget)
        return D3DERR_NOTFOUND;
    // The reference is for the caller; the binding itself holds none.
    d->renderTarget->AddRef();
    *renderTarget = d->renderTarget;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetDepthStencilSurface(IDirect3DSurface9* newZStencil)
{
    SoftDevice* d = soft(this);
    SoftSurface* s = soft(newZStencil);
    // Null is allowed and unbinds depth, after which a Clear with a depth or stencil flag fails.
    // The size is not compared with that of the render target.
    if (s && (!(s->usage & D3DUSAGE_DEPTHSTENCIL) || s->device != d))
        return D3DERR_INVALIDCALL;
    d->depthStencil = s;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDepthStencilSurface(IDirect3DSurface9** zStencilSurface)
{
    SoftDevice* d = soft(this);
    if (!zStencilSurface)
        return D3DERR_INVALIDCALL;
    *zStencilSurface = nullptr;
    // Having no depth surface is reported as not found, with the caller's pointer already set to
    // null.
    if (!d->depthStencil)
        return D3DERR_NOTFOUND;
    d->depthStencil->AddRef();
    *zStencilSurface = d->depthStencil;
    return D3D_OK;
}
