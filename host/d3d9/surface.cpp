// Surfaces and textures: CPU pixel buffers with Windows-style locking.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/d3d9/host_state.h"
#include "host/d3d9/pixel_formats.h"
#include "host/d3d9/pixel_pages.h"
#include "host/d3d9/soft_objects.h"

namespace {

void releaseDevice(SoftDevice* device)
{
    if (device)
        device->Release();
}

HRESULT lockSurface(SoftSurface* s, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    HRESULT hr = d3dScriptedResult(D3dCall::LockRect);
    if (FAILED(hr))
        return hr;
    if (!locked || s->locked || !s->pixels || !s->lockable)
        return D3DERR_INVALIDCALL;
    softFlushFor(s);
    LONG left = 0, top = 0;
    UINT bottom = s->height;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom
            || (UINT)rect->right > s->width || (UINT)rect->bottom > s->height)
            return D3DERR_INVALIDCALL;
        left = rect->left;
        top = rect->top;
        bottom = (UINT)rect->bottom;
    }
    if (s->format == D3DFMT_R5G6B5) {
        size_t count = (size_t)s->width * s->height;
        s->lock16 = (uint16_t*)malloc(count * sizeof(uint16_t));
        if (!s->lock16)
            return E_OUTOFMEMORY;
        for (size_t i = 0; i < count; ++i)
            s->lock16[i] = argbTo565(s->pixels[i]);
        locked->Pitch = (INT)(s->width * 2);
        locked->pBits = s->lock16 + (size_t)top * s->width + left;
    } else {
        locked->Pitch = (INT)(s->width * 4);
        locked->pBits = s->pixels + (size_t)top * s->width + left;
    }
    s->locked = true;
    s->lockTop = (UINT)top;
    s->lockBottom = bottom;
    s->lockReadOnly = (flags & D3DLOCK_READONLY) != 0;
    return D3D_OK;
}

HRESULT unlockSurface(SoftSurface* s)
{
    if (!s->locked)
        return D3DERR_INVALIDCALL;
    if (s->lock16) {
        if (!s->lockReadOnly) {
            size_t count = (size_t)s->width * s->height;
            for (size_t i = 0; i < count; ++i)
                s->pixels[i] = rgb565ToArgb(s->lock16[i]);
        }
        free(s->lock16);
        s->lock16 = nullptr;
        s->lockTop = 0;
        s->lockBottom = s->height;
    }
    if (!s->lockReadOnly) {
        softRowsWritten(s, s->lockTop, s->lockBottom);
        ++s->outsideWrites;
    }
    s->locked = false;
    return D3D_OK;
}

void describe(const SoftSurface* s, D3DSURFACE_DESC* desc)
{
    *desc = D3DSURFACE_DESC{};
    desc->Format = s->format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = s->usage;
    desc->Pool = s->pool;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->Width = s->width;
    desc->Height = s->height;
}

// The bytes a big picture takes on huge pages, 0 for a small one.
size_t hugeBytes(size_t count)
{
    size_t bytes = count * sizeof(uint32_t);
    return bytes < pixelHugePage / 4 * 3 ? 0 : (bytes + pixelHugePage - 1) / pixelHugePage * pixelHugePage;
}

// The last big picture freed, kept for the next one of its size: screen
// read-backs make and drop one every frame, and fresh pages cost a fault
// and the kernel's zeroing each. Surfaces live on the main thread only.
struct SparePixels {
    void* pixels = nullptr;
    size_t bytes = 0;
};

SparePixels& spare()
{
    static SparePixels s;
    return s;
}

// Big pictures go on huge pages (wasting at most a third): texture rows
// start on a new 4 KB page each, which costs page walks on every row when
// drawing from ordinary pages.
uint32_t* allocatePixels(size_t count)
{
    const size_t rounded = hugeBytes(count);
    if (rounded == 0)
        return (uint32_t*)calloc(count, sizeof(uint32_t));
    if (spare().pixels && spare().bytes == rounded) {
        void* p = spare().pixels;
        spare() = SparePixels{};
        memset(p, 0, count * sizeof(uint32_t));
        return (uint32_t*)p;
    }
    return (uint32_t*)pixelPagesTake(rounded);
}

void releasePixels(uint32_t* pixels, size_t count)
{
    const size_t rounded = hugeBytes(count);
    if (pixels && rounded && !spare().pixels) {
        spare() = SparePixels{pixels, rounded};
        return;
    }
    if (rounded)
        pixelPagesGive(pixels);
    else
        free(pixels);
}

} // namespace

bool softFormatIsColour(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5;
}

uint32_t softOpaqueMask(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 ? 0u : 0xFF000000u; }

