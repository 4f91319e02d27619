// Direct3D 9 subset, served by a software device of our own.
// Names, argument orders and numeric values are the Windows ones. Every
// surface is a CPU buffer; 32-bit formats lock with pitch = 4 x width, the
// engine relies on it. Objects are reference counted (AddRef/Release); none
// of them has virtual methods.
#pragma once

#include "host/win32/types.h"

#define D3D_SDK_VERSION 31

typedef DWORD D3DCOLOR;
// Each channel is cut to its low 8 bits, not clamped: 0x100 becomes 0. (0x80, 0xFF, 0x40, 0x20)
// packs to 0x80FF4020, which lies in little-endian memory as blue, green, red, alpha.
#define D3DCOLOR_ARGB(a, r, g, b) \
    ((D3DCOLOR)((((DWORD)(a) & 0xff) << 24) | (((DWORD)(r) & 0xff) << 16) | (((DWORD)(g) & 0xff) << 8) | ((DWORD)(b) & 0xff)))
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xff, r, g, b)

// The first character lands in the lowest byte, so the code reads in order in little-endian
// memory: 'D', 'X', 'T', '1' gives 0x31545844. The BYTE casts keep a negative char from spreading
// its sign over the higher bytes.
#define MAKEFOURCC(a, b, c, d) \
    ((DWORD)(BYTE)(a) | ((DWORD)(BYTE)(b) << 8) | ((DWORD)(BYTE)(c) << 16) | ((DWORD)(BYTE)(d) << 24))

// Results.
#define D3D_OK S_OK
// The codes from here on have the top bit set, so they are negative as a signed 32-bit HRESULT and
// count as failures; the low 16 bits tell them apart.
#define D3DERR_WRONGTEXTUREFORMAT ((HRESULT)0x88760818)
#define D3DERR_DRIVERINTERNALERROR ((HRESULT)0x88760827)
#define D3DERR_OUTOFVIDEOMEMORY ((HRESULT)0x8876017C)
#define D3DERR_WASSTILLDRAWING ((HRESULT)0x8876021C)
#define D3DERR_NOTFOUND ((HRESULT)0x88760866)
#define D3DERR_DEVICELOST ((HRESULT)0x88760868)
#define D3DERR_DEVICENOTRESET ((HRESULT)0x88760869)
#define D3DERR_NOTAVAILABLE ((HRESULT)0x8876086A)
#define D3DERR_INVALIDDEVICE ((HRESULT)0x8876086B)
#define D3DERR_INVALIDCALL ((HRESULT)0x8876086C)

// The fixed DWORD base keeps the enum at 32 bits, wide enough for the four-character codes below
// and the same size as the field has in the Windows structures.
enum D3DFORMAT : DWORD {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_D24S8 = 75,
    D3DFMT_D16 = 80,
    // Compressed in blocks of 4 x 4 pixels, 8 bytes a block for DXT1 and 16 for DXT3 and DXT5. A
    // 64 x 64 DXT1 level is 16 x 16 blocks, 2048 bytes, so sizes cannot be reckoned per pixel.
    D3DFMT_DXT1 = MAKEFOURCC('D', 'X', 'T', '1'),
    D3DFMT_DXT3 = MAKEFOURCC('D', 'X', 'T', '3'),
    D3DFMT_DXT5 = MAKEFOURCC('D', 'X', 'T', '5'),
};

// The pool decides what must be released before a device Reset: a living D3DPOOL_DEFAULT resource
// of the application makes it fail.
enum D3DPOOL : DWORD {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
};

#define D3DUSAGE_RENDERTARGET 0x00000001L
#define D3DUSAGE_DEPTHSTENCIL 0x00000002L
#define D3DUSAGE_DYNAMIC 0x00000200L

enum D3DDEVTYPE : DWORD {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
};

enum D3DRESOURCETYPE : DWORD {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
};

enum D3DMULTISAMPLE_TYPE : DWORD {
    D3DMULTISAMPLE_NONE = 0,
};

enum D3DSWAPEFFECT : DWORD {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
};

enum D3DBACKBUFFER_TYPE : DWORD {
    D3DBACKBUFFER_TYPE_MONO = 0,
};

// Behaviour flags of CreateDevice.
#define D3DCREATE_FPU_PRESERVE 0x00000002L
#define D3DCREATE_MULTITHREADED 0x00000004L
#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020L
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040L
#define D3DCREATE_MIXED_VERTEXPROCESSING 0x00000080L

#define D3DPRESENTFLAG_LOCKABLE_BACKBUFFER 0x00000001
#define D3DPRESENT_INTERVAL_DEFAULT 0x00000000L
#define D3DPRESENT_INTERVAL_ONE 0x00000001L
// The top bit alone, not a count of zero intervals: 0 is D3DPRESENT_INTERVAL_DEFAULT.
#define D3DPRESENT_INTERVAL_IMMEDIATE 0x80000000L

#define D3DDEVCAPS_TLVERTEXSYSTEMMEMORY 0x00000040L
#define D3DDEVCAPS_HWTRANSFORMANDLIGHT 0x00010000L

