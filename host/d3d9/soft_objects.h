// Host-internal: the concrete objects behind the Direct3D 9 interfaces.
// Pixels are always held as 32-bit A8R8G8B8 values, rows packed; a 16-bit
// surface converts to and from its own format only while it is locked.
#pragma once

#include <cstdint>

#include "host/d3d9/d3d9.h"
#include "host/d3d9/d3dx9.h"
#include "host/d3d9/frame_record.h"
#include "host/d3d9/rasterizer.h"

class SoftDevice;
class SoftTexture;

constexpr UINT softMaxLevels = 16;
constexpr UINT softMaxStages = 8;
constexpr UINT softRenderStateCount = 256;
constexpr UINT softStageStateCount = 33;
constexpr UINT softSamplerStateCount = 14;

// What a scan of a texture's pixels found, kept until they change. Pixels
// written by drawing and copies (render targets) are not scanned.
enum class PixelSummary { Unscanned, Unknown, Known };

class SoftSurface : public IDirect3DSurface9 {
public:
    ULONG refs = 1;
    SoftTexture* container = nullptr; // texture levels share the container's count
    SoftDevice* device = nullptr;
    bool holdsDevice = false; // stand-alone surfaces made by the application
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    DWORD usage = 0;
    UINT width = 0;
    UINT height = 0;
    uint32_t* pixels = nullptr; // null for depth buffers
    uint16_t* lock16 = nullptr; // R5G6B5 view while locked
    bool lockable = true;
    PixelSummary summary = PixelSummary::Unscanned;
    bool opaque = false; // every pixel has alpha 255 (when Known)
    TexelSpan* spans = nullptr; // per row (when Known)
    bool uniform = false; // every pixel is uniformTexel (when Known)
    uint32_t uniformTexel = 0;
    PackedTexels packed = {}; // a copy of the visible texels (when Known and worth it)
    uint32_t* packedPixels = nullptr; // its buffer, kept across scans
    size_t packedCapacity = 0; // texels
    UINT copyTop = 0; // rows [copyTop, copyBottom) changed since the copy was made
    UINT copyBottom = 0;
    int drawsSinceScan = 0; // counted up to the draws that make the copy
    // Known of pixels written by drawing, copies and clears, until written again:
    FrameRect opaqueArea = {0, 0, 0, 0}; // alpha 255 throughout
    FrameRect clearedArea = {0, 0, 0, 0}; // every pixel is clearedTexel
    uint32_t clearedTexel = 0;
    int clearX = -1, clearY = -1; // a pixel of another alpha (-1: none known)
    int drawsUnwritten = 0; // draws from it recorded since
    uint64_t writeStamp = 0; // the device's stamp while pending commands write it
    UINT rescanTop = 0; // rows [rescanTop, rescanBottom) changed since the last scan (when Unknown)
    UINT rescanBottom = 0;
    bool locked = false;
    UINT lockTop = 0; // the rows the lock covers
    UINT lockBottom = 0;
    bool lockReadOnly = false;
    uint64_t serial = 0; // never reused, unlike addresses
    uint64_t outsideWrites = 0; // writes by locks and immediate copies
    uint64_t pendingStamp = 0; // the device's stamp while pending commands use it
};

class SoftTexture : public IDirect3DTexture9 {
public:
    ULONG refs = 1;
    SoftDevice* device = nullptr;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    DWORD usage = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT levelCount = 0;
    SoftSurface* levels[softMaxLevels] = {};
};

enum class DeviceLossState { Working, Lost, NotReset };

class SoftDirect3D : public IDirect3D9 {
public:
    ULONG refs = 1;
};

class SoftDevice : public IDirect3DDevice9 {
public:
    ULONG refs = 1;
    SoftDirect3D* direct3d = nullptr;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    DWORD behaviorFlags = 0;
    HWND focusWindow = nullptr;
    D3DPRESENT_PARAMETERS params = {};
    SoftSurface* backBuffer = nullptr;
    SoftSurface* autoDepth = nullptr;
    SoftSurface* renderTarget = nullptr;
    SoftSurface* depthStencil = nullptr;
    D3DVIEWPORT9 viewport = {};
    D3DMATRIX world = {};
    D3DMATRIX view = {};
    D3DMATRIX projection = {};
    DWORD renderStates[softRenderStateCount] = {};
    DWORD stageStates[softMaxStages][softStageStateCount] = {};
    DWORD samplerStates[softSamplerStateCount] = {};
    SoftTexture* textures[softMaxStages] = {};
    DWORD fvf = 0;
    bool inScene = false;
    DeviceLossState loss = DeviceLossState::Working;
    int lostPolls = 0;
    int defaultPoolResources = 0; // application resources in D3DPOOL_DEFAULT
    FrameRecorder frames;
};

