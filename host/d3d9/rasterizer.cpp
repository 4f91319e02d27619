#include "host/d3d9/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "host/d3d9/d3d9.h"
#include "host/d3d9/scaled_rows.h"
#include "host/d3d9/whole_numbers.h"

namespace {

constexpr int chunkPixels = 256;
constexpr double subpixels = 256.0;
// Vertices farther out than this are not drawn (keeps the fixed-point edge
// arithmetic inside 64 bits).
constexpr double coordinateLimit = 1 << 20;
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

int toIndex(double v)
{
    if (!(v > -1e9))
        return -1000000000;
    if (v > 1e9)
        return 1000000000;
    // Truncation stepped down below zero is floor, cheaper than std::floor
    // on the baseline instruction set (it runs once a row).
    int i = (int)v;
    return v < (double)i ? i - 1 : i;
}

int texelIndex(int i, int n, bool wrap)
{
    if (wrap) {
        int r = i % n;
        return r < 0 ? r + n : r;
    }
    return i < 0 ? 0 : i >= n ? n - 1 : i;
}

struct BilinearTap {
    int i0;
    int i1;
    uint32_t weight; // of i1, in 1/256
};

BilinearTap bilinearTap(double t, int n, bool wrap)
{
    double f = t - 0.5;
    double base = std::floor(f);
    int i = toIndex(base);
    uint32_t w = (uint32_t)((f - base) * 256.0 + 0.5);
    return {texelIndex(i, n, wrap), texelIndex(i + 1, n, wrap), w > 256 ? 256 : w};
}

uint32_t bilinear(const RasterTexture& t, const BilinearTap& tx, const BilinearTap& ty)
{
    const uint32_t* r0 = t.pixels + (size_t)ty.i0 * t.width;
    const uint32_t* r1 = t.pixels + (size_t)ty.i1 * t.width;
    uint32_t p00 = r0[tx.i0], p10 = r0[tx.i1], p01 = r1[tx.i0], p11 = r1[tx.i1];
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t top = ((p00 >> shift) & 255) * (256 - tx.weight) + ((p10 >> shift) & 255) * tx.weight;
        uint32_t bottom = ((p01 >> shift) & 255) * (256 - tx.weight) + ((p11 >> shift) & 255) * tx.weight;
        out |= ((top * (256 - ty.weight) + bottom * ty.weight + 32768) >> 16) << shift;
    }
    return out;
}

uint32_t pointSample(const RasterTexture& t, double tx, double ty, const RasterState& s)
{
    int x = texelIndex(toIndex(tx), t.width, s.wrapU);
    int y = texelIndex(toIndex(ty), t.height, s.wrapV);
    return t.pixels[(size_t)y * t.width + x];
}

uint32_t sample(const RasterTexture& t, double tx, double ty, bool linear, const RasterState& s)
{
    if (!t.pixels)
        return 0xFFFFFFFFu;
    if (!linear)
        return pointSample(t, tx, ty, s);
    return bilinear(t, bilinearTap(tx, t.width, s.wrapU), bilinearTap(ty, t.height, s.wrapV));
}

// Where a draw reads the pixels under its rows, copied out of the target so
// that the rows' loops keep it in registers.
struct UnderRows {
    const uint32_t* pixels;
    ptrdiff_t pitch;
    int64_t x, y;
    explicit UnderRows(const RasterTarget& t) : pixels(t.under), pitch(t.underPitch), x(t.underX), y(t.underY) {}
    // The pixels under row `row` from column `column` on, or null for the
    // target's own.
    const uint32_t* at(int64_t row, int64_t column) const
    {
        return pixels ? pixels + (row + y) * pitch + (column + x) : nullptr;
    }
};

// Growable scratch rows; drawing happens on the main thread only.
template <typename T> struct Scratch {
    T* items = nullptr;
    size_t capacity = 0;
    T* reserve(size_t count)
    {
        if (count > capacity) {
            T* grown;
            if constexpr (alignof(T) > alignof(std::max_align_t)) {
                // Rows aligned for vector loads start afresh.
                grown = (T*)std::aligned_alloc(alignof(T), count * sizeof(T));
                if (grown)
                    free(items);
            } else {
                grown = (T*)realloc(items, count * sizeof(T));
            }
            if (!grown)
                return nullptr;
            items = grown;
            capacity = count;
        }
        return items;
    }
};

template <typename T> Scratch<T>& scratch()
{
    static Scratch<T> s;
    return s;
}

double snap(float v) { return roundWhole((double)v * subpixels) / subpixels; }

bool culled(double area2, DWORD cullMode)
{
    // Screen y grows downward: positive area is clockwise on screen.
    if (cullMode == D3DCULL_CCW)
        return area2 < 0;
    if (cullMode == D3DCULL_CW)
        return area2 > 0;
    return false;
}

bool chooseLinear(double rho, const RasterState& s) { return rho > 1.0001 ? s.minLinear : s.magLinear; }

