// The frame record: commands kept until Present, compared with the last
// frame's and run only where they change the picture.
#include "host/d3d9/frame_record.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "host/d3d9/host_state.h"
#include "host/d3d9/pixel_formats.h"
#include "host/d3d9/soft_objects.h"
#include "host/d3d9/whole_numbers.h"

namespace {

// A program that draws without presenting (a lost device) keeps no
// unbounded list: past this many commands the list runs at once.
constexpr size_t pendingLimit = 8192;
// Surfaces one frame may touch and still be compared with the last one.
constexpr int touchLimit = 32;
// How many of the last commands are looked at for writes overwritten unseen.
constexpr size_t deadScanLimit = 16384;
// How many of the last commands are looked at for the writer of the pixels
// under a draw: one of many small draws (tiles) side by side over a clear
// would look back over all the others, for nothing (the clear skips the
// pixels of one of them at most).
constexpr size_t underScanLimit = 8;
constexpr FrameRect everywhere = {INT_MIN / 4, INT_MIN / 4, INT_MAX / 4, INT_MAX / 4};

bool isEmpty(const FrameRect& r) { return r.left >= r.right || r.top >= r.bottom; }

FrameRect intersect(const FrameRect& a, const FrameRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom)};
}

FrameRect unite(const FrameRect& a, const FrameRect& b)
{
    if (isEmpty(a))
        return b;
    if (isEmpty(b))
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
        std::max(a.bottom, b.bottom)};
}

bool inside(const FrameRect& inner, const FrameRect& outer)
{
    return isEmpty(inner) || (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom);
}

FrameRect wholeOf(const SoftSurface* s) { return {0, 0, (int)s->width, (int)s->height}; }

FrameSurfaceUse use(SoftDevice* d, SoftSurface* s)
{
    if (!s)
        return {nullptr, 0, 0};
    s->pendingStamp = d->frames.stamp;
    return {s, s->serial, s->outsideWrites};
}

FrameSurfaceUse useTarget(SoftDevice* d, SoftSurface* s)
{
    s->writeStamp = d->frames.stamp;
    return use(d, s);
}

void append(SoftDevice* d, const FrameCommand& c)
{
    FrameList& list = d->frames.current;
    list.commands.push_back(c);
    if (d3dHostState().immediateDevice || list.commands.size() - list.executed > pendingLimit)
        softFlush(d);
}

void runClear(const FrameCommand& c, const FrameRect& clip)
{
    FrameRect r = intersect(c.bounds, clip);
    if (isEmpty(r))
        return;
    SoftSurface* s = c.target.surface;
    uint32_t* first = s->pixels + (size_t)r.top * s->width + r.left;
    for (int x = 0; x < r.right - r.left; ++x)
        first[x] = c.colour;
    for (int y = r.top + 1; y < r.bottom; ++y)
        memcpy(s->pixels + (size_t)y * s->width + r.left, first, (size_t)(r.right - r.left) * 4);
}

// A copy gives the pixels as the source's format holds them; a stretch
// samples the nearest source pixel (a linear filter is taken as point).
void runCopy(const FrameCommand& c, const FrameRect& clip)
{
    FrameRect to = intersect(c.bounds, clip);
    if (isEmpty(to))
        return;
    const SoftSurface* src = c.source.surface;
    SoftSurface* dst = c.target.surface;
    int64_t sw = c.from.right - c.from.left, sh = c.from.bottom - c.from.top;
    int64_t dw = c.bounds.right - c.bounds.left, dh = c.bounds.bottom - c.bounds.top;
    bool same = sw == dw && sh == dh;
    for (int y = to.top; y < to.bottom; ++y) {
        int64_t sy = c.from.top + ((int64_t)(y - c.bounds.top) * 2 + 1) * sh / (2 * dh);
        const uint32_t* in = src->pixels + (size_t)sy * src->width;
        uint32_t* out = dst->pixels + (size_t)y * dst->width;
        if (same) {
            copyPixelsAsStored(src->format, in + c.from.left + (to.left - c.bounds.left), out + to.left,
                (size_t)(to.right - to.left));
            continue;
        }
        for (int x = to.left; x < to.right; ++x)
            out[x] = pixelAsStored(src->format,
                in[c.from.left + ((int64_t)(x - c.bounds.left) * 2 + 1) * sw / (2 * dw)]);
    }
}

