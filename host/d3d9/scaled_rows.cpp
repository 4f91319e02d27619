#include "host/d3d9/scaled_rows.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SCALED_ROWS_WIDE 1
#endif

namespace {

// Channels 0 and 2, and 1 and 3, share a 64-bit word in 32-bit lanes, so a
// texel or a pixel takes four multiplications.
const uint64_t lanes = 0x0000FFFF0000FFFFull;
// Flips a mixed texel's four sums between unsigned and less 32768.
const uint64_t signs = 0x8000800080008000ull;

void mixTexels(int16_t* mixed, const uint32_t* above, const uint32_t* beneath, int from, int count, uint32_t below)
{
    const uint64_t over = 256 - below, under = below, bytes = 0x000000FF000000FFull;
    for (int i = from; i < count; ++i) {
        const uint64_t a = above[i] | (uint64_t)above[i] << 16, b = beneath[i] | (uint64_t)beneath[i] << 16;
        const uint64_t even = (a & bytes) * over + (b & bytes) * under;
        const uint64_t odd = (a >> 8 & bytes) * over + (b >> 8 & bytes) * under;
        const uint64_t texel = (even | odd << 16) ^ signs;
        std::memcpy(mixed + 4 * i, &texel, sizeof texel);
    }
}

uint32_t mixPixel(const int16_t* mixed, const BilinearColumn& column)
{
    uint64_t a, b;
    std::memcpy(&a, mixed + column.first, sizeof a);
    std::memcpy(&b, mixed + column.second, sizeof b);
    a ^= signs;
    b ^= signs;
    const uint64_t left = (uint64_t)column.weights[0], right = (uint64_t)column.weights[1];
    const uint64_t half = 0x0000800000008000ull;
    const uint64_t even = (a & lanes) * left + (b & lanes) * right + half;
    const uint64_t odd = (a >> 16 & lanes) * left + (b >> 16 & lanes) * right + half;
    return (uint32_t)((even >> 16 & 0xFF) | (even >> 32 & 0xFF0000) | (odd >> 8 & 0xFF00) | (odd >> 24 & 0xFF000000));
}

void mixRowsPlain(int16_t* mixed, const uint32_t* above, const uint32_t* beneath, int count, uint32_t below)
{
    mixTexels(mixed, above, beneath, 0, count, below);
}

void mixColumnsPlain(uint32_t* out, const int16_t* mixed, const BilinearColumn* columns, int count)
{
    for (int j = 0; j < count; ++j)
        out[j] = mixPixel(mixed, columns[j]);
}

void pointColumnsPlain(uint32_t* out, const uint32_t* row, const int* columns, int count, int)
{
    for (int j = 0; j < count; ++j)
        out[j] = row[columns[j]];
}

#if SCALED_ROWS_WIDE

// a (256 - w) + b w is a 256 + (b - a) w, which 16-bit arithmetic gives
// exactly (the sum fits, whatever the product wraps to) with one product.
__attribute__((target("avx2"))) void mixRowsWide(int16_t* mixed, const uint32_t* above, const uint32_t* beneath,
    int count, uint32_t below)
{
    const __m256i weight = _mm256_set1_epi16((short)below);
    const __m256i sign = _mm256_set1_epi16(-32768);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128((const __m128i*)(above + i)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128((const __m128i*)(beneath + i)));
        const __m256i sum = _mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), weight));
        _mm256_storeu_si256((__m256i*)(mixed + 4 * i), _mm256_xor_si256(sum, sign));
    }
    mixTexels(mixed, above, beneath, i, count, below);
}

// Eight texels a step; at this width the two products measure faster than
// the one-product form.
__attribute__((target("avx512f,avx512bw"))) void mixRowsWidest(int16_t* mixed, const uint32_t* above,
    const uint32_t* beneath, int count, uint32_t below)
{
    const __m512i weightBeneath = _mm512_set1_epi16((short)below);
    const __m512i weightAbove = _mm512_set1_epi16((short)(256 - below));
    const __m512i sign = _mm512_set1_epi16(-32768);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m512i a = _mm512_cvtepu8_epi16(_mm256_loadu_si256((const __m256i*)(above + i)));
        const __m512i b = _mm512_cvtepu8_epi16(_mm256_loadu_si256((const __m256i*)(beneath + i)));
        const __m512i sum = _mm512_add_epi16(_mm512_mullo_epi16(a, weightAbove), _mm512_mullo_epi16(b, weightBeneath));
        _mm512_storeu_si512((void*)(mixed + 4 * i), _mm512_xor_si512(sum, sign));
    }
    mixTexels(mixed, above, beneath, i, count, below);
}