struct Plane {
    double a, bx, by;
    double at(double x, double y) const { return a + bx * x + by * y; }
};

Plane plane(const double* x, const double* y, const double* f, double area2)
{
    double bx = ((f[1] - f[0]) * (y[2] - y[0]) - (f[2] - f[0]) * (y[1] - y[0])) / area2;
    double by = ((f[2] - f[0]) * (x[1] - x[0]) - (f[1] - f[0]) * (x[2] - x[0])) / area2;
    return {f[0] - bx * x[0] - by * y[0], bx, by};
}

struct Edge {
    int64_t ax, ay, dx, dy;
    int64_t bias; // 0 for a top or left edge (pixels on it are drawn), else 1
};

Edge edge(int64_t ax, int64_t ay, int64_t bx, int64_t by)
{
    int64_t dx = bx - ax, dy = by - ay;
    bool topLeft = dy < 0 || (dy == 0 && dx > 0);
    return {ax, ay, dx, dy, topLeft ? 0 : 1};
}

// Narrows [first, last] to the pixels of row py inside the edge.
void narrow(const Edge& e, int64_t py, int64_t& first, int64_t& last)
{
    int64_t c = e.dx * (py * 256 - e.ay) + e.dy * e.ax;
    if (e.dy == 0) {
        if (c < e.bias)
            last = first - 1;
    } else if (e.dy < 0) {
        int64_t from = ceilDiv(e.bias - c, -e.dy * 256);
        if (from > first)
            first = from;
    } else {
        int64_t to = floorDiv(c - e.bias, e.dy * 256);
        if (to < last)
            last = to;
    }
}

uint32_t colourAt(const Plane* cp, double x, double y, double q)
{
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        double v = cp[i].at(x, y) / q;
        int c = v <= 0 ? 0 : v >= 255 ? 255 : (int)(v + 0.5);
        out |= (uint32_t)c << (8 * i);
    }
    return out;
}

bool rectangle(const RasterTarget& target, const RasterTexture& texture, const RasterState& state,
    const RasterVertex* v);

} // namespace

void rasterTriangle(const RasterTarget& target, const RasterTexture& texture, const RasterState& state,
    const RasterVertex& va, const RasterVertex& vb, const RasterVertex& vc)
{
    const RasterVertex* vs[3] = {&va, &vb, &vc};
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = snap(vs[i]->x);
        y[i] = snap(vs[i]->y);
        if (!(std::fabs(x[i]) < coordinateLimit && std::fabs(y[i]) < coordinateLimit))
            return;
    }
    double area2 = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area2 == 0 || culled(area2, state.cullMode))
        return;
    if (area2 < 0) {
        std::swap(vs[1], vs[2]);
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
        area2 = -area2;
    }
    int64_t ix[3], iy[3];
    for (int i = 0; i < 3; ++i) {
        ix[i] = (int64_t)(x[i] * subpixels);
        iy[i] = (int64_t)(y[i] * subpixels);
    }
    Edge edges[3] = {edge(ix[0], iy[0], ix[1], iy[1]), edge(ix[1], iy[1], ix[2], iy[2]), edge(ix[2], iy[2], ix[0], iy[0])};

    double q[3], uq[3], vq[3];
    for (int i = 0; i < 3; ++i) {
        q[i] = vs[i]->rhw;
        uq[i] = (double)vs[i]->u * texture.width * q[i];
        vq[i] = (double)vs[i]->v * texture.height * q[i];
    }
    Plane pq = plane(x, y, q, area2), pu = plane(x, y, uq, area2), pv = plane(x, y, vq, area2);
    bool flat = va.colour == vb.colour && vb.colour == vc.colour;
    Plane pc[4];
    if (!flat)
        for (int ch = 0; ch < 4; ++ch) {
            double f[3];
            for (int i = 0; i < 3; ++i)
                f[i] = (double)(((vs[i]->colour | state.diffuseOr) >> (8 * ch)) & 255) * q[i];
            pc[ch] = plane(x, y, f, area2);
        }

    // One filter for the triangle, from the texel footprint at its centroid.
    double cx = (x[0] + x[1] + x[2]) / 3, cy = (y[0] + y[1] + y[2]) / 3;
    double qc = pq.at(cx, cy);
    bool linear = false;
    if (qc != 0 && texture.pixels) {
        double uc = pu.at(cx, cy) / qc, vc = pv.at(cx, cy) / qc;
        double dudx = (pu.bx - uc * pq.bx) / qc, dvdx = (pv.bx - vc * pq.bx) / qc;
        double dudy = (pu.by - uc * pq.by) / qc, dvdy = (pv.by - vc * pq.by) / qc;
        double rho = std::fmax(std::sqrt(dudx * dudx + dvdx * dvdx), std::sqrt(dudy * dudy + dvdy * dvdy));
        linear = chooseLinear(rho, state);
    }

    double minY = std::fmin(y[0], std::fmin(y[1], y[2])), maxY = std::fmax(y[0], std::fmax(y[1], y[2]));
    double minX = std::fmin(x[0], std::fmin(x[1], x[2])), maxX = std::fmax(x[0], std::fmax(x[1], x[2]));
    int64_t rowFirst = std::max<int64_t>((int64_t)std::ceil(minY), target.clipTop);
    int64_t rowLast = std::min<int64_t>((int64_t)std::floor(maxY), target.clipBottom - 1);
    uint32_t flatColour = flat ? (va.colour | state.diffuseOr) : 0xFFFFFFFFu;
    uint32_t texels[chunkPixels];
    for (int64_t py = rowFirst; py <= rowLast; ++py) {
        int64_t first = std::max<int64_t>((int64_t)std::floor(minX), target.clipLeft);
        int64_t last = std::min<int64_t>((int64_t)std::ceil(maxX), target.clipRight - 1);
        for (const Edge& e : edges)
            narrow(e, py, first, last);
        uint32_t* row = target.pixels + (size_t)py * target.width;
        for (int64_t px = first; px <= last;) {
            int n = (int)std::min<int64_t>(chunkPixels, last - px + 1);
            for (int k = 0; k < n; ++k) {
                double sx = (double)(px + k), sy = (double)py;
                double qq = pq.at(sx, sy);
                if (qq == 0)
                    qq = 1e-30;
                uint32_t t = sample(texture, pu.at(sx, sy) / qq, pv.at(sx, sy) / qq, linear, state);
                texels[k] = flat ? t : modulatePixel(t | state.texelOr, colourAt(pc, sx, sy, qq));
            }
            blendSpan(row + px, texels, n, flat ? state.texelOr : 0, flatColour, state.blend);
            px += n;
        }
    }
}

