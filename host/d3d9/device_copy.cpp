// Clears and copies between surfaces: Clear, StretchRect, UpdateSurface,
// GetRenderTargetData.
#include "host/d3d9/host_state.h"
#include "host/d3d9/pixel_formats.h"
#include "host/d3d9/soft_objects.h"

namespace {

// Narrows `r` (null: the whole surface) to a valid rectangle of s, or fails.
bool rectOf(const SoftSurface* s, const RECT* r, RECT& out)
{
    out = r ? *r : RECT{0, 0, (LONG)s->width, (LONG)s->height};
    // The signed tests come first: left >= 0 with left < right proves right is positive before the
    // cast to UINT. An empty rectangle fails, and so does one that reaches past the edge, such as
    // right = 65 on a surface 64 wide. Nothing is clamped, and `out` is written even on failure.
    return out.left >= 0 && out.top >= 0 && out.left < out.right && out.top < out.bottom
        && (UINT)out.right <= s->width && (UINT)out.bottom <= s->height;
}

// Accepts only a surface that can be copied now: it has pixels, which depth surfaces are made
// without, it still belongs to this device, which an orphan does not, and it is not locked. Null
// is refused, so callers put this test ahead of those that read the surface.
bool colourSurface(const SoftSurface* s, const SoftDevice* d)
{
    return s && s->pixels && s->device == d && !s->locked;
}

// A read back into system memory runs at once, after whatever the frame has
// pending; the copy gives the pixels as the source's format holds them.
void copyWhole(SoftSurface* src, SoftSurface* dst)
{
    // Both sides are flushed: the source so that its pending draws are in the pixels, and the
    // destination because a recorded UpdateSurface may still have to read its old contents.
    softFlushFor(src);
    softFlushFor(dst);
    // This write does not go through the recorded draws, clears and copies, so the destination is
    // told about it separately.
    softPixelsWritten(dst, false);
    ++dst->outsideWrites;
    // One pixel count serves both sides, because GetRenderTargetData has already required equal
    // sizes and formats.
    copyPixelsAsStored(src->format, src->pixels, dst->pixels, (size_t)src->width * src->height);
}

} // namespace