// Two pixels' pairs of mixed texels, one pixel in each 128-bit half.
__attribute__((target("avx2"))) inline __m256i adjacentPairs(const int16_t* mixed, const BilinearColumn* c)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128((const __m128i*)(mixed + c[0].first))),
        _mm_loadu_si128((const __m128i*)(mixed + c[1].first)), 1);
}

__attribute__((target("avx2"))) inline __m256i anyPairs(const int16_t* mixed, const BilinearColumn* c)
{
    if (c[0].second == c[0].first + 4 && c[1].second == c[1].first + 4)
        return adjacentPairs(mixed, c);
    const __m128i first = _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i*)(mixed + c[0].first)),
        _mm_loadl_epi64((const __m128i*)(mixed + c[0].second)));
    const __m128i second = _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i*)(mixed + c[1].first)),
        _mm_loadl_epi64((const __m128i*)(mixed + c[1].second)));
    return _mm256_set_m128i(second, first);
}

// Two pixels' channels as 32-bit lanes, rounded. Each mixed sum reads 32768
// too little, so the products read 256 x 32768 too little, which the
// rounding constant gives back.
__attribute__((target("avx2"))) inline __m256i twoPixels(__m256i pairs, const BilinearColumn* c)
{
    const __m256i sideBySide = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2,
        3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    // Each pixel's pair of weights in every lane of its half.
    const __m256i weights = _mm256_shuffle_epi32(_mm256_loadu_si256((const __m256i*)c), _MM_SHUFFLE(2, 2, 2, 2));
    const __m256i sum = _mm256_madd_epi16(_mm256_shuffle_epi8(pairs, sideBySide), weights);
    return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(256 * 32768 + 32768)), 16);
}

template <bool adjacent>
__attribute__((target("avx2"))) void mixColumnsWide(uint32_t* out, const int16_t* mixed,
    const BilinearColumn* columns, int count)
{
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int j = 0;
    for (; j + 8 <= count; j += 8) {
        __m256i pixels[4];
        for (int k = 0; k < 4; ++k) {
            const BilinearColumn* c = columns + j + 2 * k;
            pixels[k] = twoPixels(adjacent ? adjacentPairs(mixed, c) : anyPairs(mixed, c), c);
        }
        // Lanes: pixels j, j + 2, j + 4, j + 6 | j + 1, j + 3, j + 5, j + 7.
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(pixels[0], pixels[1]),
            _mm256_packs_epi32(pixels[2], pixels[3]));
        _mm256_storeu_si256((__m256i*)(out + j), _mm256_permutevar8x32_epi32(bytes, order));
    }
    for (; j < count; ++j)
        out[j] = mixPixel(mixed, columns[j]);
}

// A magnified row's eight pixels take their texels from eight side by side:
// one load and a permute; others one texel at a time.
__attribute__((target("avx2"))) void pointColumnsWide(uint32_t* out, const uint32_t* row, const int* columns,
    int count, int width)
{
    const __m256i outside = _mm256_set1_epi32(~7);
    int j = 0;
    for (; j + 8 <= count; j += 8) {
        const int base = columns[j] < columns[j + 7] ? columns[j] : columns[j + 7];
        const __m256i offset
            = _mm256_sub_epi32(_mm256_loadu_si256((const __m256i*)(columns + j)), _mm256_set1_epi32(base));
        if (base + 8 <= width && _mm256_testz_si256(offset, outside)) {
            _mm256_storeu_si256((__m256i*)(out + j),
                _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)(row + base)), offset));
            continue;
        }
        pointColumnsPlain(out + j, row, columns + j, 8, width);
    }
    pointColumnsPlain(out + j, row, columns + j, count - j, width);
}

