// Host-internal: the triangle rasteriser of the software device, with the
// rules of Direct3D 9: pixel (x, y) is sampled at its integer coordinates,
// texel i of n covers u = i/n..(i+1)/n, top-left fill rule.
#pragma once

#include <cstdint>

#include "host/d3d9/span_blend.h"

// Screen-space vertex after the viewport transform; rhw = 1 / w (1 for
// screen-space drawing), u and v not yet divided by w.
struct RasterVertex {
    float x;
    float y;
    float rhw;
    float u;
    float v;
    uint32_t colour;
};

struct RasterTarget {
    uint32_t* pixels; // rows of `width` pixels
    int width;
    int height;
    int clipLeft; // drawing is limited to clipLeft..clipRight-1 by clipTop..clipBottom-1
    int clipTop;
    int clipRight;
    int clipBottom;
    // A rectangle that blends reads the pixel under (x, y) from
    // under[(y + underY) * underPitch + x + underX] (a pitch of 0: one row for
    // every y) and writes every pixel it reaches; null: from the target.
    const uint32_t* under = nullptr;
    int underPitch = 0;
    int underX = 0;
    int underY = 0;
};

// Per texture row: texels [visibleFirst, visibleEnd) hold every alpha that is
// not 0, and [opaqueFirst, opaqueEnd) is the longest run of alpha 255.
struct TexelSpan {
    int visibleFirst;
    int visibleEnd;
    int opaqueFirst;
    int opaqueEnd;
};

// A packed copy of a texture's texels [left, left + width) x [top, top +
// height), rows `pitch` texels apart: a draw that reads only texels inside it
// reads fewer cache lines and pages than from the texture's own long rows.
struct PackedTexels {
    const uint32_t* pixels; // null: no copy
    int left;
    int top;
    int width;
    int height;
    int pitch;
};

struct RasterTexture {
    const uint32_t* pixels; // null: every texel reads opaque white
    int width;
    int height;
    const TexelSpan* spans; // null when unknown
    PackedTexels packed; // its pixels null when there is none
    bool uniform; // every texel is uniformTexel
    uint32_t uniformTexel;
};

struct RasterState {
    BlendSetup blend;
    uint32_t texelOr; // channels taken from the diffuse colour alone, or missing in the format, read 255
    uint32_t diffuseOr; // channels taken from the texture alone read a diffuse 255
    bool minLinear;
    bool magLinear;
    bool wrapU;
    bool wrapV;
    DWORD cullMode; // D3DCULL_*
    // Pixels known to read only opaque texels: [opaqueLeft, opaqueRight) x
    // [opaqueTop, opaqueBottom), empty when none are known.
    int opaqueLeft = 0, opaqueTop = 0, opaqueRight = 0, opaqueBottom = 0;
    // Pixels known to read only texels of the value uniformTexel (a picture
    // cleared to one colour, mixed with others at its edges), likewise.
    int uniformLeft = 0, uniformTop = 0, uniformRight = 0, uniformBottom = 0;
    uint32_t uniformTexel = 0;
};

void rasterTriangle(const RasterTarget& target, const RasterTexture& texture, const RasterState& state,
    const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
// Two triangles of a strip (0, 1, 2) and (2, 1, 3); an axis-aligned
// rectangle takes a span-copy path with the same coverage.
void rasterQuad(const RasterTarget& target, const RasterTexture& texture, const RasterState& state,
    const RasterVertex* v);

// What rasterQuad does with an axis-aligned rectangle: it writes the pixels
// [left, right) x [top, bottom), here those `inset` pixels inside its edges,
// and for them reads, with a weight that may not be 0, only texels of
// [texelLeft, texelRight) x [texelTop, texelBottom) (none without a
// texture). false when the quad is no such rectangle or writes none of them.
struct RectangleReach {
    int left, top, right, bottom;
    int texelLeft, texelTop, texelRight, texelBottom;
};
bool rasterRectangleReach(const RasterTarget& target, const RasterTexture& texture, const RasterState& state,
    const RasterVertex* v, int inset, RectangleReach& out);
// Whether rasterQuad gives every pixel (x, y) it writes exactly the texel
// (x + dx, y + dy), unmodulated and inside the texture: a copy (the texels
// as they are, which texelOr and the blend must leave so).
bool rasterRectangleCopies(const RasterTarget& target, const RasterTexture& texture, const RasterState& state,
    const RasterVertex* v, int& dx, int& dy);