void rasterQuad(const RasterTarget& target, const RasterTexture& texture, const RasterState& state,
    const RasterVertex* v)
{
    if (rectangle(target, texture, state, v))
        return;
    rasterTriangle(target, texture, state, v[0], v[1], v[2]);
    rasterTriangle(target, texture, state, v[2], v[1], v[3]);
}

namespace {

// Texture coordinates of a scaled rectangle: those of screen (x, y) are
// (uStart + (x - left) uScale, vStart + (y - top) vScale).
struct RectangleMapping {
    double left, top;
    double uStart, vStart;
    double uScale, vScale;
};

// Where a draw reads its texels: the texel (x, y) is at(x, y), a row of the
// view holding `width` texels from `left` on.
struct TexelRows {
    const uint32_t* pixels;
    int left;
    int top;
    int width;
    size_t pitch;
    const uint32_t* at(int x, int y) const { return pixels + (size_t)(y - top) * pitch + (x - left); }
};

// The packed copy when every texel read, [colLow, colHigh] x [rowLow,
// rowHigh], lies inside it; else the level itself (always so for rows read
// that are not known).
constexpr int unknownRow = -1;
TexelRows texelRows(const RasterTexture& t, int colLow, int colHigh, int rowLow, int rowHigh)
{
    const PackedTexels& p = t.packed;
    if (p.pixels && colLow >= p.left && colHigh < p.left + p.width && rowLow >= p.top && rowHigh < p.top + p.height)
        return {p.pixels, p.left, p.top, p.width, (size_t)p.pitch};
    return {t.pixels, 0, 0, t.width, (size_t)t.width};
}

// Rows of a bilinear rectangle: each mixes its two texture rows over the
// columns the taps reach, then each pixel its two columns of that (or, with
// the one-pass kernel, each group of pixels both at once).
void bilinearRectangle(const RasterTarget& target, const RasterTexture& texture, const RasterState& state,
    uint32_t colour, const RectangleMapping& map, int64_t colFirst, int columns, int64_t rowFirst, int64_t rowEnd)
{
    BilinearColumn* taps = scratch<BilinearColumn>().reserve((size_t)columns);
    if (!taps)
        return;
    int reachFirst = texture.width, reachLast = 0;
    bool adjacent = true;
    for (int k = 0; k < columns; ++k) {
        BilinearTap tap = bilinearTap(map.uStart + ((double)(colFirst + k) - map.left) * map.uScale, texture.width,
            state.wrapU);
        // A tap clamped to one edge texel takes it whole beside its
        // neighbour: the same sum, and every pair side by side.
        if (tap.i0 == tap.i1 && texture.width > 1)
            tap = tap.i0 == 0 ? BilinearTap{0, 1, 0} : BilinearTap{tap.i0 - 1, tap.i0, 256};
        taps[k] = {(uint32_t)tap.i0, (uint32_t)tap.i1, {(int16_t)(256 - tap.weight), (int16_t)tap.weight}};
        adjacent = adjacent && tap.i1 == tap.i0 + 1;
        reachFirst = std::min(reachFirst, std::min(tap.i0, tap.i1));
        reachLast = std::max(reachLast, std::max(tap.i0, tap.i1));
    }
    const int reach = reachLast - reachFirst + 1;
    for (int k = 0; k < columns; ++k) {
        taps[k].first = (taps[k].first - reachFirst) * 4;
        taps[k].second = (taps[k].second - reachFirst) * 4;
    }
    auto rowTap = [&](int64_t py) {
        return bilinearTap(map.vStart + ((double)py - map.top) * map.vScale, texture.height, state.wrapV);
    };
    // Clamped, the rows read run on with the target rows; wrapped, they may
    // turn at any row.
    const BilinearTap firstTap = rowTap(rowFirst), lastTap = rowTap(rowEnd - 1);
    const int rowLow = std::min(std::min(firstTap.i0, firstTap.i1), std::min(lastTap.i0, lastTap.i1));
    const int rowHigh = std::max(std::max(firstTap.i0, firstTap.i1), std::max(lastTap.i0, lastTap.i1));
    const TexelRows view = texelRows(texture, reachFirst, reachLast, state.wrapV ? unknownRow : rowLow,
        state.wrapV ? unknownRow : rowHigh);
    const ScaledRowKernels& kernels = scaledRowKernels();
    const UnderRows underRows(target);
    // One pass where every eight pixels' texels lie close together (scaled
    // by a quarter or more, not wrapping round within the row), unless a row
    // reads texels that the row itself writes (the two passes read them all
    // before writing any).
    BilinearGroup* groups = nullptr;
    int16_t* mixed = nullptr;
    if (kernels.groups && view.pixels != target.pixels) {
        groups = scratch<BilinearGroup>().reserve((size_t)(columns + 15) / 16);
        if (groups && !bilinearGroups(groups, taps, columns))
            groups = nullptr;
    }
    if (!groups && !(mixed = scratch<int16_t>().reserve((size_t)reach * 4)))
        return;
    const BilinearMixColumns mixColumns = adjacent ? kernels.adjacentColumns : kernels.columns;
    // The pixels known to read only opaque texels (a picture whose edge
    // pixels mix in transparent texels past it) take them as opaque, on
    // whole groups.
    const bool opaqueInside = groups && state.texelOr >> 24 != 255;
    const int64_t opaqueFirst = std::max<int64_t>(state.opaqueLeft - colFirst, 0);
    const int copyFirst = (int)std::min<int64_t>((opaqueFirst + 15) / 16 * 16, columns);
    const int copyEnd = (int)std::max<int64_t>(std::min<int64_t>(state.opaqueRight - colFirst, columns) / 16 * 16, 0);
    uint32_t texels[chunkPixels];
    BilinearTap nextTy = rowTap(rowFirst);
    for (int64_t py = rowFirst; py < rowEnd; ++py) {
        const BilinearTap ty = nextTy;
        if (py + 1 < rowEnd) {
            // The texture rows of the next row often begin new pages, where
            // the hardware prefetcher stops: their starts are asked for now.
            nextTy = rowTap(py + 1);
            const char* above = (const char*)view.at(reachFirst, nextTy.i0);
            const char* beneath = (const char*)view.at(reachFirst, nextTy.i1);
            for (int offset = 0; offset < std::min(reach, 256) * 4; offset += 64) {
                __builtin_prefetch(above + offset);
                __builtin_prefetch(beneath + offset);
            }
        }
        const uint32_t* above = view.at(reachFirst, ty.i0);
        const uint32_t* beneath = view.at(reachFirst, ty.i1);
        uint32_t* row = target.pixels + (size_t)py * target.width + colFirst;
        const uint32_t* under = underRows.at(py, colFirst);
        if (!groups)
            kernels.rows(mixed, above, beneath, reach, ty.weight);
        // Columns from `from` (on a group's bound) to `to`. Opaque at full
        // colour, the pixels are the texels: the one pass writes them into
        // the row itself.
        auto mix = [&](int from, int to, uint32_t texelOr) {
            if (groups && colour == 0xFFFFFFFFu
                && (state.blend.kind == BlendKind::Replace
                    || (state.blend.kind == BlendKind::Over && texelOr >> 24 == 255))) {
                kernels.groups(row + from, above, beneath, reach, ty.weight, groups + from / 16, to - from, texelOr);
                return;
            }
            for (int k = from; k < to; k += chunkPixels) {
                int n = std::min(chunkPixels, to - k);
                if (groups)
                    kernels.groups(texels, above, beneath, reach, ty.weight, groups + k / 16, n, texelOr);
                else
                    mixColumns(texels, mixed, taps + k, n);
                blendSpan(row + k, texels, n, texelOr, colour, state.blend, under ? under + k : nullptr);
            }
        };
        if (opaqueInside && py >= state.opaqueTop && py < state.opaqueBottom && copyFirst < copyEnd) {
            mix(0, copyFirst, state.texelOr);
            mix(copyFirst, copyEnd, state.texelOr | 0xFF000000u);
            mix(copyEnd, columns, state.texelOr);
            continue;
        }
        mix(0, columns, state.texelOr);
    }
}

// An axis-aligned rectangle without perspective and of one colour, its
// texture axes along the screen axes: the pixels it writes and how they map
// to texels.
struct RectangleShape {
    bool culled;
    int64_t colFirst, colEnd, rowFirst, rowEnd; // clipped
    RectangleMapping map;
    bool linear;
    uint32_t colour;
};

// false when the quad is not one.
bool rectangleShape(const RasterTarget& target, const RasterTexture& texture, const RasterState& state,
    const RasterVertex* v, RectangleShape& out)
{
    double x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = snap(v[i].x);
        y[i] = snap(v[i].y);
        if (!(std::fabs(x[i]) < coordinateLimit && std::fabs(y[i]) < coordinateLimit))
            return false;
        if (v[i].colour != v[0].colour || std::fabs(v[i].rhw - v[0].rhw) > 1e-6f * std::fabs(v[0].rhw))
            return false;
    }
    // Finite and inside the limit: no NaN for std::min and std::max, and
    // whole numbers in range.
    double left = std::min(std::min(x[0], x[1]), std::min(x[2], x[3]));
    double right = std::max(std::max(x[0], x[1]), std::max(x[2], x[3]));
    double top = std::min(std::min(y[0], y[1]), std::min(y[2], y[3]));
    double bottom = std::max(std::max(y[0], y[1]), std::max(y[2], y[3]));
    if (left == right || top == bottom)
        return false;
    int corner[4] = {-1, -1, -1, -1}; // top-left, top-right, bottom-left, bottom-right
    for (int i = 0; i < 4; ++i) {
        if ((x[i] != left && x[i] != right) || (y[i] != top && y[i] != bottom))
            return false;
        int c = (x[i] == right ? 1 : 0) + (y[i] == bottom ? 2 : 0);
        if (corner[c] >= 0)
            return false;
        corner[c] = i;
    }
    const RasterVertex &tl = v[corner[0]], &tr = v[corner[1]], &bl = v[corner[2]], &br = v[corner[3]];
    if (tl.u != bl.u || tr.u != br.u || tl.v != tr.v || bl.v != br.v)
        return false;
    double area2 = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    out.culled = culled(area2, state.cullMode);
    out.colFirst = std::max<int64_t>(ceilWhole(left), target.clipLeft);
    out.colEnd = std::min<int64_t>(ceilWhole(right), target.clipRight);
    out.rowFirst = std::max<int64_t>(ceilWhole(top), target.clipTop);
    out.rowEnd = std::min<int64_t>(ceilWhole(bottom), target.clipBottom);
    out.colour = tl.colour | state.diffuseOr;
    double uScale = ((double)tr.u - tl.u) * texture.width / (right - left);
    double vScale = ((double)bl.v - tl.v) * texture.height / (bottom - top);
    out.map = {left, top, (double)tl.u * texture.width, (double)tl.v * texture.height, uScale, vScale};
    out.linear = chooseLinear(std::fmax(std::fabs(uScale), std::fabs(vScale)), state);
    return true;
}