void runDraw(const FrameList& list, const FrameCommand& c, const FrameRect& clip)
{
    FrameRect r = intersect(c.bounds, clip);
    if (isEmpty(r))
        return;
    SoftSurface* s = c.target.surface;
    RasterTarget target{s->pixels, (int)s->width, (int)s->height, r.left, r.top, r.right, r.bottom};
    if (c.underKind == FrameUnder::Colour) {
        // Commands run on the main thread only.
        static std::vector<uint32_t> row;
        row.assign((size_t)(r.right - r.left), c.colour);
        target.under = row.data();
        target.underX = -r.left;
    } else if (c.underKind == FrameUnder::Surface) {
        const SoftSurface* under = c.under.surface;
        target.under = under->pixels;
        target.underPitch = (int)under->width;
        target.underX = c.underX;
        target.underY = c.underY;
    }
    RasterTexture texture = c.texture;
    softScannedTexels(c.source.surface, texture);
    const RasterVertex* v = list.vertices.data() + c.firstVertex;
    if (c.quad) {
        rasterQuad(target, texture, c.state, v);
        return;
    }
    for (uint32_t i = 0; i + 2 < c.vertexCount; i += 3)
        rasterTriangle(target, texture, c.state, v[i], v[i + 1], v[i + 2]);
}

void runInside(const FrameList& list, const FrameCommand& c, const FrameRect& clip)
{
    switch (c.kind) {
    case FrameCommandKind::Clear: runClear(c, clip); return;
    case FrameCommandKind::Copy: runCopy(c, clip); return;
    case FrameCommandKind::Draw: runDraw(list, c, clip); return;
    }
}

// Around its hole: the bands above and below it, and the parts beside it.
void run(const FrameList& list, const FrameCommand& c, const FrameRect& clip)
{
    const FrameRect& h = c.hole;
    if (isEmpty(h)) {
        runInside(list, c, clip);
        return;
    }
    const FrameRect& b = c.bounds;
    runInside(list, c, intersect(clip, {b.left, b.top, b.right, h.top}));
    runInside(list, c, intersect(clip, {b.left, h.top, h.left, h.bottom}));
    runInside(list, c, intersect(clip, {h.right, h.top, b.right, h.bottom}));
    runInside(list, c, intersect(clip, {b.left, h.bottom, b.right, b.bottom}));
}

// The surface a draw reads the pixels under it from, else 0.
uint64_t underSerial(const FrameCommand& c)
{
    return c.kind == FrameCommandKind::Draw && c.underKind == FrameUnder::Surface ? c.under.serial : 0;
}

struct Overwrite {
    uint64_t serial;
    FrameRect rect; // what later commands overwrite before any reads it
};

Overwrite* overwriteOf(Overwrite* items, int count, uint64_t serial)
{
    for (int i = 0; i < count; ++i)
        if (items[i].serial == serial)
            return &items[i];
    return nullptr;
}

int64_t areaOf(const FrameRect& r) { return isEmpty(r) ? 0 : (int64_t)(r.right - r.left) * (r.bottom - r.top); }

// Writes that a later clear, copy or covering draw of their surface
// overwrites whole before any command reads them leave nothing in the frame:
// pending ones need not run, and none counts when frames are compared (what
// a read back took from them reaches the frame only through later uses of
// other surfaces); of one overwritten in part, the largest rectangle known
// overwritten need not run (unless it reads what it writes: its pixels then
// depend on the order it writes them). Blends read only their own pixel, so
// writes elsewhere in between do not keep them alive, and a dead command
// reads nothing. Marks only ever grow as the list does. Commands before
// `first` are not looked at (a flush marks only what is pending, so a device
// that flushes every call does not rescan its list).
void markDead(FrameList& list, size_t first)
{
    Overwrite items[touchLimit];
    int count = 0;
    size_t stop = list.commands.size() > deadScanLimit ? list.commands.size() - deadScanLimit : 0;
    stop = std::max(stop, first);
    for (size_t i = list.commands.size(); i-- > stop;) {
        FrameCommand& c = list.commands[i];
        Overwrite* o = overwriteOf(items, count, c.target.serial);
        if (o && inside(c.bounds, o->rect))
            c.dead = true;
        if (c.dead)
            continue;
        const FrameRect hole = o ? intersect(c.bounds, o->rect) : FrameRect{0, 0, 0, 0};
        if (areaOf(hole) > areaOf(c.hole) && c.source.serial != c.target.serial)
            c.hole = hole;
        for (uint64_t serial : {c.source.serial, underSerial(c)})
            if (Overwrite* read = serial ? overwriteOf(items, count, serial) : nullptr)
                read->rect = {0, 0, 0, 0};
        const FrameRect& written = c.kind == FrameCommandKind::Draw ? c.cover : c.bounds;
        if (isEmpty(written))
            continue;
        if (!o && count < touchLimit) {
            o = &items[count++];
            *o = {c.target.serial, {0, 0, 0, 0}};
        }
        // Of two overwritten rectangles neither inside the other, the larger
        // is kept: both are overwritten before anything reads them.
        if (o && !inside(written, o->rect) && (inside(o->rect, written) || areaOf(written) > areaOf(o->rect)))
            o->rect = written;
    }
}

