// Scenes, transforms, the viewport and the render, stage and sampler states.
#include "host/d3d9/host_state.h"
#include "host/d3d9/pixel_pages.h"
#include "host/d3d9/soft_objects.h"

// Keeps the state a caller sets on a device between draws: a setter stores its value in the
// SoftDevice behind the interface, and the matching getter hands the stored value back. A refused
// call leaves what was stored as it was. BeginScene and EndScene share one flag and must
// alternate, so scenes do not nest. A scripted failure of BeginScene returns before the flag is
// set, so with no scene open the EndScene that follows is refused too.
HRESULT IDirect3DDevice9::BeginScene()
{
    SoftDevice* d = soft(this);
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
    SoftDevice* d = soft(this);
    if (!d->inScene)
        return D3DERR_INVALIDCALL;
    d->inScene = false;
    // A frame's worth of pictures made since moves onto huge pages a little
    // at a time: each move copies its pixels once.
    pixelPagesPromote(2);
    return D3D_OK;
}

// Three slots are kept, one each for world, view and projection; any other state is refused rather
// than ignored. The matrix is copied, so the caller may change its own afterwards.
HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    SoftDevice* d = soft(this);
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
    SoftDevice* d = soft(this);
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
    SoftDevice* d = soft(this);
    // The rectangle must be non-empty and lie wholly on the current render target, so a target has
    // to be set first. The sums are made in 64 bits because 32 would wrap: X = 0xFFFFFFFF with
    // Width = 2 would give 1 and pass, where here it gives 4294967297 and is refused.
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
    *viewport = soft(this)->viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // The state is the array index, so the bound keeps the write inside renderStates. The cast to
    // unsigned lets one comparison refuse negative values as well.
    if ((DWORD)state >= softRenderStateCount)
        return D3DERR_INVALIDCALL;
    soft(this)->renderStates[state] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if ((DWORD)state >= softRenderStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = soft(this)->renderStates[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture)
{
    SoftDevice* d = soft(this);
    // A null texture is accepted and empties the stage; the device check is skipped for it, as
    // there is no object to look at. A texture made by another device is refused.
    if (stage >= softMaxStages || (texture && soft(texture)->device != d))
        return D3DERR_INVALIDCALL;
    d->textures[stage] = soft(texture);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTexture(DWORD stage, IDirect3DTexture9** texture)
{
    SoftDevice* d = soft(this);
    if (stage >= softMaxStages || !texture)
        return D3DERR_INVALIDCALL;
    *texture = d->textures[stage];
    // The caller gets a reference of its own and has to release it. An empty stage gives null with
    // D3D_OK, not an error.
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= softMaxStages || (DWORD)type >= softStageStateCount)
        return D3DERR_INVALIDCALL;
    soft(this)->stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= softMaxStages || (DWORD)type >= softStageStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = soft(this)->stageStates[stage][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    // There is one sampler, so samplerStates is indexed by type alone, unlike stageStates, which
    // has a row for each stage. Any other sampler number has to be refused here, or it would
    // change the states of sampler 0.
    if (sampler != 0 || (DWORD)type >= softSamplerStateCount)
        return D3DERR_INVALIDCALL;
    soft(this)->samplerStates[type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (sampler != 0 || (DWORD)type >= softSamplerStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = soft(this)->samplerStates[type];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf)
{
    soft(this)->fvf = fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetFVF(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = soft(this)->fvf;
    return D3D_OK;
}