// The texels from `low` to `high` before clamping or wrapping, clamped; a
// wrapped range that turns takes the whole axis.
void reachAxis(int64_t low, int64_t high, int n, bool wrap, int& first, int& end)
{
    if (low > high)
        std::swap(low, high);
    if (wrap && (low < 0 || high >= n)) {
        first = 0;
        end = n;
        return;
    }
    first = (int)std::clamp<int64_t>(low, 0, n - 1);
    end = (int)std::clamp<int64_t>(high, 0, n - 1) + 1;
}

// A rectangle whose inner pixels read one texel value: those take it, the
// bands around them read the texture (each pixel's result depends on where
// it lies alone).
void rectangleAroundUniform(const RasterTarget& target, const RasterTexture& texture, const RasterState& state,
    const RasterVertex* v)
{
    RasterState rest = state;
    rest.uniformLeft = rest.uniformRight = 0;
    RasterTexture one = texture;
    one.uniform = true;
    one.uniformTexel = state.uniformTexel;
    const int left = std::clamp(state.uniformLeft, target.clipLeft, target.clipRight);
    const int right = std::clamp(state.uniformRight, left, target.clipRight);
    const int top = std::clamp(state.uniformTop, target.clipTop, target.clipBottom);
    const int bottom = std::clamp(state.uniformBottom, top, target.clipBottom);
    const int bands[5][4] = {{target.clipLeft, target.clipTop, target.clipRight, top},
        {target.clipLeft, top, left, bottom}, {left, top, right, bottom}, {right, top, target.clipRight, bottom},
        {target.clipLeft, bottom, target.clipRight, target.clipBottom}};
    for (int b = 0; b < 5; ++b) {
        RasterTarget part = target;
        part.clipLeft = bands[b][0];
        part.clipTop = bands[b][1];
        part.clipRight = bands[b][2];
        part.clipBottom = bands[b][3];
        if (part.clipLeft < part.clipRight && part.clipTop < part.clipBottom)
            rectangle(part, b == 2 ? one : texture, rest, v);
    }
}