// Reading the pixels under a draw from elsewhere saves only where the clear
// or copy that wrote them need not run; elsewhere (it runs for a larger
// hole, or for a read between) it costs a read more: the draw reads the
// target, which that clear or copy writes (what it skips of the draw's
// bounds is overwritten later, unread).
void keepUnderOnlyWhereSaved(FrameList& list, size_t first)
{
    for (size_t i = first; i < list.commands.size(); ++i) {
        FrameCommand& c = list.commands[i];
        if (c.kind != FrameCommandKind::Draw || c.underKind == FrameUnder::Target || c.dead)
            continue;
        const FrameCommand& p = list.commands[c.underFrom];
        if (p.dead || inside(c.bounds, p.hole))
            continue;
        c.underKind = FrameUnder::Target;
        c.cover = c.ownCover;
    }
}

void runPending(FrameList& list, const FrameRect& clip)
{
    for (size_t i = list.executed; i < list.commands.size(); ++i)
        if (!list.commands[i].dead)
            run(list, list.commands[i], clip);
    list.executed = list.commands.size();
}

void clear(FrameList& list)
{
    list.commands.clear();
    list.vertices.clear();
    list.executed = 0;
}

bool sameUse(const FrameSurfaceUse& a, const FrameSurfaceUse& b)
{
    return a.serial == b.serial && a.outsideWrites == b.outsideWrites;
}