// A pixel's pair of mixed texels in a 128-bit lane.
__attribute__((target("avx2"))) inline __m128i pairOf(const int16_t* mixed, const BilinearColumn& c, bool adjacent)
{
    if (adjacent || c.second == c.first + 4)
        return _mm_loadu_si128((const __m128i*)(mixed + c.first));
    return _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i*)(mixed + c.first)),
        _mm_loadl_epi64((const __m128i*)(mixed + c.second)));
}

// Four pixels' channels as 32-bit lanes, one pixel in each 128-bit lane, as
// twoPixels gives them.
template <bool adjacent>
__attribute__((target("avx512f,avx512bw"))) inline __m512i fourPixels(const int16_t* mixed, const BilinearColumn* c)
{
    __m512i pairs = _mm512_castsi128_si512(pairOf(mixed, c[0], adjacent));
    pairs = _mm512_inserti32x4(pairs, pairOf(mixed, c[1], adjacent), 1);
    pairs = _mm512_inserti32x4(pairs, pairOf(mixed, c[2], adjacent), 2);
    pairs = _mm512_inserti32x4(pairs, pairOf(mixed, c[3], adjacent), 3);
    // Masked forms: the plain ones start from an undefined value, which the
    // compiler warns of.
    const __mmask16 all = (__mmask16)-1;
    const __m512i sideBySide = _mm512_maskz_broadcast_i32x4(all,
        _mm_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15));
    const __m512i weights = _mm512_maskz_shuffle_epi32(all, _mm512_loadu_si512((const void*)c), _MM_PERM_CCCC);
    const __m512i sum = _mm512_madd_epi16(_mm512_shuffle_epi8(pairs, sideBySide), weights);
    return _mm512_maskz_srli_epi32(all, _mm512_add_epi32(sum, _mm512_set1_epi32(256 * 32768 + 32768)), 16);
}

template <bool adjacent>
__attribute__((target("avx512f,avx512bw"))) void mixColumnsWidest(uint32_t* out, const int16_t* mixed,
    const BilinearColumn* columns, int count)
{
    // Lane l of group k holds pixel 4 k + l; packed, pixel 4 k + l lands in
    // 32-bit lane 4 l + k.
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    int j = 0;
    for (; j + 16 <= count; j += 16) {
        const BilinearColumn* c = columns + j;
        const __m512i bytes = _mm512_packus_epi16(
            _mm512_packs_epi32(fourPixels<adjacent>(mixed, c), fourPixels<adjacent>(mixed, c + 4)),
            _mm512_packs_epi32(fourPixels<adjacent>(mixed, c + 8), fourPixels<adjacent>(mixed, c + 12)));
        _mm512_storeu_si512((void*)(out + j), _mm512_maskz_permutexvar_epi32((__mmask16)-1, order, bytes));
    }
    mixColumnsWide<adjacent>(out + j, mixed, columns + j, count - j);
}

// Sixteen pixels a step from sixteen texels side by side. Near the row's end
// the load stops at its last texel (the lanes past it are never picked).
__attribute__((target("avx512f"))) void pointColumnsWidest(uint32_t* out, const uint32_t* row, const int* columns,
    int count, int width)
{
    const __m512i outside = _mm512_set1_epi32(~15);
    int j = 0;
    for (; j + 16 <= count; j += 16) {
        const int base = columns[j] < columns[j + 15] ? columns[j] : columns[j + 15];
        const __m512i offset
            = _mm512_sub_epi32(_mm512_loadu_si512((const void*)(columns + j)), _mm512_set1_epi32(base));
        if (_mm512_test_epi32_mask(offset, outside)) {
            pointColumnsWide(out + j, row, columns + j, 16, width);
            continue;
        }
        const __m512i texels = base + 16 <= width
            ? _mm512_loadu_si512((const void*)(row + base))
            : _mm512_maskz_loadu_epi32((__mmask16)((1u << (width - base)) - 1), row + base);
        _mm512_storeu_si512((void*)(out + j), _mm512_maskz_permutexvar_epi32((__mmask16)-1, offset, texels));
    }
    pointColumnsWide(out + j, row, columns + j, count - j, width);
}

