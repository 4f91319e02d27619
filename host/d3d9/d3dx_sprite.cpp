// The D3DX sprite object: textured rectangles in screen pixels.
#include "host/d3d9/device_raster.h"
#include "host/d3d9/host_state.h"

// The scripted result is asked for before the arguments are checked, and the outcome is logged
// before any return, so failed attempts show in the log too. A new sprite takes a reference on its
// device and counts as a live object; the last Release undoes both.
HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite)
{
    HRESULT hr = d3dScriptedResult(D3dCall::CreateSprite);
    if (SUCCEEDED(hr) && (!device || !sprite))
        hr = D3DERR_INVALIDCALL;
    d3dLogCall(D3dCall::CreateSprite, hr);
    // Cleared before the failure return, so a caller never keeps an old pointer after a failed
    // call.
    if (sprite)
        *sprite = nullptr;
    if (FAILED(hr))
        return hr;
    SoftSprite* created = new SoftSprite;
    created->device = soft(device);
    D3DXMatrixIdentity(&created->transform);
    device->AddRef();
    ++d3dHostState().liveObjects;
    *sprite = created;
    return D3D_OK;
}

ULONG ID3DXSprite::AddRef() { return ++soft(this)->refs; }

ULONG ID3DXSprite::Release()
{
    SoftSprite* s = soft(this);
    ULONG left = --s->refs;
    if (left == 0) {
        // The device pointer is saved first because s is gone after the delete. The sprite's
        // reference is dropped last, as it may be the one keeping the device alive.
        SoftDevice* device = s->device;
        --d3dHostState().liveObjects;
        delete s;
        device->Release();
    }
    return left;
}

HRESULT ID3DXSprite::GetDevice(IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    // The caller receives its own reference and has to release it.
    soft(this)->device->AddRef();
    *device = soft(this)->device;
    return D3D_OK;
}

// Only records the flags for DrawTransform; no device state changes here. A second Begin without
// End fails and leaves the first one's flags in force.
HRESULT ID3DXSprite::Begin(DWORD flags)
{
    SoftSprite* s = soft(this);
    if (s->begun)
        return D3DERR_INVALIDCALL;
    s->begun = true;
    s->flags = flags;
    return D3D_OK;
}

HRESULT ID3DXSprite::SetTransform(const D3DXMATRIX* transform)
{
    if (!transform)
        return D3DERR_INVALIDCALL;
    // Begin and End do not touch this matrix, so it stays until the next SetTransform. Draw
    // applies it; a direct DrawTransform ignores it.
    soft(this)->transform = *transform;
    return D3D_OK;
}

HRESULT ID3DXSprite::GetTransform(D3DXMATRIX* transform)
{
    if (!transform)
        return D3DERR_INVALIDCALL;
    *transform = soft(this)->transform;
    return D3D_OK;
}

HRESULT ID3DXSprite::Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* centre,
    const D3DXVECTOR3* position, D3DCOLOR colour)
{
    D3DXVECTOR3 offset(0, 0, 0);
    if (position)
        offset = *position;
    if (centre)
        offset = D3DXVECTOR3(offset.x - centre->x, offset.y - centre->y, offset.z - centre->z);
    D3DXMATRIX place, placed;
    D3DXMatrixTranslation(&place, offset.x, offset.y, offset.z);
    // The placement applies first, so the sprite's transform also scales or turns the position.
    // With position x = 10, centre x = 4 and a scale of 2, the left edge lands at (10 - 4) * 2 =
    // 12, before the half-pixel shift.
    D3DXMatrixMultiply(&placed, &place, &soft(this)->transform);
    return DrawTransform(texture, sourceRect, &placed, colour);
}

HRESULT ID3DXSprite::DrawTransform(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXMATRIX* transform,
    D3DCOLOR colour)
{
    SoftSprite* s = soft(this);
    SoftDevice* d = s->device;
    // The texture must come from the sprite's own device and a scene must be open, but Begin is
    // not required. Draw relies on these checks too.
    if (!texture || !transform || soft(texture)->device != d || !d->inScene)
        return D3DERR_INVALIDCALL;
    SoftSurface* level = soft(texture)->levels[0];
    RECT r = sourceRect ? *sourceRect : RECT{0, 0, (LONG)level->width, (LONG)level->height};
    // An empty rectangle puts its corners on one line whatever the
    // transform: it covers no pixel (the pieces of an effect before they
    // start are many).
    if (r.right == r.left || r.bottom == r.top)
        return D3D_OK;
    RasterTarget target;
    RasterTexture tex;
    RasterState state;
    // When the setup reports that there is nothing to draw with, the call still succeeds and
    // records nothing.
    if (!softRasterSetup(d, soft(texture), target, tex, state))
        return D3D_OK;
    // Sprites are never culled; Begin(D3DXSPRITE_ALPHABLEND) chooses normal blending.
    state.cullMode = D3DCULL_NONE;
    // The override lives in the local state, so it holds for this rectangle alone. The begun test
    // matters because End leaves the old flags stored.
    if (s->begun && (s->flags & D3DXSPRITE_ALPHABLEND))
        state.blend = blendSetup(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    // The application's rectangle may span more than a LONG holds.
    float w = (float)((int64_t)r.right - r.left), h = (float)((int64_t)r.bottom - r.top);
    // Texture coordinates are fractions of level 0: a left edge of 16 in a texture 64 wide gives
    // 0.25.
    float uL = (float)r.left / level->width, uR = (float)r.right / level->width;
    float vT = (float)r.top / level->height, vB = (float)r.bottom / level->height;
    const float corners[4][4] = {{0, 0, uL, vT}, {w, 0, uR, vT}, {0, h, uL, vB}, {w, h, uR, vB}};
    const D3DXMATRIX& m = *transform;
    RasterVertex v[4];
    for (int i = 0; i < 4; ++i) {
        // For an untransformed rectangle covering a texture 64 wide, the edges land at -0.5 and
        // 63.5, so pixel 0 samples u = 0.5 / 64, the middle of the first texel.
        float x = corners[i][0], y = corners[i][1];
        // Pixel centres are at whole coordinates: the half-pixel shift puts
        // texel centres on them.
        v[i].x = x * m._11 + y * m._21 + m._41 - 0.5f;
        v[i].y = x * m._12 + y * m._22 + m._42 - 0.5f;
        // A constant rhw means no perspective; the matrix's fourth column is never read.
        v[i].rhw = 1.0f;
        v[i].u = corners[i][2];
        v[i].v = corners[i][3];
        v[i].colour = colour;
    }
    softRecordDraw(d, d->renderTarget, level, target, tex, state, v, 4, true);
    return D3D_OK;
}

// DrawTransform passes each rectangle on at once, so the sprite has no batch of its own to send.
HRESULT ID3DXSprite::Flush() { return D3D_OK; }

HRESULT ID3DXSprite::End()
{
    SoftSprite* s = soft(this);
    if (!s->begun)
        return D3DERR_INVALIDCALL;
    s->begun = false;
    return D3D_OK;
}

HRESULT ID3DXSprite::OnLostDevice() { return D3D_OK; }

HRESULT ID3DXSprite::OnResetDevice() { return D3D_OK; }