// The fast path. Returns false when the quad is not a rectangle.
bool rectangle(const RasterTarget& target, const RasterTexture& texture, const RasterState& state,
    const RasterVertex* v)
{
    if (texture.pixels && !texture.uniform && state.uniformLeft < state.uniformRight
        && state.uniformTop < state.uniformBottom) {
        rectangleAroundUniform(target, texture, state, v);
        return true;
    }
    RectangleShape shape;
    if (!rectangleShape(target, texture, state, v, shape))
        return false;
    if (shape.culled)
        return true;
    const int64_t colFirst = shape.colFirst, rowFirst = shape.rowFirst, rowEnd = shape.rowEnd;
    if (colFirst >= shape.colEnd || rowFirst >= rowEnd)
        return true;
    int columns = (int)(shape.colEnd - colFirst);
    uint32_t colour = shape.colour;
    const double left = shape.map.left, top = shape.map.top;

    // Spans of one texel or, their kernel chosen once. Narrow rows of a frame
    // fit the cache together: they are blended a batch at a time, so that
    // they pay no call each; wide ones as they come, while the rows asked
    // for ahead arrive. A texture drawn into itself reads each row as the
    // rows before it left it.
    struct Batch {
        const RasterState& state;
        uint32_t srcOr;
        uint32_t colour;
        SpanRowsKernel kernel;
        int limit;
        int count;
        SpanRow rows[64];
        Batch(const RasterState& s, uint32_t texelOr, uint32_t mul, int rowLimit, SpanRowsKernel rowsKernel)
            : state(s), srcOr(texelOr), colour(mul), kernel(rowsKernel), limit(rowLimit), count(0)
        {
        }
        Batch(const RasterState& s, uint32_t texelOr, uint32_t mul, int rowLimit)
            : Batch(s, texelOr, mul, rowLimit, spanRowsKernel(bestSpanIsa(), texelOr, mul, s.blend))
        {
        }
        void add(uint32_t* dst, const uint32_t* src, int n, const uint32_t* under)
        {
            if (n <= 0)
                return;
            rows[count++] = {dst, src, n, under};
            if (count == limit)
                flush();
        }
        void flush()
        {
            if (count > 0)
                kernel(rows, count, srcOr, colour, state.blend);
            count = 0;
        }
    };
    const int prefetchColumns = 64;
    const int batchRows = texture.pixels == target.pixels || columns >= prefetchColumns ? 1 : 64;
    const UnderRows underRows(target);
    Batch batch(state, state.texelOr, colour, batchRows);

    // Without a texture, or from one of a single texel value, every pixel
    // blends the same texel whatever the filter and addressing: it is never
    // read from the texture.
    if (!texture.pixels || texture.uniform) {
        const uint32_t texel = texture.pixels ? texture.uniformTexel : 0xFFFFFFFFu;
        Batch one(state, state.texelOr, colour, 64, oneTexelRowsKernel(bestSpanIsa(), state.blend));
        for (int64_t py = rowFirst; py < rowEnd; ++py)
            one.add(target.pixels + (size_t)py * target.width + colFirst, &texel, columns, underRows.at(py, colFirst));
        one.flush();
        return true;
    }

    const double uScale = shape.map.uScale, vScale = shape.map.vScale;
    const double uStart = shape.map.uStart, vStart = shape.map.vStart;
    const bool linear = shape.linear;
    int* cols = scratch<int>().reserve((size_t)columns);
    if (!cols)
        return true;

    if (!linear) {
        auto column = [&](int k) {
            return texelIndex(toIndex(uStart + ((double)(colFirst + k) - left) * uScale), texture.width, state.wrapU);
        };
        // Unscaled: texels run on one by one unless clamping or wrapping cut
        // in, which the two ends show (each step is then 0, 1 or 2 texels).
        bool contiguous = std::fabs(uScale - 1.0) < 1e-6 && column(columns - 1) - column(0) == columns - 1;
        cols[0] = column(0);
        if (!contiguous) {
            contiguous = true;
            for (int k = 1; k < columns; ++k) {
                cols[k] = column(k);
                contiguous = contiguous && cols[k] == cols[k - 1] + 1;
            }
        }
        // Transparent texels change nothing under these blends (unless what
        // lies under them is read from elsewhere).
        const TexelSpan* spans = texture.spans;
        bool skipClear = contiguous && spans && !target.under && (state.texelOr >> 24) == 0
            && (state.blend.kind == BlendKind::Over || state.blend.kind == BlendKind::Add);
        // Modulated, the opaque run takes a quicker kernel of its own.
        // Unmodulated, the kernel copies opaque groups as it goes; only a
        // long run is worth a call of its own, as a plain copy.
        bool splitOpaque = skipClear && state.blend.kind == BlendKind::Over;
        bool copyOpaque = colour == 0xFFFFFFFFu && state.texelOr == 0;
        Batch opaque(state, state.texelOr | 0xFF000000u, colour, batchRows);
        const int longRun = 256;
        // Unscaled, with a start on a grid of 1/65536 texel, the double below
        // is exact: each row's texture row is then the one above's plus one.
        const bool rowSteps = vScale == 1.0 && std::fabs(vStart) < 0x1p27
            && vStart * 0x1p16 == std::nearbyint(vStart * 0x1p16);
        const int64_t rowBase = rowSteps ? toIndex(vStart - top) : 0;
        auto textureRow = [&](int64_t py) {
            if (rowSteps)
                return texelIndex((int)std::clamp<int64_t>(rowBase + py, -1000000000, 1000000000), texture.height,
                    state.wrapV);
            return texelIndex(toIndex(vStart + ((double)py - top) * vScale), texture.height, state.wrapV);
        };
        uint32_t* gathered = contiguous ? nullptr : scratch<uint32_t>().reserve((size_t)columns);
        if (!contiguous && !gathered)
            return true;
        // Clamped, the texture rows read run on with the target rows;
        // wrapped, they may turn at any row.
        const int colBase = cols[0];
        int colLow = colBase, colHigh = contiguous ? colBase + columns - 1 : colBase;
        if (!contiguous)
            for (int k = 0; k < columns; ++k) {
                colLow = std::min(colLow, cols[k]);
                colHigh = std::max(colHigh, cols[k]);
            }
        const int firstTy = textureRow(rowFirst), lastTy = textureRow(rowEnd - 1);
        const TexelRows view = texelRows(texture, colLow, colHigh,
            state.wrapV ? unknownRow : std::min(firstTy, lastTy), state.wrapV ? unknownRow : std::max(firstTy, lastTy));
        if (!contiguous && view.left != 0)
            for (int k = 0; k < columns; ++k)
                cols[k] -= view.left;
        // Narrow rows that run down the texture one by one, with no spans to
        // skip by and nothing asked for ahead, only step their pointers.
        const bool rowsRunOn = rowSteps && rowBase + rowFirst >= 0 && rowBase + rowEnd <= texture.height;
        if (contiguous && !skipClear && rowsRunOn && columns < prefetchColumns) {
            const uint32_t* src = view.at(colBase, firstTy);
            uint32_t* row = target.pixels + (size_t)rowFirst * target.width + colFirst;
            if (!underRows.pixels) {
                for (int64_t py = rowFirst; py < rowEnd; ++py, row += target.width, src += view.pitch)
                    batch.add(row, src, columns, nullptr);
            } else {
                for (int64_t py = rowFirst; py < rowEnd; ++py, row += target.width, src += view.pitch)
                    batch.add(row, src, columns, underRows.at(py, colFirst));
            }
            batch.flush();
            return true;
        }
        int gatheredTy = -1;
        // Texture rows of the next row and of the one after.
        int nextTy = firstTy, aheadTy = textureRow(rowFirst + 1);
        for (int64_t py = rowFirst; py < rowEnd; ++py) {
            const int ty = nextTy;
            nextTy = aheadTy;
            const uint32_t* src = view.at(colBase, ty);
            uint32_t* row = target.pixels + (size_t)py * target.width + colFirst;
            if (py + 2 < rowEnd) {
                aheadTy = textureRow(py + 2);
                // Narrow rows are not asked for ahead: it costs more than it saves.
                if (contiguous && columns >= prefetchColumns) {
                    // Texture and target rows often begin a new page, where
                    // the hardware prefetcher stops: the start of the row
                    // after next of both is asked for now, the prefetcher
                    // takes the rest of a long row.
                    int from = 0, to = columns;
                    if (skipClear) {
                        from = std::max(0, spans[aheadTy].visibleFirst - colBase);
                        to = std::min(columns, spans[aheadTy].visibleEnd - colBase);
                    }
                    to = std::min(to, from + 256);
                    const char* next = (const char*)view.at(colBase, aheadTy);
                    const char* nextRow = (const char*)(row + 2 * (size_t)target.width);
                    for (int offset = from * 4; offset < to * 4; offset += 64) {
                        __builtin_prefetch(next + offset);
                        __builtin_prefetch(nextRow + offset, 1);
                    }
                }
            }
            if (skipClear) {
                const TexelSpan& span = spans[ty];
                int from = std::max(0, span.visibleFirst - colBase), to = std::min(columns, span.visibleEnd - colBase);
                int opaqueFrom = std::max(from, span.opaqueFirst - colBase);
                int opaqueTo = std::min(to, span.opaqueEnd - colBase);
                bool split = splitOpaque && opaqueFrom < opaqueTo && (!copyOpaque || opaqueTo - opaqueFrom >= longRun);
                if (!split) {
                    batch.add(row + from, src + from, to - from, nullptr);
                    continue;
                }
                batch.add(row + from, src + from, opaqueFrom - from, nullptr);
                if (copyOpaque)
                    memcpy(row + opaqueFrom, src + opaqueFrom, (size_t)(opaqueTo - opaqueFrom) * 4);
                else
                    opaque.add(row + opaqueFrom, src + opaqueFrom, opaqueTo - opaqueFrom, nullptr);
                batch.add(row + opaqueTo, src + opaqueTo, to - opaqueTo, nullptr);
                continue;
            }
            const uint32_t* under = underRows.at(py, colFirst);
            if (contiguous) {
                batch.add(row, src, columns, under);
                continue;
            }
            // Magnified, rows in turn often read one texture row: it is
            // gathered once for them (drawn into itself, each row reads what
            // the rows before it left).
            if (ty != gatheredTy || texture.pixels == target.pixels) {
                scaledRowKernels().points(gathered, view.at(view.left, ty), cols, columns, view.width);
                gatheredTy = ty;
            }
            blendSpan(row, gathered, columns, state.texelOr, colour, state.blend, under);
        }
        batch.flush();
        opaque.flush();
        return true;
    }

    bilinearRectangle(target, texture, state, colour, shape.map, colFirst, columns, rowFirst, rowEnd);
    return true;
}

} // namespace

