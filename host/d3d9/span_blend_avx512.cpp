// The span kernels sixteen pixels at a time, for CPUs with AVX-512 BW (chosen
// at run time), in the manner of span_blend_avx2.cpp: only this file is
// compiled for it, and nothing in it has outside linkage but the lookup.
#include "host/d3d9/span_blend.h"

#if defined(__x86_64__) || defined(__i386__)

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
#include <immintrin.h>

#include "host/d3d9/span_kernels.h"

namespace {

// Supplies the 512-bit operations that the shared kernel templates are instantiated with, and
// looks up the finished row kernels. Pixels are loaded, widened by lo and hi to 16-bit lanes or
// paired as bytes, multiplied and rounded there, then packed and stored. Unpacking, packing and
// byte shuffles all stay within each 128-bit quarter, so pack restores the pixel order.
struct Avx512 {
    using V = __m512i;
    static constexpr int width = 16;
    static constexpr bool pairedBytes = true;
    static V load(const uint32_t* p) { return _mm512_loadu_si512((const void*)p); }
    static void store(uint32_t* p, V v) { _mm512_storeu_si512((void*)p, v); }
    // Masked lanes neither read nor write memory.
    using Part = __mmask16;
    // One bit per pixel, for n below 16: n = 5 gives 0x1F, lanes 0 to 4.
    static Part part(int n) { return (__mmask16)((1u << n) - 1); }
    static V loadPart(const uint32_t* p, Part m) { return _mm512_maskz_loadu_epi32(m, p); }
    static void storePart(uint32_t* p, V v, Part m) { _mm512_mask_storeu_epi32(p, m, v); }
    static V splat32(uint32_t x) { return _mm512_set1_epi32((int)x); }
    static V splat16(uint16_t x) { return _mm512_set1_epi16((short)x); }
    static V splat64(uint64_t x) { return _mm512_set1_epi64((long long)x); }
    static V splat128(uint64_t lo, uint64_t hi)
    {
        // Arguments run from the highest lane down, so lo lands in the low half of each quarter.
        return _mm512_set_epi64((long long)hi, (long long)lo, (long long)hi, (long long)lo, (long long)hi,
            (long long)lo, (long long)hi, (long long)lo);
    }
    static V shuffleBytes(V v, V picks) { return _mm512_shuffle_epi8(v, picks); }
    static V lo(V p) { return _mm512_unpacklo_epi8(p, _mm512_setzero_si512()); }
    static V hi(V p) { return _mm512_unpackhi_epi8(p, _mm512_setzero_si512()); }
    static V pack(V a, V b) { return _mm512_packus_epi16(a, b); }
    static V interleaveLo(V a, V b) { return _mm512_unpacklo_epi8(a, b); }
    static V interleaveHi(V a, V b) { return _mm512_unpackhi_epi8(a, b); }
    // The order matters: w is read as unsigned, so weights above 127 stay positive.
    static V maddBytes(V w, V p) { return _mm512_maddubs_epi16(w, p); }
    static V mul(V a, V b) { return _mm512_mullo_epi16(a, b); }
    // Unsigned, because sums reach 65025 + 128 = 65153, which signed lanes would read as negative.
    static V mulHigh(V a, V b) { return _mm512_mulhi_epu16(a, b); }
    static V add(V a, V b) { return _mm512_add_epi16(a, b); }
    static V addSaturated8(V a, V b) { return _mm512_adds_epu8(a, b); }
    static V bitAnd(V a, V b) { return _mm512_and_si512(a, b); }
    static V bitOr(V a, V b) { return _mm512_or_si512(a, b); }
    static V bitXor(V a, V b) { return _mm512_xor_si512(a, b); }
    static V alphas(V p16)
    {
        // Each quarter holds two widened pixels; lane 3 of each, its alpha, is copied over that
        // pixel's four lanes.
        return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(p16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    // The compare gives one bit per pixel, so all sixteen equal is 0xFFFF.
    static bool allEqual32(V a, V b) { return _mm512_cmpeq_epi32_mask(a, b) == 0xFFFF; }
};

} // namespace

SpanRowsKernel spanRowsKernelAvx512(SpanKernel kernel) { return spanRowsKernelOf<Avx512>(kernel); }

#pragma GCC pop_options

#else

#include "host/d3d9/span_kernels.h"

// Other processors get null, so there is no kernel to call.
SpanRowsKernel spanRowsKernelAvx512(SpanKernel) { return nullptr; }

#endif
