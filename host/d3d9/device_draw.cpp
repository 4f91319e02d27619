// DrawPrimitiveUP: the fixed-function vertex path (world x view x projection,
// near-plane clipping, viewport) feeding the rasteriser.
#include <cmath>
#include <cstring>
#include <vector>

#include "host/d3d9/device_raster.h"

namespace {


// Tells which inputs affect the result. softRasterSetup turns each unused input into a mask of
// ones.
struct ArgUse {
    bool texture;
    bool diffuse;
};

// Which inputs a stage-0 operation reads; the current colour of stage 0 is
// the diffuse colour.
ArgUse argUse(DWORD op, DWORD arg1, DWORD arg2)
{
    // Only the low four bits select the source, so modifier bits above them are ignored. Whatever
    // is not D3DTA_TEXTURE counts as diffuse.
    auto one = [](DWORD arg) {
        ArgUse u{false, false};
        ((arg & 0xF) == D3DTA_TEXTURE ? u.texture : u.diffuse) = true;
        return u;
    };
    switch (op) {
    case D3DTOP_SELECTARG1: return one(arg1);
    case D3DTOP_SELECTARG2: return one(arg2);
    // Modulate needs the inputs of both arguments: texture with current gives {true, true}.
    case D3DTOP_MODULATE: {
        ArgUse a = one(arg1), b = one(arg2);
        return {a.texture || b.texture, a.diffuse || b.diffuse};
    }
    }
    // Other operations, D3DTOP_DISABLE among them, pass the diffuse colour through.
    return {false, true};
}

// A vertex before the divide by w. The colour channels are kept as doubles from 0 to 255, lowest
// byte of the DWORD first, so clipping can interpolate them without rounding.
struct ClipVertex {
    double x, y, z, w;
    double u, v;
    double c[4];
};

// Works in clip space, before the divide by w, where position, texture coordinates and colour all
// vary linearly along an edge. A t of 0 gives a, and 1 gives b.
ClipVertex lerp(const ClipVertex& a, const ClipVertex& b, double t)
{
    ClipVertex r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    r.z = a.z + (b.z - a.z) * t;
    r.w = a.w + (b.w - a.w) * t;
    r.u = a.u + (b.u - a.u) * t;
    r.v = a.v + (b.v - a.v) * t;
    for (int i = 0; i < 4; ++i)
        r.c[i] = a.c[i] + (b.c[i] - a.c[i]) * t;
    return r;
}

uint32_t packColour(const double* c)
{
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        // Clamps to a byte and rounds to nearest: 127.5 becomes 128 and 300 becomes 255. The shift
        // puts channel i back in the byte it was fetched from.
        int v = c[i] <= 0 ? 0 : c[i] >= 255 ? 255 : (int)(c[i] + 0.5);
        out |= (uint32_t)v << (8 * i);
    }
    return out;
}

// Holds references, not copies, so it must not outlive the draw call that fills it.
struct Frame {
    const D3DVIEWPORT9& viewport;
    std::vector<RasterVertex>& triangles;
};

// Divides by w and maps -1..1 onto the viewport, with y turned over because screen y grows
// downwards. For a viewport at 0 with width 640, x / w = 0.5 gives 1.5 * 640 * 0.5 = 480. Callers
// must have made sure that w is above zero. Depth is dropped, and u and v are passed on undivided
// next to rhw.
RasterVertex toScreen(const ClipVertex& c, const D3DVIEWPORT9& vp)
{
    double rhw = 1.0 / c.w;
    RasterVertex r;
    r.x = (float)(vp.X + (c.x * rhw + 1.0) * vp.Width * 0.5);
    r.y = (float)(vp.Y + (1.0 - c.y * rhw) * vp.Height * 0.5);
    r.rhw = (float)rhw;
    r.u = (float)c.u;
    r.v = (float)c.v;
    r.colour = packColour(c.c);
    return r;
}