bool rasterRectangleReach(const RasterTarget& target, const RasterTexture& texture, const RasterState& state,
    const RasterVertex* v, int inset, RectangleReach& out)
{
    RectangleShape shape;
    if (!rectangleShape(target, texture, state, v, shape) || shape.culled)
        return false;
    shape.colFirst += inset;
    shape.colEnd -= inset;
    shape.rowFirst += inset;
    shape.rowEnd -= inset;
    if (shape.colFirst >= shape.colEnd || shape.rowFirst >= shape.rowEnd)
        return false;
    out = {(int)shape.colFirst, (int)shape.rowFirst, (int)shape.colEnd, (int)shape.rowEnd, 0, 0, 0, 0};
    if (!texture.pixels)
        return true;
    const RectangleMapping& m = shape.map;
    auto at = [](double start, double scale, double origin, int64_t pixel) {
        return start + ((double)pixel - origin) * scale;
    };
    const double u0 = at(m.uStart, m.uScale, m.left, shape.colFirst), u1 = at(m.uStart, m.uScale, m.left, shape.colEnd - 1);
    const double v0 = at(m.vStart, m.vScale, m.top, shape.rowFirst), v1 = at(m.vStart, m.vScale, m.top, shape.rowEnd - 1);
    if (shape.linear) {
        // Both taps of each end; the second may weigh nothing.
        auto low = [](double t0, double t1) { return (int64_t)toIndex(std::floor(std::fmin(t0, t1) - 0.5)); };
        auto high = [](double t0, double t1) { return (int64_t)toIndex(std::floor(std::fmax(t0, t1) - 0.5)) + 1; };
        reachAxis(low(u0, u1), high(u0, u1), texture.width, state.wrapU, out.texelLeft, out.texelRight);
        reachAxis(low(v0, v1), high(v0, v1), texture.height, state.wrapV, out.texelTop, out.texelBottom);
        return true;
    }
    reachAxis(toIndex(u0), toIndex(u1), texture.width, state.wrapU, out.texelLeft, out.texelRight);
    reachAxis(toIndex(v0), toIndex(v1), texture.height, state.wrapV, out.texelTop, out.texelBottom);
    return true;
}

