// Host-internal: the texels of an axis-aligned scaled rectangle, a row at a
// time. Point sampling picks each pixel's column of a texture row. The
// bilinear filter first mixes two texture rows down over the columns the taps
// reach, unrounded (at most 255 x 256 a channel), then every pixel mixes its
// two columns of that and rounds once: the same sum as mixing across first.
// Vector forms are chosen for the processor at run time and give the same
// bytes as the plain ones.
#pragma once

#include <cstdint>

// A pixel's two columns, as the offsets of their sums in the mixed row (four
// to a texel), and their weights in 1/256 (they sum to 256) side by side; 16
// bytes apart, so that two load as one vector.
struct alignas(16) BilinearColumn {
    uint32_t first;
    uint32_t second;
    int16_t weights[2];
};

// mixed[4 i + c] := channel c of above[i] x (256 - below) + channel c of
// beneath[i] x below, less 32768 (so that every sum reads as a signed 16-bit
// value), for i < count.
using BilinearMixRows = void (*)(int16_t* mixed, const uint32_t* above, const uint32_t* beneath, int count,
    uint32_t below);
// out[j] := the pixel of columns[j] over the mixed row, for j < count.
using BilinearMixColumns = void (*)(uint32_t* out, const int16_t* mixed, const BilinearColumn* columns, int count);
// out[j] := row[columns[j]] for j < count; every column lies in 0..width-1.
using PointColumns = void (*)(uint32_t* out, const uint32_t* row, const int* columns, int count, int width);

// Sixteen pixels of a row for the one-pass bilinear kernel. The texels of
// each eight lie among 32 side by side from starts[h] on (a texel row's 128
// bytes from there; both halves' starts the same when all sixteen's do):
// picks[4 p] and picks[4 p + 2] are the bytes of the first channel of pixel
// p's first and second texel in those (the other channels follow them), and
// weights[2 p] and the one after are its pair of weights.
struct alignas(64) BilinearGroup {
    uint8_t picks[64];
    int16_t weights[32];
    int32_t starts[2];
};

// Fills ceil(count / 16) groups for the columns (in a row mixed from texel
// 0 on), the last one's pixels past count repeating its last; false when
// the texels of some eight spread wider than 32 (a row scaled to under a
// quarter, or wrapping round).
bool bilinearGroups(BilinearGroup* groups, const BilinearColumn* columns, int count);

// out[j] := the pixel of column j of the groups between above and beneath
// (below as for BilinearMixRows), the rows holding `reach` texels, | texelOr,
// for j < count: the same as mixing the rows, then the columns.
using BilinearMixGroups = void (*)(uint32_t* out, const uint32_t* above, const uint32_t* beneath, int reach,
    uint32_t below, const BilinearGroup* groups, int count, uint32_t texelOr);

struct ScaledRowKernels {
    BilinearMixRows rows;
    BilinearMixColumns columns;
    // The same where each pixel's second texel is the one after its first.
    BilinearMixColumns adjacentColumns;
    PointColumns points;
    // Both mixes in one pass, without the mixed row; null where the processor
    // lacks it (the two passes serve).
    BilinearMixGroups groups;
};

// The plain forms, which every processor runs.
ScaledRowKernels scaledRowPlainKernels();
// The 256-bit forms; false when the processor lacks them.
bool scaledRowWideKernels(ScaledRowKernels& kernels);
// The same with the 512-bit row and column mixes, point gather and one-pass
// mix; false when the processor lacks them.
bool scaledRowWidestKernels(ScaledRowKernels& kernels);
// The fastest forms this processor runs.
const ScaledRowKernels& scaledRowKernels();
