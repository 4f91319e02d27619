// The span kernels eight pixels at a time, for CPUs with AVX2 (chosen at run
// time). Only this file is compiled for AVX2; it defines nothing inline with
// outside linkage, so no AVX2 code can stand in for another file's.
#include "host/d3d9/span_blend.h"

#if defined(__x86_64__) || defined(__i386__)

// The shared kernels come in after the switch, so that they are built for
// AVX2 here.
#pragma GCC push_options
#pragma GCC target("avx2")
#include <immintrin.h>

#include "host/d3d9/span_kernels.h"

namespace {

struct Avx2 {
    using V = __m256i;
    static constexpr int width = 8;
    static constexpr bool pairedBytes = true;
    static V load(const uint32_t* p) { return _mm256_loadu_si256((const V*)p); }
    static void store(uint32_t* p, V v) { _mm256_storeu_si256((V*)p, v); }
    using Part = __m256i; // lanes of all ones
    static Part part(int n) { return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)); }
    static V loadPart(const uint32_t* p, Part m) { return _mm256_maskload_epi32((const int*)p, m); }
    static void storePart(uint32_t* p, V v, Part m) { _mm256_maskstore_epi32((int*)p, m, v); }
    static V splat32(uint32_t x) { return _mm256_set1_epi32((int)x); }
    static V splat16(uint16_t x) { return _mm256_set1_epi16((short)x); }
    static V splat64(uint64_t x) { return _mm256_set1_epi64x((long long)x); }
    static V splat128(uint64_t lo, uint64_t hi)
    {
        return _mm256_set_epi64x((long long)hi, (long long)lo, (long long)hi, (long long)lo);
    }
    static V shuffleBytes(V v, V picks) { return _mm256_shuffle_epi8(v, picks); }
    static V lo(V p) { return _mm256_unpacklo_epi8(p, _mm256_setzero_si256()); }
    static V hi(V p) { return _mm256_unpackhi_epi8(p, _mm256_setzero_si256()); }
    static V pack(V a, V b) { return _mm256_packus_epi16(a, b); }
    static V interleaveLo(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    static V interleaveHi(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    static V maddBytes(V w, V p) { return _mm256_maddubs_epi16(w, p); }
    static V mul(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V mulHigh(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    static V add(V a, V b) { return _mm256_add_epi16(a, b); }
    static V addSaturated8(V a, V b) { return _mm256_adds_epu8(a, b); }
    static V bitAnd(V a, V b) { return _mm256_and_si256(a, b); }
    static V bitOr(V a, V b) { return _mm256_or_si256(a, b); }
    static V bitXor(V a, V b) { return _mm256_xor_si256(a, b); }
    static V alphas(V p16)
    {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(p16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    static bool allEqual32(V a, V b) { return _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, b)) == -1; }
};

} // namespace

SpanRowsKernel spanRowsKernelAvx2(SpanKernel kernel) { return spanRowsKernelOf<Avx2>(kernel); }

#pragma GCC pop_options

#else

#include "host/d3d9/span_kernels.h"

SpanRowsKernel spanRowsKernelAvx2(SpanKernel) { return nullptr; }

#endif