// The 32 texels from `start` on of a row holding `reach`, as two vectors;
// lanes past the row's end read nothing.
__attribute__((target("avx512f"))) inline void loadWindow(const uint32_t* row, int start, int reach, __m512i& low,
    __m512i& high)
{
    const int left = reach - start;
    if (left >= 32) {
        low = _mm512_loadu_si512((const void*)(row + start));
        high = _mm512_loadu_si512((const void*)(row + start + 16));
        return;
    }
    low = _mm512_maskz_loadu_epi32(left >= 16 ? (__mmask16)0xFFFF : (__mmask16)((1u << left) - 1), row + start);
    high = _mm512_maskz_loadu_epi32(left > 16 ? (__mmask16)((1u << (left - 16)) - 1) : (__mmask16)0,
        row + start + std::min(left, 16));
}

// A channel at a time: each pixel's pair of texels of both rows picked out
// of the windows into 16-bit lanes side by side, mixed down as mixRowsWidest
// does and across as fourPixels does, into a 32-bit lane per pixel whose
// third byte is the channel.
template <int channels>
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vnni"))) void mixGroupsOf(uint32_t* out,
    const uint32_t* above, const uint32_t* beneath, int reach, uint32_t below, const BilinearGroup* groups, int count,
    uint32_t texelOr)
{
    const __m512i orTexels = _mm512_set1_epi32((int)texelOr);
    const __m512i weightBeneath = _mm512_set1_epi16((short)below);
    const __m512i weightAbove = _mm512_set1_epi16((short)(256 - below));
    const __m512i sign = _mm512_set1_epi16(-32768);
    const __m512i half = _mm512_set1_epi32(256 * 32768 + 32768);
    const __mmask64 evenBytes = 0x5555555555555555ull;
    // Byte c of pixel p is byte 2 of lane p of channel c's sums: channels 0
    // and 1 picked from one pair of them, 2 and 3 from the other.
    const __m512i lanes = _mm512_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60);
    const __m512i spread
        = _mm512_add_epi32(_mm512_set1_epi32(0x42024202), _mm512_mullo_epi32(lanes, _mm512_set1_epi32(0x01010101)));
    // Pixels 0 to 7 take 32 bytes.
    const __mmask64 firstHalf = evenBytes & 0xFFFFFFFFull, secondHalf = evenBytes & ~0xFFFFFFFFull;
    for (int j = 0; j < count; j += 16, ++groups) {
        // The second half's window, when it has its own.
        const bool split = groups->starts[1] != groups->starts[0];
        __m512i aboveLow, aboveHigh, beneathLow, beneathHigh;
        loadWindow(above, groups->starts[0], reach, aboveLow, aboveHigh);
        loadWindow(beneath, groups->starts[0], reach, beneathLow, beneathHigh);
        __m512i aboveLow2 = aboveLow, aboveHigh2 = aboveHigh, beneathLow2 = beneathLow, beneathHigh2 = beneathHigh;
        if (split) {
            loadWindow(above, groups->starts[1], reach, aboveLow2, aboveHigh2);
            loadWindow(beneath, groups->starts[1], reach, beneathLow2, beneathHigh2);
        }
        const __mmask64 first = split ? firstHalf : evenBytes;
        const __m512i firstPicks = _mm512_load_si512((const void*)groups->picks);
        const __m512i weights = _mm512_load_si512((const void*)groups->weights);
        __m512i sums[4] = {};
        for (int c = 0; c < channels; ++c) {
            const __m512i picks = _mm512_add_epi16(firstPicks, _mm512_set1_epi16((short)c));
            __m512i a = _mm512_maskz_permutex2var_epi8(first, aboveLow, picks, aboveHigh);
            __m512i b = _mm512_maskz_permutex2var_epi8(first, beneathLow, picks, beneathHigh);
            if (split) {
                a = _mm512_or_si512(a, _mm512_maskz_permutex2var_epi8(secondHalf, aboveLow2, picks, aboveHigh2));
                b = _mm512_or_si512(b, _mm512_maskz_permutex2var_epi8(secondHalf, beneathLow2, picks, beneathHigh2));
            }
            const __m512i mixed = _mm512_xor_si512(
                _mm512_add_epi16(_mm512_mullo_epi16(a, weightAbove), _mm512_mullo_epi16(b, weightBeneath)), sign);
            sums[c] = _mm512_dpwssd_epi32(half, mixed, weights);
        }
        const __m512i pixels
            = _mm512_ternarylogic_epi32(_mm512_maskz_permutex2var_epi8(0x3333333333333333ull, sums[0], spread, sums[1]),
                _mm512_maskz_permutex2var_epi8(0xCCCCCCCCCCCCCCCCull, sums[2], spread, sums[3]), orTexels, 0xFE);
        if (count - j >= 16)
            _mm512_storeu_si512((void*)(out + j), pixels);
        else
            _mm512_mask_storeu_epi32(out + j, (__mmask16)((1u << (count - j)) - 1), pixels);
    }
}

