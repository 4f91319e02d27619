/*
 * Blends rows of 32-bit pixels: each texel is ORed with srcOr, multiplied by mul channel by
 * channel, then combined with the pixel beneath it. blendSetup first reduces a Direct3D factor
 * pair to a blend kind. From that kind, the instruction set and the two constants, a chooser picks
 * one row function, which then runs over a whole array of rows. Factor pairs without a kind of
 * their own, and builds without SSE2, go through the scalar loops, which work pixel by pixel
 * through blendPixel.
 */
#include "host/d3d9/span_blend.h"

#include <initializer_list>

#include "host/d3d9/d3d9.h"
#include "host/d3d9/span_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

uint32_t channel(uint32_t p, int shift) { return (p >> shift) & 255; }

// Gives the weight, 0 to 255, of one channel. The alpha channel (shift 24) takes the same factors
// as the colours, so a colour factor yields alpha there. A kind not listed weighs 0.
uint32_t factor(DWORD kind, uint32_t src, uint32_t dst, int shift)
{
    uint32_t sa = src >> 24, da = dst >> 24;
    switch (kind) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_ONE: return 255;
    case D3DBLEND_SRCCOLOR: return channel(src, shift);
    case D3DBLEND_INVSRCCOLOR: return 255 - channel(src, shift);
    case D3DBLEND_SRCALPHA: return sa;
    case D3DBLEND_INVSRCALPHA: return 255 - sa;
    case D3DBLEND_DESTALPHA: return da;
    case D3DBLEND_INVDESTALPHA: return 255 - da;
    case D3DBLEND_DESTCOLOR: return channel(dst, shift);
    case D3DBLEND_INVDESTCOLOR: return 255 - channel(dst, shift);
    }
    return 0;
}

uint32_t blendPixel(uint32_t s, uint32_t d, const BlendSetup& blend)
{
    switch (blend.kind) {
    case BlendKind::Replace: return s;
    case BlendKind::Over: {
        // The weights a and 255 - a sum to 255, so the sum stays within 255 x 255, the range
        // div255 rounds exactly, and no clamp is needed. With alpha 128, 200 over 100 gives 25600
        // + 12700 = 38300, which rounds to 150.
        uint32_t a = s >> 24, ia = 255 - a, out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= div255(channel(s, shift) * a + channel(d, shift) * ia) << shift;
        return out;
    }
    case BlendKind::Add: {
        uint32_t a = s >> 24, out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t v = channel(d, shift) + div255(channel(s, shift) * a);
            // Without the clamp a sum above 255 would carry into the next channel: 200 plus 200 at
            // alpha 128 is 200 + 100 = 300, stored as 255.
            out |= (v > 255 ? 255 : v) << shift;
        }
        return out;
    }
    case BlendKind::General: break;
    }
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Both products are summed before the one rounding. Two full factors can reach 130050,
        // beyond the range of div255, hence the true division (adding 127 rounds to nearest) and
        // the clamp from as much as 510.
        uint32_t v = (channel(s, shift) * factor(blend.srcBlend, s, d, shift)
                         + channel(d, shift) * factor(blend.destBlend, s, d, shift) + 127)
            / 255;
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

#if defined(__SSE2__)