// Clears are recorded, not run here. The stencil value is unnamed and has no effect; depth and
// stencil flags are only checked.
HRESULT IDirect3DDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD)
{
    SoftDevice* d = soft(this);
    if ((count > 0 && !rects) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0)
        return D3DERR_INVALIDCALL;
    // The range of z is checked for a stencil-only clear too, and both flags need a bound depth
    // surface. The format test below relies on that binding being non-null.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && (!d->depthStencil || z < 0.0f || z > 1.0f))
        return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) && d->depthStencil->format != D3DFMT_D24S8)
        return D3DERR_INVALIDCALL;
    if (!(flags & D3DCLEAR_TARGET))
        return D3D_OK; // depth is never tested, so it keeps no values
    SoftSurface* t = d->renderTarget;
    if (!t)
        return D3DERR_INVALIDCALL;
    const D3DVIEWPORT9& vp = d->viewport;
    // The clear is held to the viewport and then to the target. A viewport at X 10 with width 100
    // on a target 64 wide gives 10 to 64.
    LONG vl = (LONG)vp.X, vt = (LONG)vp.Y, vr = (LONG)(vp.X + vp.Width), vb = (LONG)(vp.Y + vp.Height);
    if (vr > (LONG)t->width)
        vr = (LONG)t->width;
    if (vb > (LONG)t->height)
        vb = (LONG)t->height;
    // With no rectangles given, the whole clipped viewport is cleared.
    if (count == 0) {
        softRecordClear(d, t, {(int)vl, (int)vt, (int)vr, (int)vb}, colour);
        return D3D_OK;
    }
    // Each rectangle is cut to the same bounds: x from 90 to 150 in a viewport ending at 100
    // becomes 90 to 100. One that falls wholly outside is skipped and the call still succeeds.
    for (DWORD i = 0; i < count; ++i) {
        LONG l = rects[i].x1 > vl ? rects[i].x1 : vl, tp = rects[i].y1 > vt ? rects[i].y1 : vt;
        LONG r = rects[i].x2 < vr ? rects[i].x2 : vr, b = rects[i].y2 < vb ? rects[i].y2 : vb;
        if (l < r && tp < b)
            softRecordClear(d, t, {(int)l, (int)tp, (int)r, (int)b}, colour);
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect,
    IDirect3DSurface9* destSurface, const RECT* destRect, D3DTEXTUREFILTERTYPE filter)
{
    SoftDevice* d = soft(this);
    HRESULT hr = d3dScriptedResult(D3dCall::StretchRect);
    if (FAILED(hr))
        return hr;
    SoftSurface* src = soft(sourceSurface);
    SoftSurface* dst = soft(destSurface);
    RECT from, to;
    // Both surfaces must be in D3DPOOL_DEFAULT, but only the destination has to be a render
    // target. Copying a surface onto itself is refused even when the rectangles do not overlap.
    if (!colourSurface(src, d) || !colourSurface(dst, d) || src == dst || !rectOf(src, sourceRect, from)
        || !rectOf(dst, destRect, to) || src->pool != D3DPOOL_DEFAULT || dst->pool != D3DPOOL_DEFAULT
        || !(dst->usage & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    // The filter is checked but not passed to softRecordCopy, so the recorded copy is the same for
    // all three accepted values.
    if (filter != D3DTEXF_NONE && filter != D3DTEXF_POINT && filter != D3DTEXF_LINEAR)
        return D3DERR_INVALIDCALL;
    // The two rectangles may differ in size. The copy is recorded in order with the frame's draws
    // and clears instead of running here.
    softRecordCopy(d, src, {(int)from.left, (int)from.top, (int)from.right, (int)from.bottom}, dst,
        {(int)to.left, (int)to.top, (int)to.right, (int)to.bottom});
    return D3D_OK;
}

HRESULT IDirect3DDevice9::UpdateSurface(IDirect3DSurface9* sourceSurface, const RECT* sourceRect,
    IDirect3DSurface9* destSurface, const POINT* destPoint)
{
    SoftDevice* d = soft(this);
    HRESULT hr = d3dScriptedResult(D3dCall::UpdateSurface);
    if (FAILED(hr))
        return hr;
    SoftSurface* src = soft(sourceSurface);
    SoftSurface* dst = soft(destSurface);
    RECT from;
    // This is the upload direction only, from system memory to the default pool, and the formats
    // must match.
    if (!colourSurface(src, d) || !colourSurface(dst, d) || src->pool != D3DPOOL_SYSTEMMEM
        || dst->pool != D3DPOOL_DEFAULT || src->format != dst->format || !rectOf(src, sourceRect, from))
        return D3DERR_INVALIDCALL;
    // Without a destination point the pixels keep their source position: a source rectangle
    // starting at 16, 16 lands at 16, 16, not at the origin.
    LONG dx = destPoint ? destPoint->x : from.left, dy = destPoint ? destPoint->y : from.top;
    // The sums are widened to 64 bits so that a huge dx cannot wrap round and pass: 2147483647 +
    // 16 stays larger than any width allowed here.
    if (dx < 0 || dy < 0 || (int64_t)dx + (from.right - from.left) > (int64_t)dst->width
        || (int64_t)dy + (from.bottom - from.top) > (int64_t)dst->height)
        return D3DERR_INVALIDCALL;
    // Recorded like StretchRect: the source's next lock runs it first.
    softRecordCopy(d, src, {(int)from.left, (int)from.top, (int)from.right, (int)from.bottom}, dst,
        {(int)dx, (int)dy, (int)(dx + from.right - from.left), (int)(dy + from.bottom - from.top)});
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface)
{
    SoftDevice* d = soft(this);
    HRESULT hr = d3dScriptedResult(D3dCall::GetRenderTargetData);
    if (FAILED(hr))
        return hr;
    SoftSurface* src = soft(renderTarget);
    SoftSurface* dst = soft(destSurface);
    // There is no scaling, conversion or partial copy in this call, so size and format must be
    // equal. copyWhole depends on these checks.
    if (!colourSurface(src, d) || !colourSurface(dst, d) || !(src->usage & D3DUSAGE_RENDERTARGET)
        || dst->pool != D3DPOOL_SYSTEMMEM || src->width != dst->width || src->height != dst->height
        || src->format != dst->format)
        return D3DERR_INVALIDCALL;
    // Unlike StretchRect and UpdateSurface, this copy is finished when the call returns.
    copyWhole(src, dst);
    return D3D_OK;
}
