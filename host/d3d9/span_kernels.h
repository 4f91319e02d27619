// Host-internal: the vector kernels of span blending, one body for every
// vector width. span_blend.cpp instantiates them with SSE2,
// span_blend_avx2.cpp with AVX2 and span_blend_avx512.cpp with AVX-512; all of
// it has internal linkage, so the wider instructions never reach code that a
// CPU without them runs.
#pragma once

#include <cstdint>

#include "host/d3d9/span_blend.h"

// Which kernel a span takes, chosen once per span.
enum class SpanKernel {
    Replace,
    ReplaceModulated,
    Over,
    OverModulated,
    OverFaded, // modulated by an opacity alone
    Add,
    AddModulated,
    OverConstant, // opaque texels at one opacity, colour unmodulated
    ReplaceOneTexel, // every texel of a row is its src[0]
    OverOneTexel,
    AddOneTexel,
};

// The kernels that blend rows eight and sixteen pixels at a time.
SpanRowsKernel spanRowsKernelAvx2(SpanKernel kernel);
SpanRowsKernel spanRowsKernelAvx512(SpanKernel kernel);

namespace {

// T gives a vector of T::width pixels and its operations; lo and hi widen the
// low and high pixels of each 128-bit half to 16-bit lanes, pack narrows
// them back in the same order; part(n) describes the first n < T::width
// pixels, which loadPart and storePart alone touch. With pairedBytes,
// interleaveLo and interleaveHi pair the bytes of two vectors as lo and hi
// widen them, maddBytes(w, p) gives w's unsigned bytes times p's signed
// ones, summed in pairs, shuffleBytes(v, picks) picks bytes of v within each
// 128 bits, and splat128 repeats 128 bits.
template <typename T> typename T::V div255Lanes(typename T::V x)
{
    // Exact rounding of x / 255 for x up to 255 x 255: (x + 128) x 257 / 65536.
    return T::mulHigh(T::add(x, T::splat16(128)), T::splat16(257));
}

// The loads and stores of a group of T::width pixels.
template <typename T> struct WholeGroup {
    typename T::V load(const uint32_t* p) const { return T::load(p); }
    void store(uint32_t* p, typename T::V v) const { T::store(p, v); }
};

// Those of a row's last pixels, fewer than a group: the others read 0 and are
// never written.
template <typename T> struct PartGroup {
    typename T::Part part;
    typename T::V load(const uint32_t* p) const { return T::loadPart(p, part); }
    void store(uint32_t* p, typename T::V v) const { T::storePart(p, v, part); }
};

// Runs group(dst, src, under, io) over whole groups of T::width pixels of
// each row, then over the row's last pixels as one group (a scalar pixel
// costs several times a vector group), so that every pixel takes the same
// arithmetic.
template <typename T, typename Group> void overRows(const SpanRow* rows, int count, const Group& group)
{
    const WholeGroup<T> whole;
    for (const SpanRow* row = rows; row < rows + count; ++row) {
        uint32_t* dst = row->dst;
        const uint32_t* src = row->src;
        const uint32_t* under = row->under ? row->under : dst;
        const int n = row->n;
        int i = 0;
        for (; i + T::width <= n; i += T::width)
            group(dst + i, src + i, under + i, whole);
        if (i < n)
            group(dst + i, src + i, under + i, PartGroup<T>{T::part(n - i)});
    }
}

// A group of opaque texels at a constant opacity a, colour unmodulated:
// every channel blends with a, the alpha channel as a x a + d x (255 - a).
// Where the instruction set multiplies byte pairs, each channel's texel and
// target bytes, less 128 so that they read as signed, take one multiply-add
// with (a, 255 - a): s a + d (255 - a) - 128 x 255, which never saturates;
// flipping its top bit adds the 32640 back and the 128 of the rounding.
template <typename T> struct OverConstant {
    using V = typename T::V;
    V a16, ia16, colourLanes, alphaLane;
    V colourBytes, alphaByte, weights, signs8, signs16, round;
    explicit OverConstant(uint32_t alpha)
        : a16(T::splat16((uint16_t)alpha)), ia16(T::splat16((uint16_t)(255 - alpha))),
          colourLanes(T::splat64(0x0000FFFFFFFFFFFFull)), alphaLane(T::splat64((uint64_t)alpha << 48)),
          colourBytes(T::splat32(0x00FFFFFFu)), alphaByte(T::splat32(alpha << 24)),
          weights(T::splat16((uint16_t)(alpha | (255 - alpha) << 8))), signs8(T::splat32(0x80808080u)),
          signs16(T::splat16(0x8000)), round(T::splat16(257))
    {
    }
    V operator()(V s, V d) const
    {
        if constexpr (T::pairedBytes) {
            const V sb = T::bitXor(T::bitOr(T::bitAnd(s, colourBytes), alphaByte), signs8);
            const V db = T::bitXor(d, signs8);
            const V rlo = T::mulHigh(T::bitXor(T::maddBytes(weights, T::interleaveLo(sb, db)), signs16), round);
            const V rhi = T::mulHigh(T::bitXor(T::maddBytes(weights, T::interleaveHi(sb, db)), signs16), round);
            return T::pack(rlo, rhi);
        }
        V slo = T::bitOr(T::bitAnd(T::lo(s), colourLanes), alphaLane);
        V shi = T::bitOr(T::bitAnd(T::hi(s), colourLanes), alphaLane);
        V rlo = div255Lanes<T>(T::add(T::mul(slo, a16), T::mul(T::lo(d), ia16)));
        V rhi = div255Lanes<T>(T::add(T::mul(shi, a16), T::mul(T::hi(d), ia16)));
        return T::pack(rlo, rhi);
    }
};

// Over where the instruction set multiplies byte pairs: as OverConstant, each
// pixel's weights (a, 255 - a) picked from its alpha and its inverse (bytes
// 6 and 7, and 14 and 15, of each 128 bits of the two interleaved).
template <typename T> struct OverBytes {
    using V = typename T::V;
    V ones, signs8, signs16, round, alphaPairs;
    OverBytes()
        : ones(T::splat32(0xFFFFFFFFu)), signs8(T::splat32(0x80808080u)), signs16(T::splat16(0x8000)),
          round(T::splat16(257)), alphaPairs(pairs())
    {
    }
    static V pairs()
    {
        if constexpr (T::pairedBytes)
            return T::splat128(0x0706070607060706ull, 0x0F0E0F0E0F0E0F0Eull);
        return T::splat32(0);
    }
    V operator()(V s, V d) const
    {
        const V w = T::bitXor(s, ones);
        const V wlo = T::shuffleBytes(T::interleaveLo(s, w), alphaPairs);
        const V whi = T::shuffleBytes(T::interleaveHi(s, w), alphaPairs);
        const V sb = T::bitXor(s, signs8), db = T::bitXor(d, signs8);
        const V rlo = T::mulHigh(T::bitXor(T::maddBytes(wlo, T::interleaveLo(sb, db)), signs16), round);
        const V rhi = T::mulHigh(T::bitXor(T::maddBytes(whi, T::interleaveHi(sb, db)), signs16), round);
        return T::pack(rlo, rhi);
    }
};

// fade: Over, modulated by an opacity alone (the colour 255 white).
template <typename T, BlendKind kind, bool modulate, bool fade = false>
void blendGroups(const SpanRow* rows, int count, uint32_t srcOr, uint32_t mul, const BlendSetup&)
{
    using V = typename T::V;
    const V orMask = T::splat32(srcOr);
    const V m16 = T::lo(T::splat32(mul));
    const V full = T::splat16(255);
    const V opaque = T::splat32(0xFF000000u);
    const V zero = T::splat32(0);
    // Faded without a colour (a cross-fade), an opaque group blends at the
    // fade's own opacity: the modulation of its channels changes nothing.
    const OverConstant<T> faded(mul >> 24);
    const OverBytes<T> overBytes;
    overRows<T>(rows, count, [&](uint32_t* to, const uint32_t* from, const uint32_t* under, const auto& io) {
        V s = T::bitOr(io.load(from), orMask);
        if (kind != BlendKind::Replace) {
            // Whole groups of opaque texels are plain copies without
            // modulation, and blend at one opacity when only faded (looked
            // for first: screens are mostly opaque); transparent ones leave
            // what lies under them.
            V alpha = T::bitAnd(s, opaque);
            if (kind == BlendKind::Over && (!modulate || fade) && T::allEqual32(alpha, opaque)) {
                io.store(to, modulate ? faded(s, io.load(under)) : s);
                return;
            }
            if (T::allEqual32(alpha, zero)) {
                if (under != to)
                    io.store(to, io.load(under));
                return;
            }
        }
        if constexpr (T::pairedBytes && kind == BlendKind::Over && !modulate) {
            io.store(to, overBytes(s, io.load(under)));
            return;
        }
        V slo = T::lo(s), shi = T::hi(s);
        if (modulate) {
            slo = div255Lanes<T>(T::mul(slo, m16));
            shi = div255Lanes<T>(T::mul(shi, m16));
            s = T::pack(slo, shi);
        }
        if (kind == BlendKind::Replace) {
            io.store(to, s);
            return;
        }
        V alo = T::alphas(slo), ahi = T::alphas(shi);
        V d = io.load(under);
        if (kind == BlendKind::Over) {
            V rlo = div255Lanes<T>(T::add(T::mul(slo, alo), T::mul(T::lo(d), T::bitXor(alo, full))));
            V rhi = div255Lanes<T>(T::add(T::mul(shi, ahi), T::mul(T::hi(d), T::bitXor(ahi, full))));
            io.store(to, T::pack(rlo, rhi));
        } else {
            V rlo = div255Lanes<T>(T::mul(slo, alo));
            V rhi = div255Lanes<T>(T::mul(shi, ahi));
            io.store(to, T::addSaturated8(d, T::pack(rlo, rhi)));
        }
    });
}

// Opaque texels at a constant opacity, colour unmodulated.
template <typename T> void overConstantGroups(const SpanRow* rows, int count, uint32_t, uint32_t mul, const BlendSetup&)
{
    const OverConstant<T> blend(mul >> 24);
    overRows<T>(rows, count, [&](uint32_t* to, const uint32_t* from, const uint32_t* under, const auto& io) {
        io.store(to, blend(io.load(from), io.load(under)));
    });
}

// Runs group(dst, under, io) over whole groups of T::width pixels of a row,
// then over its last pixels as one group.
template <typename T, typename Group> void overTargetRow(const SpanRow& row, const Group& group)
{
    const WholeGroup<T> whole;
    uint32_t* dst = row.dst;
    const uint32_t* under = row.under ? row.under : dst;
    const int n = row.n;
    int i = 0;
    for (; i + T::width <= n; i += T::width)
        group(dst + i, under + i, whole);
    if (i < n)
        group(dst + i, under + i, PartGroup<T>{T::part(n - i)});
}

// Rows of one texel each: it is modulated once a row, and what it adds to
// each channel (its share of the sum before rounding, or, added, its rounded
// share) is worked out once, so every pixel costs a multiply of the target
// at most.
template <typename T, BlendKind kind>
void oneTexelGroups(const SpanRow* rows, int count, uint32_t srcOr, uint32_t mul, const BlendSetup&)
{
    using V = typename T::V;
    for (const SpanRow* row = rows; row < rows + count; ++row) {
        uint32_t s = row->src[0] | srcOr;
        if (mul != 0xFFFFFFFFu)
            s = modulatePixel(s, mul);
        const uint32_t a = s >> 24;
        if (kind == BlendKind::Replace || (kind == BlendKind::Over && a == 255)) {
            const V fill = T::splat32(s);
            overTargetRow<T>(*row, [&](uint32_t* to, const uint32_t*, const auto& io) { io.store(to, fill); });
            continue;
        }
        if (a == 0) {
            if (row->under && row->under != row->dst)
                overTargetRow<T>(
                    *row, [&](uint32_t* to, const uint32_t* under, const auto& io) { io.store(to, io.load(under)); });
            continue;
        }
        if (kind == BlendKind::Add) {
            uint32_t share = 0;
            for (int shift = 0; shift < 32; shift += 8)
                share |= div255(((s >> shift) & 255) * a) << shift;
            const V shares = T::splat32(share);
            overTargetRow<T>(*row, [&](uint32_t* to, const uint32_t* under, const auto& io) {
                io.store(to, T::addSaturated8(io.load(under), shares));
            });
            continue;
        }
        // Over: channel c becomes (s_c a + 128 + d_c (255 - a)) x 257 / 65536.
        uint64_t sums = 0;
        for (int shift = 0; shift < 32; shift += 8)
            sums |= (uint64_t)(((s >> shift) & 255) * a + 128) << (2 * shift);
        const V share = T::splat64(sums), ia16 = T::splat16((uint16_t)(255 - a)), round = T::splat16(257);
        overTargetRow<T>(*row, [&](uint32_t* to, const uint32_t* under, const auto& io) {
            const V d = io.load(under);
            const V rlo = T::mulHigh(T::add(T::mul(T::lo(d), ia16), share), round);
            const V rhi = T::mulHigh(T::add(T::mul(T::hi(d), ia16), share), round);
            io.store(to, T::pack(rlo, rhi));
        });
    }
}

template <typename T> SpanRowsKernel spanRowsKernelOf(SpanKernel kernel)
{
    switch (kernel) {
    case SpanKernel::Replace: return blendGroups<T, BlendKind::Replace, false>;
    case SpanKernel::ReplaceModulated: return blendGroups<T, BlendKind::Replace, true>;
    case SpanKernel::Over: return blendGroups<T, BlendKind::Over, false>;
    case SpanKernel::OverModulated: return blendGroups<T, BlendKind::Over, true>;
    case SpanKernel::OverFaded: return blendGroups<T, BlendKind::Over, true, true>;
    case SpanKernel::Add: return blendGroups<T, BlendKind::Add, false>;
    case SpanKernel::AddModulated: return blendGroups<T, BlendKind::Add, true>;
    case SpanKernel::OverConstant: return overConstantGroups<T>;
    case SpanKernel::ReplaceOneTexel: return oneTexelGroups<T, BlendKind::Replace>;
    case SpanKernel::OverOneTexel: return oneTexelGroups<T, BlendKind::Over>;
    case SpanKernel::AddOneTexel: return oneTexelGroups<T, BlendKind::Add>;
    }
    return nullptr;
}

} // namespace