// The four-pixel vector operations that spanRowsKernelOf is instantiated with. Pixels are widened
// to 16 bits a channel for arithmetic, two to a vector, and packed back to bytes.
struct Sse2 {
    using V = __m128i;
    static constexpr int width = 4;
    static constexpr bool pairedBytes = false; // a byte multiply-add needs SSSE3
    static V load(const uint32_t* p) { return _mm_loadu_si128((const V*)p); }
    static void store(uint32_t* p, V v) { _mm_storeu_si128((V*)p, v); }
    using Part = int;
    static Part part(int n) { return n; }
    // Loads the 1 to 3 pixels left at a row's end without reading past them; the remaining lanes
    // are zero. The first pixel is read untested, so n must not be 0.
    static V loadPart(const uint32_t* p, int n)
    {
        return _mm_setr_epi32((int)p[0], n > 1 ? (int)p[1] : 0, n > 2 ? (int)p[2] : 0, 0);
    }
    // Writes just the first n pixels, again 1 to 3, leaving memory after them untouched.
    static void storePart(uint32_t* p, V v, int n)
    {
        p[0] = (uint32_t)_mm_cvtsi128_si32(v);
        if (n > 1)
            p[1] = (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(v, 4));
        if (n > 2)
            p[2] = (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(v, 8));
    }
    static V splat32(uint32_t x) { return _mm_set1_epi32((int)x); }
    static V splat16(uint16_t x) { return _mm_set1_epi16((short)x); }
    static V splat64(uint64_t x) { return _mm_set1_epi64x((long long)x); }
    static V lo(V p) { return _mm_unpacklo_epi8(p, _mm_setzero_si128()); }
    static V hi(V p) { return _mm_unpackhi_epi8(p, _mm_setzero_si128()); }
    // Undoes lo and hi, in that order. Words are taken as signed, so one above 32767 would become
    // 0 rather than 255.
    static V pack(V a, V b) { return _mm_packus_epi16(a, b); }
    // Keeps the low 16 bits, enough for one product of two bytes (at most 65025) when read as
    // unsigned.
    static V mul(V a, V b) { return _mm_mullo_epi16(a, b); }
    static V mulHigh(V a, V b) { return _mm_mulhi_epu16(a, b); }
    static V add(V a, V b) { return _mm_add_epi16(a, b); }
    static V addSaturated8(V a, V b) { return _mm_adds_epu8(a, b); }
    static V bitAnd(V a, V b) { return _mm_and_si128(a, b); }
    static V bitOr(V a, V b) { return _mm_or_si128(a, b); }
    static V bitXor(V a, V b) { return _mm_xor_si128(a, b); }
    // Copies each widened pixel's alpha, its fourth word, over all four of its words; the low
    // shuffle serves the first pixel and the high one the second.
    static V alphas(V p16)
    {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    static bool allEqual32(V a, V b) { return _mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) == 0xFFFF; }
};

// The vector kernel for a span, or -1 when only the scalar path serves.
int spanKernel(uint32_t srcOr, uint32_t mul, const BlendSetup& blend)
{
    // A mul of all ones leaves every channel as it was, so the multiplication can be skipped.
    bool modulated = mul != 0xFFFFFFFFu;
    switch (blend.kind) {
    case BlendKind::Replace: return (int)(modulated ? SpanKernel::ReplaceModulated : SpanKernel::Replace);
    case BlendKind::Over:
        // Opaque texels drawn at full opacity simply replace the target.
        if ((srcOr >> 24) == 255 && (mul >> 24) == 255)
            return (int)(modulated ? SpanKernel::ReplaceModulated : SpanKernel::Replace);
        // Here mul changes alpha alone. If srcOr also forces the texels' alpha to 255, every
        // source alpha equals that of mul (128 for 0x80FFFFFF), so one weight serves the whole
        // span.
        if ((mul & 0x00FFFFFFu) == 0x00FFFFFFu && modulated)
            return (int)(srcOr == 0xFF000000u ? SpanKernel::OverConstant : SpanKernel::OverFaded);
        return (int)(modulated ? SpanKernel::OverModulated : SpanKernel::Over);
    case BlendKind::Add: return (int)(modulated ? SpanKernel::AddModulated : SpanKernel::Add);
    case BlendKind::General: break;
    }
    return -1;
}

#endif

} // namespace

BlendSetup blendSetup(BOOL enabled, DWORD srcBlend, DWORD destBlend)
{
    BlendSetup blend{BlendKind::General, srcBlend, destBlend};
    // ONE, ZERO gives the source unchanged, so it shares the kind of disabled blending, where the
    // factors are ignored.
    if (!enabled || (srcBlend == D3DBLEND_ONE && destBlend == D3DBLEND_ZERO))
        blend.kind = BlendKind::Replace;
    else if (srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_INVSRCALPHA)
        blend.kind = BlendKind::Over;
    else if (srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_ONE)
        blend.kind = BlendKind::Add;
    return blend;
}

bool spanIsaAvailable(SpanIsa isa)
{
    switch (isa) {
    case SpanIsa::Scalar: return true;
#if defined(__SSE2__)
    case SpanIsa::Sse2: return true;
    case SpanIsa::Avx2: return __builtin_cpu_supports("avx2");
    case SpanIsa::Avx512:
        // Both are required: 512-bit operations on bytes and words belong to BW, not to the
        // foundation set.
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
    default: return false;
#endif
    }
    return false;
}