namespace {

void forgetWritten(SoftSurface* s)
{
    s->opaqueArea = {0, 0, 0, 0};
    s->clearX = s->clearY = -1;
    s->drawsUnwritten = 0;
    s->clearedArea = {0, 0, 0, 0};
}

FrameRect clipped(const SoftSurface* s, const FrameRect& r)
{
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, (int)s->width),
        std::min(r.bottom, (int)s->height)};
}

int64_t areaOf(const FrameRect& r) { return (int64_t)(r.right - r.left) * (r.bottom - r.top); }

bool overlap(const FrameRect& a, const FrameRect& b)
{
    return a.left < a.right && a.top < a.bottom && b.left < b.right && b.top < b.bottom && a.left < b.right
        && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

void softPixelsWritten(SoftSurface* s, bool byLock)
{
    s->summary = byLock ? PixelSummary::Unknown : PixelSummary::Unscanned;
    forgetWritten(s);
    s->rescanTop = 0;
    s->rescanBottom = s->height;
}

void softOpaqueWritten(SoftSurface* s, const FrameRect& area)
{
    softPixelsWritten(s, false);
    s->opaqueArea = clipped(s, area);
}

void softClearWritten(SoftSurface* s, const FrameRect& area, uint32_t texel)
{
    s->clearedArea = clipped(s, area);
    s->clearedTexel = texel;
}

bool softClearedTexel(const SoftSurface* s, const FrameRect& area, uint32_t& texel)
{
    const FrameRect& c = s->clearedArea;
    if (!d3dHostState().uniformTexels || c.left >= c.right || c.top >= c.bottom || area.left < c.left
        || area.top < c.top || area.right > c.right || area.bottom > c.bottom)
        return false;
    texel = s->clearedTexel;
    return true;
}

void softDrawWritten(SoftSurface* s, const FrameRect& before, const FrameRect& bounds, bool opaque, bool adds)
{
    softPixelsWritten(s, false);
    const FrameRect drawn = clipped(s, bounds);
    if (adds || (!opaque && !overlap(drawn, before)))
        s->opaqueArea = before;
    else if (opaque)
        s->opaqueArea = areaOf(drawn) > areaOf(before) ? drawn : before;
}

void softRowsWritten(SoftSurface* s, UINT top, UINT bottom)
{
    forgetWritten(s);
    if (s->summary == PixelSummary::Unscanned) {
        softPixelsWritten(s, true);
        return;
    }
    if (s->summary == PixelSummary::Known) {
        s->rescanTop = top;
        s->rescanBottom = bottom;
    } else {
        s->rescanTop = top < s->rescanTop ? top : s->rescanTop;
        s->rescanBottom = bottom > s->rescanBottom ? bottom : s->rescanBottom;
    }
    s->summary = PixelSummary::Unknown;
}

namespace {

// One row's spans. Most rows of a text layer are empty and most rows of a
// picture are opaque: one pass over the row that the compiler vectorises
// settles those, only the others are walked texel by texel. `same` tells
// whether every texel of the row is the first one.
TexelSpan scanRow(const uint32_t* row, int width, bool& same)
{
    uint32_t any = 0, all = 0xFFFFFFFFu;
    for (int x = 0; x < width; ++x) {
        any |= row[x];
        all &= row[x];
    }
    same = any == all;
    if (any >> 24 == 0)
        return TexelSpan{0, 0, 0, 0};
    if (all >> 24 == 255)
        return TexelSpan{0, width, 0, width};
    int first = 0, last = width - 1;
    while (row[first] >> 24 == 0)
        ++first;
    while (row[last] >> 24 == 0)
        --last;
    TexelSpan span{first, last + 1, 0, 0};
    int run = 0;
    for (int x = first; x <= last; ++x) {
        run = row[x] >> 24 == 255 ? run + 1 : 0;
        if (run > span.opaqueEnd - span.opaqueFirst) {
            span.opaqueFirst = x + 1 - run;
            span.opaqueEnd = x + 1;
        }
    }
    return span;
}

// The smallest rectangle that holds every visible texel (empty when none).
PackedTexels visibleRectangle(const SoftSurface* s)
{
    int left = (int)s->width, right = 0, top = -1, bottom = 0;
    for (UINT y = 0; y < s->height; ++y) {
        const TexelSpan& span = s->spans[y];
        if (span.visibleFirst >= span.visibleEnd)
            continue;
        left = std::min(left, span.visibleFirst);
        right = std::max(right, span.visibleEnd);
        if (top < 0)
            top = (int)y;
        bottom = (int)y + 1;
    }
    if (top < 0)
        return PackedTexels{};
    return PackedTexels{nullptr, left, top, right - left, bottom - top, (right - left + 15) / 16 * 16};
}

// A copy pays where the visible texels use much less than their rows: a draw
// then reads whole cache lines and pages of texels it never uses, and the
// hardware prefetcher runs on past each row's end. Up to three quarters of a
// row, many sprites draw a fifth to a third faster from copies; beyond, the
// gain shrinks for as much memory. A level below 64 KB stays in the caches
// between frames either way.
bool copyPays(const SoftSurface* s, const PackedTexels& visible)
{
    return visible.width > 0 && (size_t)visible.width * 4 <= (size_t)s->width * 3
        && (size_t)s->width * s->height * 4 >= 64u << 10;
}

void dropPackedCopy(SoftSurface* s)
{
    free(s->packedPixels);
    s->packedPixels = nullptr;
    s->packedCapacity = 0;
    s->packed = PackedTexels{};
}

// Brings the packed copy up to date after rows [top, bottom) changed: while
// the visible rectangle stays, only those rows are copied again.
void updatePackedCopy(SoftSurface* s, UINT top, UINT bottom)
{
    PackedTexels visible = visibleRectangle(s);
    if (!copyPays(s, visible)) {
        dropPackedCopy(s);
        return;
    }
    const PackedTexels& was = s->packed;
    const bool same = was.pixels && was.left == visible.left && was.top == visible.top && was.width == visible.width
        && was.height == visible.height;
    if (!same) {
        const size_t texels = (size_t)visible.pitch * visible.height;
        if (texels > s->packedCapacity || texels < s->packedCapacity / 2) {
            dropPackedCopy(s);
            // Rows start on cache lines; the padding past each row is never drawn.
            s->packedPixels = (uint32_t*)aligned_alloc(64, texels * 4);
            if (!s->packedPixels)
                return;
            memset(s->packedPixels, 0, texels * 4);
            s->packedCapacity = texels;
        }
        top = 0;
        bottom = s->height;
    }
    visible.pixels = s->packedPixels;
    const UINT from = std::max(top, (UINT)visible.top), to = std::min(bottom, (UINT)(visible.top + visible.height));
    for (UINT y = from; y < to; ++y)
        memcpy(s->packedPixels + (size_t)(y - visible.top) * visible.pitch,
            s->pixels + (size_t)y * s->width + visible.left, (size_t)visible.width * 4);
    s->packed = visible;
}

void scan(SoftSurface* s)
{
    if (!s->spans) {
        s->spans = (TexelSpan*)malloc(sizeof(TexelSpan) * s->height);
        s->rescanTop = 0;
        s->rescanBottom = s->height;
    }
    if (!s->spans) {
        s->summary = PixelSummary::Unscanned;
        return;
    }
    // One value everywhere stays known through a partial rescan only where
    // every row rescanned holds it still.
    const bool whole = s->rescanTop == 0 && s->rescanBottom == s->height;
    bool uniform = whole || s->uniform;
    const uint32_t value = whole ? s->pixels[0] : s->uniformTexel;
    for (UINT y = s->rescanTop; y < s->rescanBottom; ++y) {
        const uint32_t* row = s->pixels + (size_t)y * s->width;
        bool same = false;
        s->spans[y] = scanRow(row, (int)s->width, same);
        uniform = uniform && same && row[0] == value;
    }
    s->uniform = uniform;
    s->uniformTexel = value;
    bool opaque = true;
    for (UINT y = 0; y < s->height && opaque; ++y)
        opaque = s->spans[y].opaqueFirst == 0 && s->spans[y].opaqueEnd == (int)s->width;
    s->opaque = opaque;
    s->copyTop = s->copyTop < s->copyBottom ? std::min(s->copyTop, s->rescanTop) : s->rescanTop;
    s->copyBottom = std::max(s->copyBottom, s->rescanBottom);
    s->drawsSinceScan = 0;
    s->rescanTop = s->rescanBottom = 0;
    s->summary = PixelSummary::Known;
}

} // namespace

bool softSurfaceOpaque(SoftSurface* s)
{
    if (softOpaqueMask(s->format) != 0)
        return true;
    if (s->summary == PixelSummary::Unknown)
        scan(s);
    return s->summary == PixelSummary::Known && s->opaque;
}

// Draws from a surface that nothing wrote since, before its pixels are
// looked at: a picture drawn once or twice is not worth it.
constexpr int drawsBeforeLook = 4;

namespace {

// The first pixel of [left, right) x [top, bottom) whose alpha is not 255,
// as (x, y); false when there is none.
bool findClear(const SoftSurface* s, int left, int top, int right, int bottom, int& x, int& y)
{
    for (y = top; y < bottom; ++y) {
        const uint32_t* row = s->pixels + (size_t)y * s->width;
        uint32_t all = 0xFFFFFFFFu;
        for (x = left; x < right; ++x)
            all &= row[x];
        if (all >> 24 == 255)
            continue;
        for (x = left; row[x] >> 24 == 255;)
            ++x;
        return true;
    }
    return false;
}

// An opaque area grown a column or a row at a time while it stays opaque:
// the next draws of a zoom read a little more or less of the picture.
FrameRect grown(const SoftSurface* s, FrameRect r)
{
    int x, y;
    for (bool more = true; more;) {
        more = false;
        if (r.right < (int)s->width && !findClear(s, r.right, r.top, r.right + 1, r.bottom, x, y)) {
            ++r.right;
            more = true;
        }
        if (r.bottom < (int)s->height && !findClear(s, r.left, r.bottom, r.right, r.bottom + 1, x, y)) {
            ++r.bottom;
            more = true;
        }
        if (r.left > 0 && !findClear(s, r.left - 1, r.top, r.left, r.bottom, x, y)) {
            --r.left;
            more = true;
        }
        if (r.top > 0 && !findClear(s, r.left, r.top - 1, r.right, r.top, x, y)) {
            --r.top;
            more = true;
        }
    }
    return r;
}

// A draw scans the whole surface once after a change and looks at the area
// only once a few draws read it; a copy, which reads every texel of its area
// anyway, looks at just that at once.
bool texelsOpaque(SoftSurface* s, const FrameRect& area, bool copied)
{
    if (area.left < 0 || area.top < 0 || area.right > (int)s->width || area.bottom > (int)s->height)
        return false;
    if (area.left >= area.right || area.top >= area.bottom || softOpaqueMask(s->format) != 0)
        return true;
    if (!copied || s->summary == PixelSummary::Known) {
        if (softSurfaceOpaque(s))
            return true;
        if (const TexelSpan* spans = softSurfaceSpans(s)) {
            for (int y = area.top; y < area.bottom; ++y)
                if (spans[y].opaqueFirst > area.left || spans[y].opaqueEnd < area.right)
                    return false;
            return true;
        }
    }
    const FrameRect& known = s->opaqueArea;
    if (area.left >= known.left && area.top >= known.top && area.right <= known.right && area.bottom <= known.bottom)
        return true;
    if (s->clearX >= area.left && s->clearX < area.right && s->clearY >= area.top && s->clearY < area.bottom)
        return false;
    if ((!copied && s->drawsUnwritten < drawsBeforeLook) || (s->device && s->writeStamp == s->device->frames.stamp))
        return false;
    // Only what lies outside the opaque area known is looked at.
    const FrameRect in = {std::max(area.left, known.left), std::max(area.top, known.top),
        std::min(area.right, known.right), std::min(area.bottom, known.bottom)};
    FrameRect parts[4] = {area, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    if (in.left < in.right && in.top < in.bottom) {
        parts[0] = {area.left, area.top, area.right, in.top};
        parts[1] = {area.left, in.bottom, area.right, area.bottom};
        parts[2] = {area.left, in.top, in.left, in.bottom};
        parts[3] = {in.right, in.top, area.right, in.bottom};
    }
    for (const FrameRect& part : parts) {
        int x, y;
        if (part.left < part.right && part.top < part.bottom
            && findClear(s, part.left, part.top, part.right, part.bottom, x, y)) {
            s->clearX = x;
            s->clearY = y;
            return false;
        }
    }
    const FrameRect more = grown(s, area);
    if ((int64_t)(more.right - more.left) * (more.bottom - more.top)
        > (int64_t)(known.right - known.left) * (known.bottom - known.top))
        s->opaqueArea = more;
    return true;
}

} // namespace

bool softTexelsOpaque(SoftSurface* s, const FrameRect& area) { return texelsOpaque(s, area, false); }

bool softCopiedTexelsOpaque(SoftSurface* s, const FrameRect& area) { return texelsOpaque(s, area, true); }

void softDrawnFrom(SoftSurface* s)
{
    if (s->drawsUnwritten < drawsBeforeLook)
        ++s->drawsUnwritten;
}

const TexelSpan* softSurfaceSpans(SoftSurface* s)
{
    if (softOpaqueMask(s->format) != 0)
        return nullptr;
    if (s->summary == PixelSummary::Unknown)
        scan(s);
    return s->summary == PixelSummary::Known ? s->spans : nullptr;
}

// The copy catches up once a level was drawn this many times unchanged: it
// costs about what a few draws from it save, and levels written again for
// every few draws (text pages in skip mode, typed text, movie frames) would
// pay it for nothing.
constexpr int drawsBeforeCopy = 8;

void softScannedTexels(SoftSurface* s, RasterTexture& texture)
{
    texture.spans = s ? softSurfaceSpans(s) : nullptr;
    texture.packed = PackedTexels{};
    if (!texture.spans)
        return;
    const D3dHostState& host = d3dHostState();
    if (s->drawsSinceScan < drawsBeforeCopy && ++s->drawsSinceScan == drawsBeforeCopy)
        softUpdatePackedCopy(s);
    // Until then a copy made before the change is out of date.
    if (host.packedTexels && s->copyTop >= s->copyBottom)
        texture.packed = s->packed;
    texture.uniform = s->uniform && host.uniformTexels;
    texture.uniformTexel = s->uniformTexel;
}

void softUpdatePackedCopy(SoftSurface* s)
{
    if (s->copyTop >= s->copyBottom)
        return;
    updatePackedCopy(s, s->copyTop, s->copyBottom);
    s->copyTop = s->copyBottom = 0;
}

SoftSurface* softNewSurface(SoftDevice* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage,
    bool withPixels)
{
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return nullptr;
    SoftSurface* s = new SoftSurface;
    s->device = device;
    s->format = format;
    s->pool = pool;
    s->usage = usage;
    s->width = width;
    s->height = height;
    s->serial = ++d3dHostState().surfaceSerial;
    if (withPixels) {
        s->pixels = allocatePixels((size_t)width * height);
        if (!s->pixels) {
            delete s;
            return nullptr;
        }
    }
    return s;
}

void softDeleteSurface(SoftSurface* s)
{
    softFlushFor(s);
    free(s->spans);
    free(s->packedPixels);
    releasePixels(s->pixels, (size_t)s->width * s->height);
    free(s->lock16);
    delete s;
}

// A level forwards its count to its texture; a stand-alone surface owns itself.
ULONG IDirect3DSurface9::AddRef()
{
    SoftSurface* s = soft(this);
    if (s->container)
        return s->container->AddRef();
    return ++s->refs;
}

ULONG IDirect3DSurface9::Release()
{
    SoftSurface* s = soft(this);
    if (s->container)
        return s->container->Release();
    ULONG left = --s->refs;
    if (left == 0) {
        SoftDevice* device = s->holdsDevice ? s->device : nullptr;
        if (device && s->pool == D3DPOOL_DEFAULT)
            --device->defaultPoolResources;
        if (s->holdsDevice)
            --d3dHostState().liveObjects;
        if (s->device)
            softForgetSurface(s->device, s);
        softDeleteSurface(s);
        releaseDevice(device);
    }
    return left;
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    describe(soft(this), desc);
    return D3D_OK;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags)
{
    return lockSurface(soft(this), lockedRect, rect, flags);
}

HRESULT IDirect3DSurface9::UnlockRect() { return unlockSurface(soft(this)); }

ULONG IDirect3DTexture9::AddRef() { return ++soft(this)->refs; }

ULONG IDirect3DTexture9::Release()
{
    SoftTexture* t = soft(this);
    ULONG left = --t->refs;
    if (left == 0) {
        SoftDevice* device = t->device;
        softForgetTexture(device, t);
        for (UINT i = 0; i < t->levelCount; ++i) {
            softForgetSurface(device, t->levels[i]);
            softDeleteSurface(t->levels[i]);
        }
        if (t->pool == D3DPOOL_DEFAULT)
            --device->defaultPoolResources;
        --d3dHostState().liveObjects;
        delete t;
        releaseDevice(device);
    }
    return left;
}

DWORD IDirect3DTexture9::GetLevelCount() { return soft(this)->levelCount; }

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    SoftTexture* t = soft(this);
    if (level >= t->levelCount || !desc)
        return D3DERR_INVALIDCALL;
    describe(t->levels[level], desc);
    return D3D_OK;
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    SoftTexture* t = soft(this);
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= t->levelCount)
        return D3DERR_INVALIDCALL;
    AddRef();
    *surface = t->levels[level];
    return D3D_OK;
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags)
{
    SoftTexture* t = soft(this);
    if (level >= t->levelCount)
        return D3DERR_INVALIDCALL;
    return lockSurface(t->levels[level], lockedRect, rect, flags);
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level)
{
    SoftTexture* t = soft(this);
    if (level >= t->levelCount)
        return D3DERR_INVALIDCALL;
    return unlockSurface(t->levels[level]);
}
