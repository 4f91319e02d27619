// Host-internal: the vector kernels of span blending, one body for every
// vector width. span_blend.cpp instantiates them with SSE2 and
// span_blend_avx2.cpp with AVX2; all of it has internal linkage, so the wider
// instructions never reach code that a CPU without them runs.
#pragma once

#include <cstdint>

#include "host/d3d9/span_blend.h"

// Which kernel a span takes, chosen once per span.
enum class SpanKernel {
    Replace,
    ReplaceModulated,
    Over,
    OverModulated,
    Add,
    AddModulated,
    OverConstant, // opaque texels at one opacity, colour unmodulated
};

// Blends a span eight pixels at a time.
void blendGroupsAvx2(SpanKernel kernel, uint32_t* dst, const uint32_t* src, int n, uint32_t srcOr, uint32_t mul);

namespace {

// T gives a vector of T::width pixels and its operations; lo and hi widen the
// low and high pixels of each 128-bit half to 16-bit lanes, pack narrows
// them back in the same order.
template <typename T> typename T::V div255Lanes(typename T::V x)
{
    // Exact rounding of x / 255 for x up to 255 x 255: (x + 128) x 257 / 65536.
    return T::mulHigh(T::add(x, T::splat16(128)), T::splat16(257));
}

// Runs group(dst, src) over whole groups of T::width pixels, then over the
// last pixels through padded copies (a scalar pixel costs several times a
// vector group), so that every pixel takes the same arithmetic.
template <typename T, typename Group> void overGroups(uint32_t* dst, const uint32_t* src, int n, const Group& group)
{
    int i = 0;
    for (; i + T::width <= n; i += T::width)
        group(dst + i, src + i);
    if (i == n)
        return;
    uint32_t s[T::width] = {}, d[T::width] = {};
    for (int k = 0; i + k < n; ++k) {
        s[k] = src[i + k];
        d[k] = dst[i + k];
    }
    group(d, s);
    for (int k = 0; i + k < n; ++k)
        dst[i + k] = d[k];
}

template <typename T, BlendKind kind, bool modulate>
void blendGroups(uint32_t* dst, const uint32_t* src, int n, uint32_t srcOr, uint32_t mul)
{
    using V = typename T::V;
    const V orMask = T::splat32(srcOr);
    const V m16 = T::lo(T::splat32(mul));
    const V full = T::splat16(255);
    const V opaque = T::splat32(0xFF000000u);
    const V zero = T::splat32(0);
    overGroups<T>(dst, src, n, [&](uint32_t* to, const uint32_t* from) {
        V s = T::bitOr(T::load(from), orMask);
        if (kind != BlendKind::Replace) {
            // Whole groups of transparent texels leave the target alone, and
            // without modulation opaque ones are plain copies.
            V alpha = T::bitAnd(s, opaque);
            if (T::allEqual32(alpha, zero))
                return;
            if (!modulate && kind == BlendKind::Over && T::allEqual32(alpha, opaque)) {
                T::store(to, s);
                return;
            }
        }
        V slo = T::lo(s), shi = T::hi(s);
        if (modulate) {
            slo = div255Lanes<T>(T::mul(slo, m16));
            shi = div255Lanes<T>(T::mul(shi, m16));
            s = T::pack(slo, shi);
        }
        if (kind == BlendKind::Replace) {
            T::store(to, s);
            return;
        }
        V alo = T::alphas(slo), ahi = T::alphas(shi);
        V d = T::load(to);
        if (kind == BlendKind::Over) {
            V rlo = div255Lanes<T>(T::add(T::mul(slo, alo), T::mul(T::lo(d), T::bitXor(alo, full))));
            V rhi = div255Lanes<T>(T::add(T::mul(shi, ahi), T::mul(T::hi(d), T::bitXor(ahi, full))));
            T::store(to, T::pack(rlo, rhi));
        } else {
            V rlo = div255Lanes<T>(T::mul(slo, alo));
            V rhi = div255Lanes<T>(T::mul(shi, ahi));
            T::store(to, T::addSaturated8(d, T::pack(rlo, rhi)));
        }
    });
}

// Opaque texels at a constant opacity a, colour unmodulated: every channel
// blends with a, the alpha channel as a x a + d x (255 - a).
template <typename T> void overConstantGroups(uint32_t* dst, const uint32_t* src, int n, uint32_t alpha)
{
    using V = typename T::V;
    const V a16 = T::splat16((uint16_t)alpha);
    const V ia16 = T::splat16((uint16_t)(255 - alpha));
    const V colourLanes = T::splat64(0x0000FFFFFFFFFFFFull);
    const V alphaLane = T::splat64((uint64_t)alpha << 48);
    overGroups<T>(dst, src, n, [&](uint32_t* to, const uint32_t* from) {
        V s = T::load(from), d = T::load(to);
        V slo = T::bitOr(T::bitAnd(T::lo(s), colourLanes), alphaLane);
        V shi = T::bitOr(T::bitAnd(T::hi(s), colourLanes), alphaLane);
        V rlo = div255Lanes<T>(T::add(T::mul(slo, a16), T::mul(T::lo(d), ia16)));
        V rhi = div255Lanes<T>(T::add(T::mul(shi, a16), T::mul(T::hi(d), ia16)));
        T::store(to, T::pack(rlo, rhi));
    });
}

template <typename T>
void blendGroupsWith(SpanKernel kernel, uint32_t* dst, const uint32_t* src, int n, uint32_t srcOr, uint32_t mul)
{
    switch (kernel) {
    case SpanKernel::Replace: blendGroups<T, BlendKind::Replace, false>(dst, src, n, srcOr, mul); return;
    case SpanKernel::ReplaceModulated: blendGroups<T, BlendKind::Replace, true>(dst, src, n, srcOr, mul); return;
    case SpanKernel::Over: blendGroups<T, BlendKind::Over, false>(dst, src, n, srcOr, mul); return;
    case SpanKernel::OverModulated: blendGroups<T, BlendKind::Over, true>(dst, src, n, srcOr, mul); return;
    case SpanKernel::Add: blendGroups<T, BlendKind::Add, false>(dst, src, n, srcOr, mul); return;
    case SpanKernel::AddModulated: blendGroups<T, BlendKind::Add, true>(dst, src, n, srcOr, mul); return;
    case SpanKernel::OverConstant: overConstantGroups<T>(dst, src, n, mul >> 24); return;
    }
}

} // namespace