SpanIsa bestSpanIsa()
{
    // Tried from widest to narrowest, once, on the first call; later calls reuse the answer.
    static const SpanIsa best = [] {
        for (SpanIsa isa : {SpanIsa::Avx512, SpanIsa::Avx2, SpanIsa::Sse2})
            if (spanIsaAvailable(isa))
                return isa;
        return SpanIsa::Scalar;
    }();
    return best;
}

namespace {

void blendRowsScalar(const SpanRow* rows, int count, uint32_t srcOr, uint32_t mul, const BlendSetup& blend)
{
    for (const SpanRow* row = rows; row < rows + count; ++row) {
        const uint32_t* under = row->under ? row->under : row->dst;
        for (int i = 0; i < row->n; ++i) {
            // The OR comes before the multiplication, so an alpha forced to 255 is still scaled by
            // that of mul.
            uint32_t s = row->src[i] | srcOr;
            if (mul != 0xFFFFFFFFu)
                s = modulatePixel(s, mul);
            row->dst[i] = blendPixel(s, under[i], blend);
        }
    }
}

void oneTexelRowsScalar(const SpanRow* rows, int count, uint32_t srcOr, uint32_t mul, const BlendSetup& blend)
{
    for (const SpanRow* row = rows; row < rows + count; ++row) {
        // The texel is prepared once per row, outside the loop. It is read even when n is 0, so
        // src must point to at least one texel.
        uint32_t s = row->src[0] | srcOr;
        if (mul != 0xFFFFFFFFu)
            s = modulatePixel(s, mul);
        const uint32_t* under = row->under ? row->under : row->dst;
        for (int i = 0; i < row->n; ++i)
            row->dst[i] = blendPixel(s, under[i], blend);
    }
}

#if defined(__SSE2__)
// The vector kernels of an instruction set other than the scalar one.
SpanRowsKernel vectorKernel(SpanIsa isa, SpanKernel kernel)
{
    switch (isa) {
    case SpanIsa::Avx512: return spanRowsKernelAvx512(kernel);
    case SpanIsa::Avx2: return spanRowsKernelAvx2(kernel);
    // Scalar would also land here, so callers rule it out first.
    default: return spanRowsKernelOf<Sse2>(kernel);
    }
}
#endif

} // namespace

SpanRowsKernel oneTexelRowsKernel(SpanIsa isa, const BlendSetup& blend)
{
#if defined(__SSE2__)
    // Indexed by the value of BlendKind, so the order must match Replace, Over, Add. General would
    // index past the end, hence the test below.
    const SpanKernel kernels[] = {SpanKernel::ReplaceOneTexel, SpanKernel::OverOneTexel, SpanKernel::AddOneTexel};
    if (isa != SpanIsa::Scalar && blend.kind != BlendKind::General)
        return vectorKernel(isa, kernels[(int)blend.kind]);
#else
    (void)isa;
#endif
    (void)blend;
    return oneTexelRowsScalar;
}

// The returned function must be called with the same srcOr, mul and blend: an Over blend of opaque
// texels, for one, may have been given a Replace kernel that is wrong for other values.
SpanRowsKernel spanRowsKernel(SpanIsa isa, uint32_t srcOr, uint32_t mul, const BlendSetup& blend)
{
#if defined(__SSE2__)
    int kernel = isa == SpanIsa::Scalar ? -1 : spanKernel(srcOr, mul, blend);
    if (kernel >= 0)
        return vectorKernel(isa, (SpanKernel)kernel);
#else
    (void)isa;
    (void)srcOr;
    (void)mul;
    (void)blend;
#endif
    return blendRowsScalar;
}

void blendSpanWith(SpanIsa isa, uint32_t* dst, const uint32_t* src, int n, uint32_t srcOr, uint32_t mul,
    const BlendSetup& blend, const uint32_t* under)
{
    const SpanRow row{dst, src, n, under};
    spanRowsKernel(isa, srcOr, mul, blend)(&row, 1, srcOr, mul, blend);
}

void blendSpan(uint32_t* dst, const uint32_t* src, int n, uint32_t srcOr, uint32_t mul, const BlendSetup& blend,
    const uint32_t* under)
{
    blendSpanWith(bestSpanIsa(), dst, src, n, srcOr, mul, blend, under);
}