bool sameRect(const FrameRect& a, const FrameRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool sameState(const RasterState& a, const RasterState& b)
{
    return a.blend.kind == b.blend.kind && a.blend.srcBlend == b.blend.srcBlend
        && a.blend.destBlend == b.blend.destBlend && a.texelOr == b.texelOr && a.diffuseOr == b.diffuseOr
        && a.minLinear == b.minLinear && a.magLinear == b.magLinear && a.wrapU == b.wrapU && a.wrapV == b.wrapV
        && a.cullMode == b.cullMode;
}

bool sameCommand(const FrameList& la, const FrameCommand& a, const FrameList& lb, const FrameCommand& b)
{
    if (a.kind != b.kind || !sameUse(a.target, b.target) || !sameUse(a.source, b.source)
        || !sameRect(a.bounds, b.bounds))
        return false;
    switch (a.kind) {
    case FrameCommandKind::Clear: return a.colour == b.colour;
    case FrameCommandKind::Copy: return sameRect(a.from, b.from);
    case FrameCommandKind::Draw:
        // Where it reads the pixels under it changes nothing of what it
        // writes: those pixels are the clear's or the copy's, compared in
        // their own place (unless that place need not run in either frame).
        if (a.underKind == b.underKind
            && ((a.underKind == FrameUnder::Colour && a.colour != b.colour)
                || (a.underKind == FrameUnder::Surface
                    && (!sameUse(a.under, b.under) || a.underX != b.underX || a.underY != b.underY))))
            return false;
        return sameState(a.state, b.state) && a.quad == b.quad && a.vertexCount == b.vertexCount
            && memcmp(la.vertices.data() + a.firstVertex, lb.vertices.data() + b.firstVertex,
                   sizeof(RasterVertex) * a.vertexCount)
            == 0;
    }
    return false;
}

struct Touch {
    uint64_t serial;
    bool written;
    bool read; // some command read it already
    bool reused; // written again after a command read it
    FrameRect region; // what the first write covered
    FrameRect damage; // what runs again
};

struct Touches {
    Touch items[touchLimit];
    int count = 0;
    Touch* find(uint64_t serial)
    {
        for (int i = 0; i < count; ++i)
            if (items[i].serial == serial)
                return &items[i];
        return nullptr;
    }
};

// A list whose result depends only on its inputs: every surface it writes is
// first overwritten (a clear, a copy or a covering draw) and later written
// only inside that.
bool independent(const FrameList& list, Touches& touches)
{
    for (const FrameCommand& c : list.commands) {
        if (c.dead)
            continue;
        for (uint64_t serial : {c.source.serial, underSerial(c)}) {
            if (!serial)
                continue;
            Touch* read = touches.find(serial);
            if (!read) {
                if (touches.count == touchLimit)
                    return false;
                read = &touches.items[touches.count++];
                *read = {serial, false, false, false, {0, 0, 0, 0}, {0, 0, 0, 0}};
            }
            read->read = true;
        }
        Touch* t = touches.find(c.target.serial);
        if (!t) {
            const FrameRect& region = c.kind == FrameCommandKind::Draw ? c.cover : c.bounds;
            if (isEmpty(region) || !inside(c.bounds, region) || touches.count == touchLimit)
                return false;
            touches.items[touches.count++] = {c.target.serial, true, false, false, region, {0, 0, 0, 0}};
            continue;
        }
        if (!t->written || !inside(c.bounds, t->region))
            return false;
        t->reused = t->reused || t->read;
    }
    return true;
}

FrameRect grow(const FrameRect& r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// What runs again on each surface the frame writes, in its damage; false:
// everything runs. A pixel outside it comes out as in the last frame: every
// command writing it is unchanged, and so is every texel they read, a
// change spreading through each surface read as far as the texels of a
// pixel lie from it (a whole draw when that is not known). A surface written
// again after it was read held other pixels when it was read than at the
// end of the last frame: then every surface runs again in one rectangle, the
// union of the damage, so that such a read finds its texels run again in
// order (it must read each texel at its own pixel).
bool damage(const FrameRecorder& f, Touches& touches)
{
    const FrameList& now = f.current;
    const FrameList& was = f.last;
    if (!f.lastValid || now.commands.size() != was.commands.size() || !independent(now, touches))
        return false;
    bool reused = false;
    for (int i = 0; i < touches.count; ++i)
        reused = reused || touches.items[i].reused;
    for (size_t i = 0; i < now.commands.size(); ++i) {
        const FrameCommand& a = now.commands[i];
        const FrameCommand& b = was.commands[i];
        if (a.dead && b.dead)
            continue;
        if (a.kind != b.kind || a.target.serial != b.target.serial)
            return false;
        Touch* t = touches.find(a.target.serial);
        const Touch* read = a.source.serial && !a.dead ? touches.find(a.source.serial) : nullptr;
        const Touch* under = underSerial(a) && !a.dead ? touches.find(underSerial(a)) : nullptr;
        if (!t || (read && read->reused && a.footprint != 0)
            || (under && under->reused && (a.underX != 0 || a.underY != 0)))
            return false;
        if (!sameCommand(now, a, was, b)) {
            t->damage = unite(t->damage, unite(a.bounds, b.bounds));
            continue;
        }
        if (read && !isEmpty(read->damage)) {
            if (a.footprint < 0)
                t->damage = unite(t->damage, a.bounds);
            else
                t->damage = unite(t->damage, intersect(grow(read->damage, a.footprint), a.bounds));
        }
        // The pixels under a draw lie where it reads them, moved by the offset.
        if (under && !isEmpty(under->damage)) {
            const FrameRect& u = under->damage;
            const FrameRect moved = {u.left - a.underX, u.top - a.underY, u.right - a.underX, u.bottom - a.underY};
            t->damage = unite(t->damage, intersect(moved, a.bounds));
        }
    }
    if (reused) {
        FrameRect all = {0, 0, 0, 0};
        for (int i = 0; i < touches.count; ++i)
            all = unite(all, touches.items[i].damage);
        for (int i = 0; i < touches.count; ++i)
            if (touches.items[i].written)
                touches.items[i].damage = all;
    }
    return true;
}

// Each pending command, inside the damage of the surface it writes.
void runDamage(FrameList& list, Touches& touches)
{
    for (size_t i = list.executed; i < list.commands.size(); ++i) {
        const FrameCommand& c = list.commands[i];
        const Touch* t = c.dead ? nullptr : touches.find(c.target.serial);
        if (t && !isEmpty(t->damage))
            run(list, c, t->damage);
    }
    list.executed = list.commands.size();
}

FrameRect drawBounds(const RasterVertex* v, uint32_t count, const RasterTarget& raster)
{
    FrameRect clip = {raster.clipLeft, raster.clipTop, raster.clipRight, raster.clipBottom};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (uint32_t i = 0; i < count; ++i) {
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y))
            return clip;
        minX = std::min(minX, (double)v[i].x);
        maxX = std::max(maxX, (double)v[i].x);
        minY = std::min(minY, (double)v[i].y);
        maxY = std::max(maxY, (double)v[i].y);
    }
    if (!(maxX - minX < 1e7 && maxY - minY < 1e7) || std::fabs(minX) > 1e7 || std::fabs(minY) > 1e7)
        return clip;
    FrameRect box = {(int)floorWhole(minX) - 1, (int)floorWhole(minY) - 1, (int)ceilWhole(maxX) + 2,
        (int)ceilWhole(maxY) + 2};
    return intersect(box, clip);
}