// Bits to be joined with OR for the flags of Clear: 0x3 clears colour and depth and leaves the
// stencil alone.
#define D3DCLEAR_TARGET 0x00000001L
#define D3DCLEAR_ZBUFFER 0x00000002L
#define D3DCLEAR_STENCIL 0x00000004L

#define D3DLOCK_DISCARD 0x00002000L
#define D3DLOCK_READONLY 0x00000010L
#define D3DLOCK_NOSYSLOCK 0x00000800L

// Flexible vertex format bits; the engine draws XYZ | DIFFUSE | TEX1 (0x142).
#define D3DFVF_XYZ 0x002
// Position already in screen space with a reciprocal w, 16 bytes instead of the 12 of D3DFVF_XYZ;
// a vertex has one or the other.
#define D3DFVF_XYZRHW 0x004
#define D3DFVF_DIFFUSE 0x040
// A texture-coordinate count of one stored from bit 8 up, rather than a flag. With two floats for
// that set, a 0x142 vertex takes 12 + 4 + 8 = 24 bytes, the stride that goes with it in
// DrawPrimitiveUP.
#define D3DFVF_TEX1 0x100

// A list takes 3 vertices per triangle, a strip or fan 2 more than its triangles: a quad is 2
// primitives either way, but 6 vertices as a list and 4 as a strip or fan.
enum D3DPRIMITIVETYPE : DWORD {
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

enum D3DTRANSFORMSTATETYPE : DWORD {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    // Far from the other two values, so a transform state cannot index a three-entry array
    // directly.
    D3DTS_WORLD = 256,
};

// The values have gaps and are what SetRenderState takes: an array indexed by them needs 175
// entries to hold the last one listed here.
enum D3DRENDERSTATETYPE : DWORD {
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_LIGHTING = 137,
    D3DRS_COLORVERTEX = 141,
    D3DRS_BLENDOP = 171,
    D3DRS_SCISSORTESTENABLE = 174,
};

// Factors for D3DRS_SRCBLEND and D3DRS_DESTBLEND. With SRCALPHA and INVSRCALPHA, a source of 200
// at alpha 0.5 over a destination of 100 gives 200 x 0.5 + 100 x 0.5 = 150.
enum D3DBLEND : DWORD {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
};

enum D3DBLENDOP : DWORD {
    D3DBLENDOP_ADD = 1,
};

// CW and CCW name the winding that is thrown away, not the one that is drawn.
enum D3DCULL : DWORD {
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
};

enum D3DZBUFFERTYPE : DWORD {
    D3DZB_FALSE = 0,
    D3DZB_TRUE = 1,
};

enum D3DSAMPLERSTATETYPE : DWORD {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
};

enum D3DTEXTUREFILTERTYPE : DWORD {
    // As D3DSAMP_MIPFILTER this turns mip-mapping off, so that only the top level is sampled.
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
};

// For a coordinate of 1.25, WRAP samples at 0.25, MIRROR at 0.75 and CLAMP at the edge, 1.0;
// BORDER takes the colour set by D3DSAMP_BORDERCOLOR.
enum D3DTEXTUREADDRESS : DWORD {
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
};

// The value that goes with a state depends on it: the two OP states take a D3DTEXTUREOP, the four
// ARG states a D3DTA_ source.
enum D3DTEXTURESTAGESTATETYPE : DWORD {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
};

enum D3DTEXTUREOP : DWORD {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    // Product of both arguments on a scale of 0 to 1: 0.5 times 0.5 gives 0.25, so a white
    // argument leaves the other unchanged.
    D3DTOP_MODULATE = 4,
};

#define D3DTA_DIFFUSE 0x00000000
// Result of the stage before; on stage 0, which has none before it, the same as D3DTA_DIFFUSE.
#define D3DTA_CURRENT 0x00000001
#define D3DTA_TEXTURE 0x00000002
// The constant colour set through D3DRS_TEXTUREFACTOR.
#define D3DTA_TFACTOR 0x00000003

struct D3DVECTOR {
    float x;
    float y;
    float z;
};

// Two views of the same 16 floats: the names count from 1 and the array from 0, so _23 is m[1][2].
// Direct3D multiplies row vectors from the left, which puts a translation in _41, _42 and _43 and
// makes the order world x view x projection.
struct D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

// Two corners, not a corner and a size; x2 and y2 lie just outside, so 0, 0, 640, 480 covers 640 x
// 480 pixels.
struct D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};

struct D3DVIEWPORT9 {
    DWORD X;
    DWORD Y;
    // A size, unlike the corners of D3DRECT: the right edge is X + Width.
    DWORD Width;
    DWORD Height;
    // Depth 0 to 1 after projection is mapped onto MinZ to MaxZ: with 0.5 and 1.0, a depth of 0.5
    // becomes 0.75.
    float MinZ;
    float MaxZ;
};

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    // Counts only when EnableAutoDepthStencil is set.
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