bool rasterRectangleCopies(const RasterTarget& target, const RasterTexture& texture, const RasterState& state,
    const RasterVertex* v, int& dx, int& dy)
{
    RectangleShape shape;
    if (!texture.pixels || !rectangleShape(target, texture, state, v, shape) || shape.culled
        || shape.colour != 0xFFFFFFFFu || shape.colFirst >= shape.colEnd || shape.rowFirst >= shape.rowEnd)
        return false;
    const RectangleMapping& m = shape.map;
    // Each axis maps pixel p to texel p + d, with a margin over any rounding
    // of the mapping: point sampling well inside a texel, the bilinear
    // filter on a texel centre (a weight that rounds to 0 or 256).
    auto axis = [&](double start, double origin, double scale, int64_t first, int64_t end, int n, int& d) {
        const double drift = std::fabs(scale - 1.0) * std::fmax(std::fabs((double)first - origin), std::fabs((double)end - origin));
        const double offset = start - origin;
        if (!(drift < 1.0 / 4096 && std::fabs(offset) < 1e7))
            return false;
        double whole;
        if (shape.linear) {
            whole = std::nearbyint(offset - 0.5);
            if (!(std::fabs(offset - 0.5 - whole) + drift < 1.0 / 1024))
                return false;
        } else {
            whole = std::floor(offset);
            const double part = offset - whole;
            if (!(part - drift > 1.0 / 64 && part + drift < 1.0 - 1.0 / 64))
                return false;
        }
        d = (int)whole;
        return first + d >= 0 && end + d <= n;
    };
    return axis(m.uStart, m.left, m.uScale, shape.colFirst, shape.colEnd, texture.width, dx)
        && axis(m.vStart, m.top, m.vScale, shape.rowFirst, shape.rowEnd, texture.height, dy);
}