// Texels within one of the pixel: an affine draw whose texture lies on the
// screen with an offset of at most a pixel, clamped, not past its far edges.
int drawFootprint(const RasterVertex* v, uint32_t count, const RasterTexture& t, const RasterState& s,
    const FrameRect& bounds)
{
    if (!t.pixels)
        return 0;
    if (s.wrapU || s.wrapV || bounds.right > t.width + 1 || bounds.bottom > t.height + 1)
        return -1;
    for (uint32_t i = 0; i < count; ++i) {
        double cu = (double)v[i].u * t.width - v[i].x, cv = (double)v[i].v * t.height - v[i].y;
        if (v[i].rhw != v[0].rhw || !(cu >= -0.5 && cu <= 1.5 && cv >= -0.5 && cv <= 1.5))
            return -1;
    }
    return 1;
}

bool texelsOpaque(SoftSurface* level, const RectangleReach& r)
{
    return softTexelsOpaque(level, {r.texelLeft, r.texelTop, r.texelRight, r.texelBottom});
}

// The pixels an opaque rectangle, writing `reach`, writes whatever they
// held: blending off, or alpha blending of texels that all have alpha 255 at
// an opacity of 255. Its edge pixels may mix in texels past the picture:
// then only those inside them count (and the state tells the rasterizer of
// them). Known opaque, at any opacity, its texels take the kernels for
// opaque texels (the same bytes: every texel read is opaque already).
FrameRect drawCover(const RasterTarget& raster, const RasterTexture& texture, SoftSurface* level, RasterState& state,
    const RasterVertex* v, const RectangleReach& reach)
{
    const FrameRect none = {0, 0, 0, 0};
    if (state.blend.kind != BlendKind::Replace && state.blend.kind != BlendKind::Over)
        return none;
    const FrameRect whole = {reach.left, reach.top, reach.right, reach.bottom};
    if (state.blend.kind == BlendKind::Replace)
        return whole;
    const bool full = (v[0].colour | state.diffuseOr) >> 24 == 255;
    if (!texture.pixels || state.texelOr >> 24 == 255)
        return full ? whole : none;
    if (texelsOpaque(level, reach)) {
        state.texelOr |= 0xFF000000u;
        return full ? whole : none;
    }
    RectangleReach inner;
    if (rasterRectangleReach(raster, texture, state, v, 1, inner) && texelsOpaque(level, inner)) {
        state.opaqueLeft = inner.left;
        state.opaqueTop = inner.top;
        state.opaqueRight = inner.right;
        state.opaqueBottom = inner.bottom;
        return full ? FrameRect{inner.left, inner.top, inner.right, inner.bottom} : none;
    }
    return none;
}

// A covering rectangle that gives each pixel its texel as stored: unmodulated
// at a whole offset, and the texels' alpha its own (or 255 already: known
// opaque, as a whole or where it reads them). `texelOr` is the one it was
// drawn with, before its cover was known.
// Where it lies is looked at only once a blend over it asks (copiesAt).
bool drawCopies(SoftSurface* level, uint32_t texelOr, const RasterState& state)
{
    if (level->format != D3DFMT_A8R8G8B8 || (state.texelOr != 0 && state.texelOr != 0xFF000000u))
        return false;
    return state.texelOr == 0 || texelOr == 0 || softSurfaceOpaque(level);
}