// Clips against the near plane (z >= 0) and keeps the pieces as a fan.
void drawClipped(const Frame& f, const ClipVertex& a, const ClipVertex& b, const ClipVertex& c)
{
    const ClipVertex* in[3] = {&a, &b, &c};
    // One plane cuts a triangle into at most four corners, so four slots are enough.
    ClipVertex out[4];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const ClipVertex& p = *in[i];
        const ClipVertex& q = *in[(i + 1) % 3];
        bool pIn = p.z >= 0, qIn = q.z >= 0;
        if (pIn)
            out[n++] = p;
        // The edge crosses the plane, so the two z values lie on different sides and the divisor
        // is not zero. With z 3 and -1, t is 3 / 4 = 0.75, which lands on z = 0.
        if (pIn != qIn)
            out[n++] = lerp(p, q, p.z / (p.z - q.z));
    }
    if (n < 3)
        return;
    RasterVertex s[4];
    for (int i = 0; i < n; ++i) {
        // The near-plane test looks at z alone and does not bound w. The whole triangle is dropped
        // if one corner has a w too small to divide by; the negated form also catches NaN.
        if (!(out[i].w > 1e-12))
            return;
        s[i] = toScreen(out[i], f.viewport);
    }
    // Four corners give the triangles 0 1 2 and 0 2 3, which keep the winding that culling looks
    // at.
    for (int i = 1; i + 1 < n; ++i) {
        f.triangles.push_back(s[0]);
        f.triangles.push_back(s[i]);
        f.triangles.push_back(s[i + 1]);
    }
}

// Computes a times b for row vectors, so a is applied first. `out` is written while a and b are
// still being read, so it must be a different matrix from both.
void multiply(D3DMATRIX& out, const D3DMATRIX& a, const D3DMATRIX& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
}

} // namespace