// Alpha read 255 whatever the texels hold is not mixed.
void mixGroupsWidest(uint32_t* out, const uint32_t* above, const uint32_t* beneath, int reach, uint32_t below,
    const BilinearGroup* groups, int count, uint32_t texelOr)
{
    if (texelOr >> 24 == 255)
        mixGroupsOf<3>(out, above, beneath, reach, below, groups, count, texelOr);
    else
        mixGroupsOf<4>(out, above, beneath, reach, below, groups, count, texelOr);
}

#endif

} // namespace

bool bilinearGroups(BilinearGroup* groups, const BilinearColumn* columns, int count)
{
    // Offsets in the mixed row run four to a texel.
    const uint32_t window = 4 * 32;
    for (int g = 0; 16 * g < count; ++g) {
        BilinearGroup& group = groups[g];
        auto column = [&](int p) -> const BilinearColumn& { return columns[std::min(16 * g + p, count - 1)]; };
        // Of each half, and of the whole group.
        uint32_t low[3] = {UINT32_MAX, UINT32_MAX, UINT32_MAX}, high[3] = {0, 0, 0};
        for (int p = 0; p < 16; ++p)
            for (int h : {p / 8, 2}) {
                low[h] = std::min(low[h], std::min(column(p).first, column(p).second));
                high[h] = std::max(high[h], std::max(column(p).first, column(p).second));
            }
        if (high[0] - low[0] >= window || high[1] - low[1] >= window)
            return false;
        const bool one = high[2] - low[2] < window;
        for (int h = 0; h < 2; ++h) {
            const uint32_t start = one ? low[2] : low[h];
            group.starts[h] = (int32_t)(start / 4);
            for (int p = 8 * h; p < 8 * h + 8; ++p) {
                const BilinearColumn& c = column(p);
                group.picks[4 * p] = (uint8_t)(c.first - start);
                group.picks[4 * p + 1] = 0;
                group.picks[4 * p + 2] = (uint8_t)(c.second - start);
                group.picks[4 * p + 3] = 0;
                group.weights[2 * p] = c.weights[0];
                group.weights[2 * p + 1] = c.weights[1];
            }
        }
    }
    return true;
}

ScaledRowKernels scaledRowPlainKernels()
{
    return {mixRowsPlain, mixColumnsPlain, mixColumnsPlain, pointColumnsPlain, nullptr};
}

bool scaledRowWideKernels(ScaledRowKernels& kernels)
{
#if SCALED_ROWS_WIDE
    if (__builtin_cpu_supports("avx2")) {
        kernels = {mixRowsWide, mixColumnsWide<false>, mixColumnsWide<true>, pointColumnsWide, nullptr};
        return true;
    }
#endif
    (void)kernels;
    return false;
}

bool scaledRowWidestKernels(ScaledRowKernels& kernels)
{
#if SCALED_ROWS_WIDE
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && scaledRowWideKernels(kernels)) {
        kernels.rows = mixRowsWidest;
        kernels.columns = mixColumnsWidest<false>;
        kernels.adjacentColumns = mixColumnsWidest<true>;
        kernels.points = pointColumnsWidest;
        if (__builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vnni"))
            kernels.groups = mixGroupsWidest;
        return true;
    }
#endif
    (void)kernels;
    return false;
}

const ScaledRowKernels& scaledRowKernels()
{
    static const ScaledRowKernels chosen = [] {
        ScaledRowKernels k = scaledRowPlainKernels();
        if (!scaledRowWidestKernels(k))
            scaledRowWideKernels(k);
        return k;
    }();
    return chosen;
}