// Whether a command that copies does so at its offset (a draw: at a whole
// offset, unmodulated, found now).
bool copiesAt(const FrameList& list, FrameCommand& p)
{
    if (!p.copies || p.kind != FrameCommandKind::Draw)
        return p.copies;
    SoftSurface* s = p.target.surface;
    const RasterTarget raster{s->pixels, (int)s->width, (int)s->height, p.bounds.left, p.bounds.top, p.bounds.right,
        p.bounds.bottom};
    p.copies = rasterRectangleCopies(raster, p.texture, p.state, list.vertices.data() + p.firstVertex, p.copyX, p.copyY);
    return p.copies;
}

// The pixels a copy or covering draw gives as its source's: a draw reading
// what is under it from elsewhere writes the rest of its bounds too.
const FrameRect& copied(const FrameCommand& p)
{
    if (p.kind != FrameCommandKind::Draw)
        return p.bounds;
    return p.underKind == FrameUnder::Target ? p.cover : p.ownCover;
}

// A rectangle that blends over its bounds, all of which a pending clear or
// copy wrote last (nothing wrote them since, and not the copy's source
// either), reads the pixels under it from there: the clear or copy need not
// write them first, the draw writes them all.
void findUnder(SoftDevice* d, FrameCommand& c)
{
    if (c.state.blend.kind != BlendKind::Over && c.state.blend.kind != BlendKind::Add)
        return;
    FrameList& list = d->frames.current;
    const size_t end = list.commands.size();
    const size_t stop = std::max(list.executed, end > underScanLimit ? end - underScanLimit : 0);
    for (size_t i = end; i-- > stop;) {
        FrameCommand& p = list.commands[i];
        if (p.target.serial != c.target.serial || isEmpty(intersect(p.bounds, c.bounds)))
            continue;
        if (p.kind == FrameCommandKind::Clear && inside(c.bounds, p.bounds)) {
            c.underKind = FrameUnder::Colour;
            c.colour = p.colour;
        } else if (p.copies && inside(c.bounds, copied(p)) && copiesAt(list, p)) {
            for (size_t j = i + 1; j < end; ++j)
                if (list.commands[j].target.serial == p.source.serial)
                    return;
            c.under = use(d, p.source.surface);
            if (!sameUse(c.under, p.source))
                return;
            c.underKind = FrameUnder::Surface;
            c.underX = p.copyX;
            c.underY = p.copyY;
        } else {
            return;
        }
        c.underFrom = i;
        c.ownCover = c.cover;
        c.cover = c.bounds;
        return;
    }
}

// Whether every pixel a rectangle writes gets alpha 255: blended, its
// texels opaque at full opacity wherever it writes (its cover); blending
// off, the same and the texels' alpha 255 whatever they hold.
bool writesOpaque(const FrameCommand& c, const RasterTexture& texture, uint32_t colour)
{
    if (!inside(c.bounds, c.cover))
        return false;
    if (c.state.blend.kind == BlendKind::Over)
        return true;
    return c.state.blend.kind == BlendKind::Replace && (colour | c.state.diffuseOr) >> 24 == 255
        && (!texture.pixels || c.state.texelOr >> 24 == 255);
}

} // namespace

void softRecordClear(SoftDevice* d, SoftSurface* target, FrameRect rect, uint32_t colour)
{
    if (colour >> 24 == 255)
        softOpaqueWritten(target, rect);
    else
        softPixelsWritten(target, false);
    softClearWritten(target, rect, colour);
    FrameCommand c{};
    c.kind = FrameCommandKind::Clear;
    c.target = useTarget(d, target);
    c.bounds = rect;
    c.colour = colour;
    append(d, c);
}

void softRecordCopy(SoftDevice* d, SoftSurface* source, FrameRect from, SoftSurface* target, FrameRect to)
{
    // A copy reads only `from` (a stretch samples the nearest texel).
    if (softCopiedTexelsOpaque(source, from))
        softOpaqueWritten(target, to);
    else
        softPixelsWritten(target, false);
    FrameCommand c{};
    c.kind = FrameCommandKind::Copy;
    c.target = useTarget(d, target);
    c.source = use(d, source);
    c.bounds = to;
    c.from = from;
    bool same = from.right - from.left == to.right - to.left && from.bottom - from.top == to.bottom - to.top;
    c.footprint = same && from.left == to.left && from.top == to.top ? 0 : -1;
    c.copies = same && source != target && source->format == D3DFMT_A8R8G8B8;
    c.copyX = from.left - to.left;
    c.copyY = from.top - to.top;
    append(d, c);
}