class SoftSprite : public ID3DXSprite {
public:
    ULONG refs = 1;
    SoftDevice* device = nullptr;
    D3DXMATRIX transform = {};
    bool begun = false;
    DWORD flags = 0;
};

inline SoftSurface* soft(IDirect3DSurface9* s) { return static_cast<SoftSurface*>(s); }
inline SoftTexture* soft(IDirect3DTexture9* t) { return static_cast<SoftTexture*>(t); }
inline SoftDevice* soft(IDirect3DDevice9* d) { return static_cast<SoftDevice*>(d); }
inline SoftDirect3D* soft(IDirect3D9* d) { return static_cast<SoftDirect3D*>(d); }
inline SoftSprite* soft(ID3DXSprite* s) { return static_cast<SoftSprite*>(s); }

// Surfaces (surface.cpp). Allocation refuses sizes beyond the device limits.
SoftSurface* softNewSurface(SoftDevice* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage,
    bool withPixels);
void softDeleteSurface(SoftSurface* surface);
bool softFormatIsColour(D3DFORMAT format);
// A pixel of the surface read as A8R8G8B8: formats without alpha read 255.
uint32_t softOpaqueMask(D3DFORMAT format);
// byLock: the application wrote them, a later draw may scan them.
void softPixelsWritten(SoftSurface* surface, bool byLock);
// A pending clear or copy writes the surface and leaves `area` opaque: draws
// recorded after it read those texels as opaque.
void softOpaqueWritten(SoftSurface* surface, const FrameRect& area);
// A pending clear writes `area` with `texel` (after the write is counted).
void softClearWritten(SoftSurface* surface, const FrameRect& area, uint32_t texel);
// Whether a draw recorded now reads only `texel` there: every texel of
// `area` holds the value a clear wrote (never when a test turned it off).
bool softClearedTexel(const SoftSurface* surface, const FrameRect& area, uint32_t& texel);
// A pending draw writes the surface; `before` is what was known opaque of
// it. Alpha 255 stays where the draw writes opaque pixels or adds (the sum
// saturates) and where it writes nothing.
void softDrawWritten(SoftSurface* surface, const FrameRect& before, const FrameRect& bounds, bool opaque, bool adds);
// The application wrote rows [top, bottom) only: a later scan reads just those.
void softRowsWritten(SoftSurface* surface, UINT top, UINT bottom);
// Scans the pixels once after a change; false / null when not scanned.
bool softSurfaceOpaque(SoftSurface* surface);
// Whether every texel of `area` has alpha 255 (false when not known). Pixels
// written by drawing that a few draws have read since, with no write
// pending, are looked at (a screen target kept while a transition draws it).
bool softTexelsOpaque(SoftSurface* surface, const FrameRect& area);
// The same for the texels a copy reads: those of `area` are looked at at once
// (unless a write is pending), and the whole surface is never scanned.
bool softCopiedTexelsOpaque(SoftSurface* surface, const FrameRect& area);
// A draw from the surface is recorded.
void softDrawnFrom(SoftSurface* surface);
const TexelSpan* softSurfaceSpans(SoftSurface* surface);
// What a draw from the level may know of its texels: its spans, its packed
// copy and whether it holds one texel value (none for a null level or
// pixels not scanned; one value known when recorded stays).
void softScannedTexels(SoftSurface* surface, RasterTexture& texture);
// Brings the packed copy up to date with the scanned pixels (draws do once
// the level was drawn a few times unchanged).
void softUpdatePackedCopy(SoftSurface* surface);

// Device helpers (device.cpp).
void softSetDefaultStates(SoftDevice* device);
// The viewport that covers the whole render target.
void softFullViewport(SoftDevice* device);
// Makes the back buffer and the automatic depth buffer for presentParams,
// completing them as Windows does (format, size).
HRESULT softBuildSwapChain(SoftDevice* device, D3DPRESENT_PARAMETERS* presentParams);
// Bindings do not hold references: a resource that goes away unbinds itself.
void softForgetSurface(SoftDevice* device, SoftSurface* surface);
void softForgetTexture(SoftDevice* device, SoftTexture* texture);
