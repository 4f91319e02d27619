// Host-internal: the per-span pixel work of the software device: texel x
// colour modulation and the blending of all four channels into a target.
#pragma once

#include <cstdint>

#include "host/win32/types.h"

enum class BlendKind {
    Replace, // blending off
    Over, // SRCALPHA, INVSRCALPHA
    Add, // SRCALPHA, ONE
    General, // any other pair of factors
};

struct BlendSetup {
    BlendKind kind;
    DWORD srcBlend;
    DWORD destBlend;
};

// Exact rounding of x / 255 for x up to 255 x 255.
inline uint32_t div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t modulatePixel(uint32_t p, uint32_t m)
{
    return div255((p >> 24) * (m >> 24)) << 24 | div255(((p >> 16) & 255) * ((m >> 16) & 255)) << 16
        | div255(((p >> 8) & 255) * ((m >> 8) & 255)) << 8 | div255((p & 255) * (m & 255));
}

BlendSetup blendSetup(BOOL enabled, DWORD srcBlend, DWORD destBlend);

// The instruction sets the span kernels can use; every one gives the same
// bytes as the scalar one.
enum class SpanIsa { Scalar, Sse2, Avx2, Avx512 };

// The best this CPU has.
SpanIsa bestSpanIsa();
// Whether this CPU runs the kernels of `isa`.
bool spanIsaAvailable(SpanIsa isa);

// n pixels of a target row and the texels blended into them, over the n
// pixels of `under` (null, as {dst, src, n} leaves it: the row itself).
// Every pixel of a row blended over another row is written, transparent
// texels or not. No member initialiser: arrays of rows are filled as used.
struct SpanRow {
    uint32_t* dst;
    const uint32_t* src;
    int n;
    const uint32_t* under;
};

// dst[i] := blend(modulate(src[i] | srcOr, mul), under[i]) for n pixels
// (under null: dst itself).
void blendSpan(uint32_t* dst, const uint32_t* src, int n, uint32_t srcOr, uint32_t mul, const BlendSetup& blend,
    const uint32_t* under = nullptr);
// The same with the kernels of one instruction set, which the CPU must have.
void blendSpanWith(SpanIsa isa, uint32_t* dst, const uint32_t* src, int n, uint32_t srcOr, uint32_t mul,
    const BlendSetup& blend, const uint32_t* under = nullptr);
// blendSpanWith over each of `count` rows in turn, its kernel for srcOr, mul
// and blend chosen once: a draw calls it for many rows with the same
// arguments, and narrow rows pay no call each.
using SpanRowsKernel = void (*)(
    const SpanRow* rows, int count, uint32_t srcOr, uint32_t mul, const BlendSetup& blend);
SpanRowsKernel spanRowsKernel(SpanIsa isa, uint32_t srcOr, uint32_t mul, const BlendSetup& blend);
// The same for rows whose texels are all src[0]: each row is blended as
// blendSpanWith would blend n copies of it, without reading more texels.
SpanRowsKernel oneTexelRowsKernel(SpanIsa isa, const BlendSetup& blend);