void softRecordDraw(SoftDevice* d, SoftSurface* target, SoftSurface* textureLevel, const RasterTarget& raster,
    const RasterTexture& texture, const RasterState& state, const RasterVertex* vertices, uint32_t count, bool quad)
{
    if (count == 0)
        return;
    const FrameRect opaqueBefore = target->opaqueArea;
    FrameList& list = d->frames.current;
    FrameCommand c{};
    c.kind = FrameCommandKind::Draw;
    c.target = useTarget(d, target);
    c.source = use(d, texture.pixels ? textureLevel : nullptr);
    c.bounds = drawBounds(vertices, count, raster);
    c.footprint = drawFootprint(vertices, count, texture, state, c.bounds);
    c.state = state;
    RectangleReach reach;
    bool opaque = false, cleared = false;
    uint32_t clearedTexel = 0;
    if (quad && rasterRectangleReach(raster, texture, state, vertices, 0, reach)) {
        // A rectangle writes exactly these pixels.
        c.bounds = {reach.left, reach.top, reach.right, reach.bottom};
        if (!texture.pixels || textureLevel != target) {
            c.cover = drawCover(raster, texture, textureLevel, c.state, vertices, reach);
            if (!isEmpty(c.cover) && texture.pixels)
                c.copies = drawCopies(textureLevel, state.texelOr, c.state);
            // Before a blend over a clear or a copy takes its bounds as its
            // cover.
            opaque = writesOpaque(c, texture, vertices[0].colour);
            if (!inside(c.bounds, c.cover))
                findUnder(d, c);
            const FrameRect texels = {reach.texelLeft, reach.texelTop, reach.texelRight, reach.texelBottom};
            cleared = texture.pixels && softClearedTexel(textureLevel, texels, clearedTexel);
        }
    }
    softDrawWritten(target, opaqueBefore, c.bounds, opaque, c.state.blend.kind == BlendKind::Add);
    c.texture = texture;
    c.texture.spans = nullptr;
    // What a clear wrote where it reads, as the rasterizer takes a texture of
    // one texel value (a screen target cleared for a blank or black scene).
    if (cleared) {
        c.texture.uniform = true;
        c.texture.uniformTexel = clearedTexel;
    }
    c.firstVertex = (uint32_t)list.vertices.size();
    c.vertexCount = count;
    c.quad = quad;
    list.vertices.insert(list.vertices.end(), vertices, vertices + count);
    append(d, c);
}

void softFlush(SoftDevice* d)
{
    markDead(d->frames.current, d->frames.current.executed);
    keepUnderOnlyWhereSaved(d->frames.current, d->frames.current.executed);
    runPending(d->frames.current, everywhere);
    ++d->frames.stamp;
}

void softFlushFor(SoftSurface* s)
{
    if (s && s->device && s->pendingStamp == s->device->frames.stamp)
        softFlush(s->device);
}

void softForgetLastFrame(SoftDevice* d)
{
    softFlush(d);
    clear(d->frames.current);
    clear(d->frames.last);
    d->frames.lastValid = false;
}

FrameRect softFinishFrame(SoftDevice* d)
{
    FrameRecorder& f = d->frames;
    FrameRect whole = wholeOf(d->backBuffer);
    FrameRect area = whole;
    markDead(f.current, 0);
    keepUnderOnlyWhereSaved(f.current, f.current.executed);
    Touches touches;
    // When part of it ran early (pixels were read back), the rest runs in
    // full. The next frame is still compared with this one: a surface
    // written from outside meanwhile (a lock) changed the uses of it that
    // this frame recorded before the write, so they count as changed.
    if (f.current.executed == 0 && damage(f, touches)) {
        // The back buffer written from outside since the last frame (locked
        // before any command used it) may differ where no command writes.
        const Touch* back = touches.find(d->backBuffer->serial);
        if (d->backBuffer->outsideWrites == f.shownWrites)
            area = back ? back->damage : FrameRect{0, 0, 0, 0};
        runDamage(f.current, touches);
    } else {
        runPending(f.current, everywhere);
    }
    std::swap(f.current, f.last);
    f.lastValid = true;
    f.shownWrites = d->backBuffer->outsideWrites;
    clear(f.current);
    ++f.stamp;
    return intersect(area, whole);
}
