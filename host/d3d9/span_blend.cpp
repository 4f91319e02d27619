#include "host/d3d9/span_blend.h"

#include "host/d3d9/d3d9.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

uint32_t channel(uint32_t p, int shift) { return (p >> shift) & 255; }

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
        uint32_t a = s >> 24, ia = 255 - a, out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= div255(channel(s, shift) * a + channel(d, shift) * ia) << shift;
        return out;
    }
    case BlendKind::Add: {
        uint32_t a = s >> 24, out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t v = channel(d, shift) + div255(channel(s, shift) * a);
            out |= (v > 255 ? 255 : v) << shift;
        }
        return out;
    }
    case BlendKind::General: break;
    }
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t v = (channel(s, shift) * factor(blend.srcBlend, s, d, shift)
                         + channel(d, shift) * factor(blend.destBlend, s, d, shift) + 127)
            / 255;
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

#if defined(__SSE2__)

inline __m128i div255x8(__m128i x)
{
    __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

inline __m128i alphaLanes(__m128i p16)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Two pixels in 16-bit lanes, each modulated by the multiplier lanes.
inline __m128i modulate8(__m128i p16, __m128i m16) { return div255x8(_mm_mullo_epi16(p16, m16)); }

template <BlendKind kind, bool modulate>
void blendSpanSse(uint32_t* dst, const uint32_t* src, int n, uint32_t srcOr, uint32_t mul)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i orMask = _mm_set1_epi32((int)srcOr);
    const __m128i m16 = _mm_unpacklo_epi8(_mm_set1_epi32((int)mul), zero);
    const __m128i full = _mm_set1_epi16(255);
    int i = 0;
    const __m128i opaque = _mm_set1_epi32((int)0xFF000000u);
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_or_si128(_mm_loadu_si128((const __m128i*)(src + i)), orMask);
        if (kind != BlendKind::Replace) {
            // Whole groups of transparent texels leave the target alone, and
            // without modulation opaque ones are plain copies.
            __m128i alpha = _mm_and_si128(s, opaque);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF)
                continue;
            if (!modulate && kind == BlendKind::Over
                && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xFFFF) {
                _mm_storeu_si128((__m128i*)(dst + i), s);
                continue;
            }
        }
        __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        if (modulate) {
            slo = modulate8(slo, m16);
            shi = modulate8(shi, m16);
            s = _mm_packus_epi16(slo, shi);
        }
        if (kind == BlendKind::Replace) {
            _mm_storeu_si128((__m128i*)(dst + i), s);
            continue;
        }
        __m128i alo = alphaLanes(slo), ahi = alphaLanes(shi);
        __m128i d = _mm_loadu_si128((const __m128i*)(dst + i));
        if (kind == BlendKind::Over) {
            __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
            __m128i rlo = div255x8(_mm_add_epi16(_mm_mullo_epi16(slo, alo), _mm_mullo_epi16(dlo, _mm_xor_si128(alo, full))));
            __m128i rhi = div255x8(_mm_add_epi16(_mm_mullo_epi16(shi, ahi), _mm_mullo_epi16(dhi, _mm_xor_si128(ahi, full))));
            _mm_storeu_si128((__m128i*)(dst + i), _mm_packus_epi16(rlo, rhi));
        } else {
            __m128i rlo = div255x8(_mm_mullo_epi16(slo, alo));
            __m128i rhi = div255x8(_mm_mullo_epi16(shi, ahi));
            _mm_storeu_si128((__m128i*)(dst + i), _mm_adds_epu8(d, _mm_packus_epi16(rlo, rhi)));
        }
    }
    BlendSetup blend{kind, 0, 0};
    for (; i < n; ++i) {
        uint32_t s = src[i] | srcOr;
        if (modulate)
            s = modulatePixel(s, mul);
        dst[i] = blendPixel(s, dst[i], blend);
    }
}

// Opaque texels at a constant opacity a, colour unmodulated: every channel
// blends with a, the alpha channel as a x a + d x (255 - a).
void overConstantSse(uint32_t* dst, const uint32_t* src, int n, uint32_t alpha)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i a16 = _mm_set1_epi16((short)alpha);
    const __m128i ia16 = _mm_set1_epi16((short)(255 - alpha));
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaLane = _mm_set_epi16((short)alpha, 0, 0, 0, (short)alpha, 0, 0, 0);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128((const __m128i*)(src + i));
        __m128i d = _mm_loadu_si128((const __m128i*)(dst + i));
        __m128i slo = _mm_or_si128(_mm_and_si128(_mm_unpacklo_epi8(s, zero), colourLanes), alphaLane);
        __m128i shi = _mm_or_si128(_mm_and_si128(_mm_unpackhi_epi8(s, zero), colourLanes), alphaLane);
        __m128i rlo = div255x8(_mm_add_epi16(_mm_mullo_epi16(slo, a16), _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia16)));
        __m128i rhi = div255x8(_mm_add_epi16(_mm_mullo_epi16(shi, a16), _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ia16)));
        _mm_storeu_si128((__m128i*)(dst + i), _mm_packus_epi16(rlo, rhi));
    }
    BlendSetup blend{BlendKind::Over, 0, 0};
    uint32_t mul = alpha << 24 | 0x00FFFFFFu;
    for (; i < n; ++i)
        dst[i] = blendPixel(modulatePixel(src[i] | 0xFF000000u, mul), dst[i], blend);
}

template <BlendKind kind>
void blendSpanKind(uint32_t* dst, const uint32_t* src, int n, uint32_t srcOr, uint32_t mul)
{
    if (mul == 0xFFFFFFFFu)
        blendSpanSse<kind, false>(dst, src, n, srcOr, mul);
    else
        blendSpanSse<kind, true>(dst, src, n, srcOr, mul);
}

#endif

} // namespace

BlendSetup blendSetup(BOOL enabled, DWORD srcBlend, DWORD destBlend)
{
    BlendSetup blend{BlendKind::General, srcBlend, destBlend};
    if (!enabled || (srcBlend == D3DBLEND_ONE && destBlend == D3DBLEND_ZERO))
        blend.kind = BlendKind::Replace;
    else if (srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_INVSRCALPHA)
        blend.kind = BlendKind::Over;
    else if (srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_ONE)
        blend.kind = BlendKind::Add;
    return blend;
}

void blendSpan(uint32_t* dst, const uint32_t* src, int n, uint32_t srcOr, uint32_t mul, const BlendSetup& blend)
{
#if defined(__SSE2__)
    // Opaque texels drawn at full opacity simply replace the target.
    BlendKind kind = blend.kind;
    if (kind == BlendKind::Over && (srcOr >> 24) == 255 && (mul >> 24) == 255)
        kind = BlendKind::Replace;
    if (kind == BlendKind::Over && srcOr == 0xFF000000u && (mul & 0x00FFFFFFu) == 0x00FFFFFFu) {
        overConstantSse(dst, src, n, mul >> 24);
        return;
    }
    switch (kind) {
    case BlendKind::Replace: blendSpanKind<BlendKind::Replace>(dst, src, n, srcOr, mul); return;
    case BlendKind::Over: blendSpanKind<BlendKind::Over>(dst, src, n, srcOr, mul); return;
    case BlendKind::Add: blendSpanKind<BlendKind::Add>(dst, src, n, srcOr, mul); return;
    case BlendKind::General: break;
    }
#endif
    for (int i = 0; i < n; ++i) {
        uint32_t s = src[i] | srcOr;
        if (mul != 0xFFFFFFFFu)
            s = modulatePixel(s, mul);
        dst[i] = blendPixel(s, dst[i], blend);
    }
}