bool softRasterSetup(SoftDevice* d, SoftTexture* texture, RasterTarget& target, RasterTexture& rasterTexture,
    RasterState& state)
{
    SoftSurface* rt = d->renderTarget;
    if (!rt || !rt->pixels || rt->locked)
        return false;
    const D3DVIEWPORT9& vp = d->viewport;
    // The sum is taken in 64 bits so that a large X plus Width cannot wrap, then limited to the
    // target: X 100 with width 800 on a target 640 wide clips at 640.
    target = {rt->pixels, (int)rt->width, (int)rt->height, (int)vp.X, (int)vp.Y,
        (int)std::min<uint64_t>((uint64_t)vp.X + vp.Width, rt->width),
        (int)std::min<uint64_t>((uint64_t)vp.Y + vp.Height, rt->height)};
    SoftSurface* level = texture ? texture->levels[0] : nullptr;
    // A locked level is treated as no texture, so nothing reads its pixels while the application
    // may be writing them. Only level 0 is ever sampled here.
    if (level && level->locked)
        level = nullptr;
    rasterTexture = {level ? level->pixels : nullptr, level ? (int)level->width : 0, level ? (int)level->height : 0,
        level ? softSurfaceSpans(level) : nullptr, {}, false, 0};
    const DWORD* rs = d->renderStates;
    const DWORD* st = d->stageStates[0];
    ArgUse colour = argUse(st[D3DTSS_COLOROP], st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2]);
    ArgUse alpha = argUse(st[D3DTSS_ALPHAOP], st[D3DTSS_ALPHAARG1], st[D3DTSS_ALPHAARG2]);
    state.blend = blendSetup(rs[D3DRS_ALPHABLENDENABLE], rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND]);
    if (level)
        softDrawnFrom(level);
    // An input that is not read has its bits forced to one, the neutral value for a product. With
    // the default stage 0 states, colour reads both inputs and alpha reads only the texture, so
    // diffuseOr is 0xFF000000. A level known to be opaque also gets full alpha.
    state.texelOr = (colour.texture ? 0u : 0x00FFFFFFu) | (alpha.texture ? 0u : 0xFF000000u)
        | (level && softSurfaceOpaque(level) ? 0xFF000000u : 0u);
    state.diffuseOr = (colour.diffuse ? 0u : 0x00FFFFFFu) | (alpha.diffuse ? 0u : 0xFF000000u);
    const DWORD* ss = d->samplerStates;
    // Anisotropic filtering is treated as linear.
    state.minLinear = ss[D3DSAMP_MINFILTER] == D3DTEXF_LINEAR || ss[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC;
    state.magLinear = ss[D3DSAMP_MAGFILTER] == D3DTEXF_LINEAR || ss[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
    state.wrapU = ss[D3DSAMP_ADDRESSU] == D3DTADDRESS_WRAP;
    state.wrapV = ss[D3DSAMP_ADDRESSV] == D3DTADDRESS_WRAP;
    state.cullMode = rs[D3DRS_CULLMODE];
    // A viewport that lies wholly outside the target leaves an empty clip rectangle, which counts
    // as nothing to draw.
    return target.clipLeft < target.clipRight && target.clipTop < target.clipBottom;
}

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount, const void* vertexData,
    UINT vertexStride)
{
    SoftDevice* d = soft(this);
    DWORD fvf = d->fvf;
    DWORD position = fvf & 0x00E;
    // Only a position, an optional diffuse colour and at most one set of texture coordinates are
    // accepted. The limit of 1048576 primitives also keeps primitiveCount * 3 well inside a UINT.
    if (!d->inScene || !vertexData || primitiveCount == 0 || primitiveCount > (1u << 20)
        || (position != D3DFVF_XYZ && position != D3DFVF_XYZRHW)
        || (fvf & ~(DWORD)(0x00E | D3DFVF_DIFFUSE | 0xF00)) != 0 || (fvf & 0xF00) > D3DFVF_TEX1)
        return D3DERR_INVALIDCALL;
    // Fields are packed in a fixed order. A screen-space position with diffuse and one texture set
    // puts the colour at 16, the coordinates at 20 and the end at 28; the stride may be larger,
    // but not smaller.
    UINT colourOffset = position == D3DFVF_XYZ ? 12 : 16;
    UINT texOffset = colourOffset + ((fvf & D3DFVF_DIFFUSE) ? 4 : 0);
    UINT size = texOffset + ((fvf & D3DFVF_TEX1) ? 8 : 0);
    if (vertexStride < size)
        return D3DERR_INVALIDCALL;
    UINT vertexCount = primitiveType == D3DPT_TRIANGLELIST ? primitiveCount * 3
        : (primitiveType == D3DPT_TRIANGLESTRIP || primitiveType == D3DPT_TRIANGLEFAN) ? primitiveCount + 2
                                                                                       : 0;
    // Points and lines get a count of 0 above and are refused here.
    if (vertexCount == 0)
        return D3DERR_INVALIDCALL;

    RasterTarget target;
    RasterTexture texture;
    RasterState state;
    // Having nothing to draw into is not an error for the application.
    if (!softRasterSetup(d, d->textures[0], target, texture, state))
        return D3D_OK;

    D3DMATRIX worldView, all;
    multiply(worldView, d->world, d->view);
    multiply(all, worldView, d->projection);
    const BYTE* bytes = (const BYTE*)vertexData;
    auto fetch = [&](UINT i) {
        const BYTE* p = bytes + (size_t)i * vertexStride;
        float in[4] = {0, 0, 0, 1};
        // Copied byte by byte, since the stride may leave the floats unaligned. An untransformed
        // position supplies three values, and the fourth counts as 1.
        for (int k = 0; k < (position == D3DFVF_XYZ ? 3 : 4); ++k)
            memcpy(&in[k], p + 4 * k, 4);
        ClipVertex c;
        if (position == D3DFVF_XYZ) {
            double o[4];
            for (int col = 0; col < 4; ++col)
                o[col] = in[0] * all.m[0][col] + in[1] * all.m[1][col] + in[2] * all.m[2][col] + all.m[3][col];
            c.x = o[0];
            c.y = o[1];
            c.z = o[2];
            c.w = o[3];
        } else {
            // Already on screen: back to clip space so one path serves both.
            const D3DVIEWPORT9& vp = d->viewport;
            // Undoes toScreen, taking w as 1 when the given reciprocal is 0. In a viewport of
            // width 640, x 480 with reciprocal 0.5 gives w 2 and clip x (1.5 - 1) * 2 = 1, which
            // maps back to 480.
            double w = in[3] != 0 ? 1.0 / in[3] : 1.0;
            c.x = ((in[0] - vp.X) * 2.0 / vp.Width - 1.0) * w;
            c.y = (1.0 - (in[1] - vp.Y) * 2.0 / vp.Height) * w;
            c.z = in[2] * w;
            c.w = w;
        }
        // A vertex without a diffuse colour is white, so it leaves the texture unchanged when
        // multiplied.
        DWORD colour = 0xFFFFFFFF;
        if (fvf & D3DFVF_DIFFUSE)
            memcpy(&colour, p + colourOffset, 4);
        for (int k = 0; k < 4; ++k)
            c.c[k] = (double)((colour >> (8 * k)) & 255);
        float uv[2] = {0, 0};
        if (fvf & D3DFVF_TEX1)
            memcpy(uv, p + texOffset, 8);
        c.u = uv[0];
        c.v = uv[1];
        return c;
    };
    SoftSurface* level = d->textures[0] ? d->textures[0]->levels[0] : nullptr;
    // Drawing happens on the main thread only.
    static std::vector<RasterVertex> triangles;
    // clear() keeps the storage, so later draws can reuse it without allocating.
    triangles.clear();
    Frame frame{d->viewport, triangles};

    // A strip of two triangles is a quad and is recorded as four vertices, but only when no corner
    // needs clipping or has an unusable w. Otherwise it falls through to the loop, which clips
    // each triangle.
    if (primitiveType == D3DPT_TRIANGLESTRIP && primitiveCount == 2) {
        ClipVertex c[4] = {fetch(0), fetch(1), fetch(2), fetch(3)};
        if (c[0].z >= 0 && c[1].z >= 0 && c[2].z >= 0 && c[3].z >= 0 && c[0].w > 1e-12 && c[1].w > 1e-12
            && c[2].w > 1e-12 && c[3].w > 1e-12) {
            RasterVertex s[4] = {toScreen(c[0], d->viewport), toScreen(c[1], d->viewport), toScreen(c[2], d->viewport),
                toScreen(c[3], d->viewport)};
            softRecordDraw(d, d->renderTarget, level, target, texture, state, s, 4, true);
            return D3D_OK;
        }
    }
    // In a strip every second triangle has its first two vertices swapped, so that all face the
    // same way: triangle 1 is 2, 1, 3. A fan shares vertex 0.
    for (UINT i = 0; i < primitiveCount; ++i) {
        if (primitiveType == D3DPT_TRIANGLELIST)
            drawClipped(frame, fetch(3 * i), fetch(3 * i + 1), fetch(3 * i + 2));
        else if (primitiveType == D3DPT_TRIANGLEFAN)
            drawClipped(frame, fetch(0), fetch(i + 1), fetch(i + 2));
        else if (i % 2 == 0)
            drawClipped(frame, fetch(i), fetch(i + 1), fetch(i + 2));
        else
            drawClipped(frame, fetch(i + 1), fetch(i), fetch(i + 2));
    }
    // The last argument is false for a plain list with three vertices per triangle. The count is 0
    // when every triangle was clipped away.
    softRecordDraw(d, d->renderTarget, level, target, texture, state, triangles.data(), (uint32_t)triangles.size(),
        false);
    return D3D_OK;
}