// The capability fields this system reads or may read.
struct D3DCAPS9 {
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD Caps;
    DWORD Caps2;
    DWORD Caps3;
    DWORD PresentationIntervals;
    DWORD DevCaps;
    DWORD PrimitiveMiscCaps;
    DWORD RasterCaps;
    DWORD SrcBlendCaps;
    DWORD DestBlendCaps;
    DWORD TextureCaps;
    DWORD TextureFilterCaps;
    DWORD TextureAddressCaps;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    DWORD MaxTextureAspectRatio;
    DWORD MaxPrimitiveCount;
    DWORD MaxVertexIndex;
    DWORD MaxStreams;
    DWORD MaxSimultaneousTextures;
    DWORD MaxTextureBlendStages;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

struct D3DLOCKED_RECT {
    // Bytes from one row to the next. In a 640-wide 32-bit surface it is 2560, so pixel (10, 2)
    // lies 2 x 2560 + 10 x 4 = 5160 bytes after pBits.
    INT Pitch;
    void* pBits;
};

// Declared ahead because the classes hand out pointers to one another, as CreateDevice does before
// the device class is defined.
class IDirect3DDevice9;
class IDirect3DSurface9;
class IDirect3DTexture9;

// The Direct3D object: adapter 0 only.
class IDirect3D9 {
public:
    ULONG AddRef();
    ULONG Release();
    UINT GetAdapterCount();
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps);
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
    // presentParams: BackBufferFormat D3DFMT_UNKNOWN takes the desktop format;
    // a zero back-buffer size takes the window's client size (or 1 x 1).
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
        D3DPRESENT_PARAMETERS* presentParams, IDirect3DDevice9** device);

protected:
    // With constructor and destructor protected, callers can neither create nor delete an object
    // themselves: they get it from a create or get call and give it up with Release. The other
    // classes here do the same.
    IDirect3D9() = default;
    ~IDirect3D9() = default;
};

// Start of the chain: this object creates the device, and the device creates textures and
// surfaces. Callers pass D3D_SDK_VERSION.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

// A plain surface: a texture level, the back buffer, a depth buffer or an
// off-screen plain surface. Levels of a texture share the texture's count.
class IDirect3DSurface9 {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT GetDesc(D3DSURFACE_DESC* desc);
    // By Direct3D's rules a null rect locks the whole surface; with a rect, pBits points at its
    // top left corner while Pitch stays that of the full surface.
    HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags);
    HRESULT UnlockRect();

protected:
    IDirect3DSurface9() = default;
    ~IDirect3DSurface9() = default;
};

class IDirect3DTexture9 {
public:
    ULONG AddRef();
    ULONG Release();
    DWORD GetLevelCount();
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
    // Since a level shares the texture's count, a reference held on the level keeps the whole
    // texture alive and must be released like one on the texture.
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);

protected:
    IDirect3DTexture9() = default;
    ~IDirect3DTexture9() = default;
};

class IDirect3DDevice9 {
public:
    ULONG AddRef();
    ULONG Release();

    HRESULT TestCooperativeLevel();
    HRESULT GetDeviceCaps(D3DCAPS9* caps);
    HRESULT GetDirect3D(IDirect3D9** direct3d);
    // Reset fails with D3DERR_INVALIDCALL while a D3DPOOL_DEFAULT resource
    // made by the application is still alive, as on Windows.
    HRESULT Reset(D3DPRESENT_PARAMETERS* presentParams);
    // dirtyRegion: RGNDATA on Windows; ignored.
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride, const void* dirtyRegion);
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface);

    // In Direct3D, levels = 0 asks for the full chain down to 1 x 1: a 256 x 64 texture then has 9
    // levels, as the longer side decides.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
        IDirect3DTexture9** texture, HANDLE* sharedHandle);
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
        DWORD multisampleQuality, BOOL discard, IDirect3DSurface9** surface, HANDLE* sharedHandle);
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
        IDirect3DSurface9** surface, HANDLE* sharedHandle);
    // On Windows this carries pixels from system memory to a default-pool surface, while
    // GetRenderTargetData goes the other way; neither scales, which is left to StretchRect.
    HRESULT UpdateSurface(IDirect3DSurface9* sourceSurface, const RECT* sourceRect, IDirect3DSurface9* destSurface,
        const POINT* destPoint);
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface);
    HRESULT StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect, IDirect3DSurface9* destSurface,
        const RECT* destRect, D3DTEXTUREFILTERTYPE filter);

    HRESULT SetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9* renderTarget);
    HRESULT GetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9** renderTarget);
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* newZStencil);
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** zStencilSurface);

    HRESULT BeginScene();
    HRESULT EndScene();
    // On Windows, count 0 with null rects clears the whole viewport rather than nothing, and only
    // the buffers named in flags are touched.
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil);
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix);
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport);
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
    HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture);
    HRESULT GetTexture(DWORD stage, IDirect3DTexture9** texture);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value);
    HRESULT SetFVF(DWORD fvf);
    HRESULT GetFVF(DWORD* fvf);
    // Draws with the current world x view x projection, viewport, texture on
    // stage 0, stage-0 operations, sampler 0, blending and culling.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount, const void* vertexData,
        UINT vertexStride);

protected:
    IDirect3DDevice9() = default;
    ~IDirect3DDevice9() = default;
};
