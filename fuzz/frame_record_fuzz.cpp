// The software device's frame record and its drawing shortcuts: the input is
// a small program of clears, copies, sprites, quads, state changes, texture
// writes and read-backs, played for a few frames (moving a little each
// frame) once on the recording device and once on the device that runs every
// call at once without packed or one-value textures. What the window shows
// after each Present, what was read back and every call's result must be
// the same, and nothing may stay alive. What the device knows of a target's
// pixels (alpha 255 over an area, one value a clear wrote) must hold once
// every call ran.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/backend/headless.h"
#include "host/d3d9/d3d9_test_controls.h"
#include "host/d3d9/soft_objects.h"
#include "host/win32/win32.h"

namespace {

// Hands out the input byte by byte. Past the end it gives zeros, so a call cut off in the middle
// still gets all its operands and needs no check of its own.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool done() const { return at >= size; }
    uint32_t byte() { return at < size ? data[at++] : 0; }
    int signedByte() { return (int)(int8_t)byte(); }
    uint32_t word() { return byte() | byte() << 8 | byte() << 16 | byte() << 24; }
};

// The field order must match the vertex format set in setUp(): a position already in screen space,
// the diffuse colour, then one pair of texture coordinates. The draw call takes its stride from
// this struct.
struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

constexpr int textureCount = 3;
constexpr int screenSize = 64; // the render target texture, the staging surface
// Caps the calls of one frame, so a long input costs at most 6 frames of 40 calls in each run.
constexpr int maxOps = 40;

// Everything one run holds. The interface pointers are counted references that run() releases by
// hand, and they start as null so that a set-up that stopped halfway can be released the same way.
struct Scene {
    HWND window = nullptr;
    IDirect3D9* direct3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    ID3DXSprite* sprite = nullptr;
    IDirect3DTexture9* textures[textureCount + 1] = {}; // the last one: the render target
    UINT sizes[textureCount + 1][2] = {};
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* screen = nullptr;
    IDirect3DSurface9* staging = nullptr;
    std::vector<uint32_t> seen; // call results, frames shown, pixels read back
};

// Scatters the bits of a position into a colour. It depends on nothing but its argument, so both
// runs paint the same texels.
uint32_t mixBits(uint32_t v)
{
    v ^= v >> 15;
    v *= 0x2C1B3C6Du;
    v ^= v >> 12;
    return v * 0x297A2D39u;
}

// Texels of a kind: opaque, opaque inside a clear border, of every alpha,
// one value, or opaque with a few clear ones.
void paint(uint32_t* texels, int pitch, int w, int h, uint32_t kind, uint32_t seed)
{
    // The border is 1 to 3 texels wide: seed 7 gives 2.
    const int border = 1 + (int)(seed % 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // No picture painted here is wider than 80 texels, so with a row factor of 131 each
            // texel gets a number of its own.
            uint32_t v = mixBits(seed + (uint32_t)(y * 131 + x));
            uint32_t alpha = 255;
            switch (kind % 5) {
            case 1: alpha = x < border || y < border || x >= w - border || y >= h - border ? 0 : 255; break;
            // The top byte becomes the alpha, but below 64 it drops to 0 and above 192 it rises to
            // 255, so clear, opaque and half-clear texels all turn up often.
            case 2: alpha = v >> 24 < 64 ? 0 : v >> 24 > 192 ? 255 : v >> 24; break;
            // The colour no longer depends on the position. Seed 0x12 makes each texel 0x12121212;
            // with bit 24 of the seed set, the alpha is 255 instead.
            case 3: v = seed * 0x01010101u; alpha = seed >> 24 & 1 ? 255 : seed & 0xFF; break;
            case 4: alpha = v % 23 == 0 ? 0 : 255; break;
            }
            // The pitch counts texels here, so callers divide the locked pitch, which is in bytes,
            // by 4.
            texels[(size_t)y * pitch + x] = (v & 0x00FFFFFF) | alpha << 24;
        }
}

// Failures are kept as well as successes: a call refused in one run must be refused with the same
// code in the other.
void note(Scene& s, HRESULT hr)
{
    s.seen.push_back((uint32_t)hr);
}

LRESULT plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Builds the window, device and pictures from the first bytes of the input, leaving the reader at
// the start of the program. On false the scene may be half built, and run() still releases what is
// there.
bool setUp(Scene& s, Reader& in)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = 48;
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "frame record";
    // The result is not looked at, because a class that is missing shows up as a null window
    // below.
    RegisterClassExA(&wc);
    s.window = CreateWindowExA(0, wc.lpszClassName, "frame record", WS_CAPTION, 0, 0, 200, 160, nullptr, nullptr,
        nullptr, nullptr);
    s.direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!s.window || !s.direct3d)
        return false;
    D3DPRESENT_PARAMETERS p{};
    // The back buffer is 16 to 96 pixels wide and 8 to 64 high, so it can be smaller or larger
    // than the 64-pixel surfaces it exchanges pixels with.
    p.BackBufferWidth = 16 + in.byte() % 81;
    p.BackBufferHeight = 8 + in.byte() % 57;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    // With this swap effect the back buffer keeps its pixels after Present, so each frame draws
    // over the one before.
    p.SwapEffect = D3DSWAPEFFECT_COPY;
    p.hDeviceWindow = s.window;
    p.Windowed = TRUE;
    // Without this flag the back buffer could not be locked, which the call that writes into it
    // directly needs.
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    if (s.direct3d->CreateDevice(0, D3DDEVTYPE_HAL, s.window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &s.device)
            != D3D_OK
        || D3DXCreateSprite(s.device, &s.sprite) != D3D_OK
        || s.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s.back) != D3D_OK)
        return false;
    // The engine's states.
    s.device->SetRenderState(D3DRS_LIGHTING, FALSE);
    s.device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    s.device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    s.device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    s.device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    s.device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    s.device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // The second argument is the vertex colour, so modulating multiplies each texel by it.
    s.device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    s.device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    s.device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    s.device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    for (int t = 0; t < textureCount; ++t) {
        const UINT w = 1 + in.byte() % 80, h = 1 + in.byte() % 48;
        const uint32_t kind = in.byte(), seed = in.word();
        if (s.device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &s.textures[t], nullptr) != D3D_OK)
            return false;
        D3DLOCKED_RECT locked;
        if (s.textures[t]->LockRect(0, &locked, nullptr, 0) != D3D_OK)
            return false;
        paint((uint32_t*)locked.pBits, locked.Pitch / 4, (int)w, (int)h, kind, seed);
        s.textures[t]->UnlockRect(0);
        s.sizes[t][0] = w;
        s.sizes[t][1] = h;
    }
    // The staging surface lies in system memory, as both GetRenderTargetData and UpdateSurface
    // require, and shares the size and format of the render target so that a read-back fits.
    if (s.device->CreateTexture(screenSize, screenSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
            &s.textures[textureCount], nullptr)
            != D3D_OK
        || s.textures[textureCount]->GetSurfaceLevel(0, &s.screen) != D3D_OK
        || s.device->CreateOffscreenPlainSurface(screenSize, screenSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
               &s.staging, nullptr)
            != D3D_OK)
        return false;
    // With its size listed like the others, the render target can also be drawn from as a texture.
    s.sizes[textureCount][0] = s.sizes[textureCount][1] = screenSize;
    D3DLOCKED_RECT locked;
    if (s.staging->LockRect(&locked, nullptr, 0) != D3D_OK)
        return false;
    paint((uint32_t*)locked.pBits, locked.Pitch / 4, screenSize, screenSize, 2, 7);
    s.staging->UnlockRect();
    return true;
}

// A rectangle that is never empty but may hang over any edge. The left side starts between -4 and
// 67 and shifts by k * step: with byte 0, step 3 and frame 2 it is -4 + 6 = 2. Top, width and
// height stay the same in each frame.
RECT rectFrom(Reader& in, int k, int step)
{
    const LONG x = (LONG)(in.byte() % 72) - 4 + k * step, y = (LONG)(in.byte() % 72) - 4;
    return {x, y, x + 1 + (LONG)(in.byte() % 64), y + 1 + (LONG)(in.byte() % 64)};
}

IDirect3DSurface9* surfaceOf(Scene& s, uint32_t which)
{
    return which % 3 == 0 ? s.back : which % 3 == 1 ? s.screen : s.staging;
}

// Copies a target into the staging surface and appends its pixels to what the runs compare. The
// staging surface's old content is lost, so a later copy from it sees these pixels. If the copy
// fails, only its result code is compared.
void readBack(Scene& s, IDirect3DSurface9* target)
{
    HRESULT hr = s.device->GetRenderTargetData(target, s.staging);
    note(s, hr);
    if (hr != D3D_OK)
        return;
    D3DLOCKED_RECT locked;
    if (s.staging->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
        return;
    const uint32_t* p = (const uint32_t*)locked.pBits;
    // Takes the rows as one block, which relies on a pitch of exactly 64 * 4 bytes.
    s.seen.insert(s.seen.end(), p, p + screenSize * screenSize);
    s.staging->UnlockRect();
}

// Tests the device's own notes about a surface against its pixels and aborts at the first that
// disagrees. It reads the memory directly instead of locking, so the check adds no call to the
// program. Empty areas pass, and surfaces of another format are skipped.
void checkKnown(IDirect3DSurface9* surface)
{
    const SoftSurface* s = static_cast<const SoftSurface*>(surface);
    if (!s || !s->pixels || s->format != D3DFMT_A8R8G8B8)
        return;
    auto each = [&](const FrameRect& r, auto holds, const char* what) {
        // Right and bottom are exclusive, and rows follow each other at the surface's width.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (!holds(s->pixels[(size_t)y * s->width + x])) {
                    std::fprintf(stderr, "frame record: known %s, but pixel %d, %d is %08x\n", what, x, y,
                        s->pixels[(size_t)y * s->width + x]);
                    std::abort();
                }
    };
    each(s->opaqueArea, [](uint32_t p) { return p >> 24 == 255; }, "opaque");
    each(s->clearedArea, [&](uint32_t p) { return p == s->clearedTexel; }, "cleared");
}

// One call of the program in frame k; `step` moves it a little each frame.
void play(Scene& s, Reader& in, int k)
{
    // The remainder picks the call while the upper bits of the same byte serve as its options. For
    // example 0x18 is 24, which leaves 0 and has bit 0x10 set: a clear limited to a rectangle.
    const uint32_t op = in.byte();
    const int step = in.signedByte() >> 5; // -4..3
    IDirect3DDevice9* d = s.device;
    switch (op % 12) {
    case 0: { // clear, whole or a rectangle
        // The shift differs per channel: one step in frame 1 adds 1 to red, 2 to green and 3 to
        // blue. Colour and rectangle are read even for a whole clear, so both forms use up the
        // same bytes.
        const uint32_t colour = in.word() + (uint32_t)(k * step) * 0x010203u;
        const RECT r = rectFrom(in, k, step);
        const D3DRECT area = {r.left, r.top, r.right, r.bottom};
        note(s, d->Clear(op & 0x10 ? 1 : 0, op & 0x10 ? &area : nullptr, D3DCLEAR_TARGET, colour, 0, 0));
        break;
    }
    case 1: { // a sprite, scaled and placed in quarter pixels
        const uint32_t t = in.byte() % (textureCount + 1);
        // On a very small texture the right or bottom edge can fall before the left or top one.
        // The call is made anyway and its answer compared.
        const RECT source = {(LONG)(in.byte() % 8), (LONG)(in.byte() % 8), (LONG)(s.sizes[t][0] - in.byte() % 8),
            (LONG)(s.sizes[t][1] - in.byte() % 8)};
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        const uint32_t scale = in.byte();
        // The top bit turns scaling on, the low four bits give the width factor and the next three
        // the height factor. 0x93 scales by 1.0 across and 0.5 down.
        if (scale & 0x80) {
            m._11 = 0.25f * (float)(1 + (scale & 15));
            m._22 = 0.25f * (float)(1 + (scale >> 4 & 7));
        }
        m._41 = (float)in.signedByte() / (op & 0x20 ? 4.0f : 1.0f) + (float)(k * step);
        m._42 = (float)in.signedByte() / (op & 0x20 ? 4.0f : 1.0f);
        // White leaves the texels as they are when modulated. Otherwise four more bytes give the
        // colour.
        const D3DCOLOR colour = in.byte() & 0x80 ? 0xFFFFFFFFu : in.word();
        note(s, s.sprite->Begin(op & 0x40 ? D3DXSPRITE_ALPHABLEND : 0));
        note(s, s.sprite->DrawTransform(s.textures[t], &source, &m, colour));
        note(s, s.sprite->End());
        break;
    }
    case 2: { // a quad or a slanted one through the vertex path
        // 0 to 2 are the painted textures, 3 is the render target's texture and 4 means none.
        // Number 3 may be the surface being drawn into at that moment.
        const uint32_t t = in.byte() % (textureCount + 2);
        const float left = (float)in.signedByte() / 2 + (float)(k * step), top = (float)in.signedByte() / 2;
        const float right = left + (float)(in.byte() % 128) / 2, bottom = top + (float)(in.byte() % 96) / 2;
        // The coordinates reach from -2 to almost 2 and from -4 to almost 4, so they leave the
        // texture and make the address modes matter. A second one below the first mirrors the
        // picture.
        const float u0 = (float)in.signedByte() / 64, v0 = (float)in.signedByte() / 64;
        const float u1 = (float)in.signedByte() / 32, v1 = (float)in.signedByte() / 32;
        const float slant = op & 0x10 ? (float)in.signedByte() / 8 : 0.0f;
        const D3DCOLOR colour = in.byte() & 0x80 ? 0xFFFFFFFFu : in.word();
        // Strip order: top left, top right, bottom left, bottom right. The slant moves just the
        // first and last corner, so the shape stops being an upright rectangle.
        Vertex v[4] = {{left + slant, top, 0, 1, colour, u0, v0}, {right, top, 0, 1, colour, u1, v0},
            {left, bottom, 0, 1, colour, u0, v1}, {right, bottom + slant, 0, 1, colour, u1, v1}};
        note(s, d->SetTexture(0, t < textureCount + 1 ? s.textures[t] : nullptr));
        note(s, d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex)));
        // Unbound again, so that no later call finds this texture still set on the device.
        note(s, d->SetTexture(0, nullptr));
        break;
    }
    case 3: { // blending
        static const DWORD sources[] = {D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLEND_DESTCOLOR};
        static const DWORD dests[] = {D3DBLEND_INVSRCALPHA, D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLEND_SRCCOLOR};
        // These states last into the following calls and frames, as nothing sets them back. 0x33
        // turns blending on with ONE and INVSRCALPHA. Bit 6 belongs to both indexes, so half of
        // the 16 pairs can occur.
        note(s, d->SetRenderState(D3DRS_ALPHABLENDENABLE, op >> 4 & 1));
        note(s, d->SetRenderState(D3DRS_SRCBLEND, sources[op >> 5 & 3]));
        note(s, d->SetRenderState(D3DRS_DESTBLEND, dests[op >> 6 & 3]));
        break;
    }
    case 4: { // filters and address modes
        note(s, d->SetSamplerState(0, D3DSAMP_MINFILTER, op & 0x10 ? D3DTEXF_POINT : D3DTEXF_LINEAR));
        note(s, d->SetSamplerState(0, D3DSAMP_MAGFILTER, op & 0x20 ? D3DTEXF_POINT : D3DTEXF_LINEAR));
        note(s, d->SetSamplerState(0, D3DSAMP_ADDRESSU, op & 0x40 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP));
        note(s, d->SetSamplerState(0, D3DSAMP_ADDRESSV, op & 0x80 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP));
        break;
    }
    case 5: { // a stretched or plain copy between the surfaces
        IDirect3DSurface9* from = surfaceOf(s, op >> 4);
        // The staging surface is never the destination, as StretchRect cannot write to system
        // memory; the back buffer takes its place. Source and destination can be the same surface.
        IDirect3DSurface9* to = surfaceOf(s, op >> 6) == s.staging ? s.back : surfaceOf(s, op >> 6);
        const RECT source = rectFrom(in, k, step), dest = rectFrom(in, 0, 0);
        note(s, d->StretchRect(from, &source, to, &dest, op & 0x20 ? D3DTEXF_LINEAR : D3DTEXF_POINT));
        break;
    }
    case 6: { // the target drawn into, and a viewport on it
        // Setting a target resets the viewport to its full size, so the viewport has to come
        // second.
        note(s, d->SetRenderTarget(0, op & 0x10 ? s.screen : s.back));
        if (op & 0x20) {
            const RECT r = rectFrom(in, k, step);
            // The fields are unsigned, so a negative corner is raised to 0. The size is kept: left
            // -4 and width 20 become 0 and 20, and the area may reach past the target.
            D3DVIEWPORT9 viewport = {(DWORD)(r.left < 0 ? 0 : r.left), (DWORD)(r.top < 0 ? 0 : r.top),
                (DWORD)(r.right - r.left), (DWORD)(r.bottom - r.top), 0, 1};
            note(s, d->SetViewport(&viewport));
        }
        break;
    }
    case 7: { // the staging surface's pixels copied in
        const RECT source = rectFrom(in, k, step);
        const POINT at = {(LONG)(in.byte() % 64), (LONG)(in.byte() % 64)};
        note(s, d->UpdateSurface(s.staging, &source, op & 0x10 ? s.screen : s.back, &at));
        break;
    }
    case 8: { // a texture written by the application, in some frames
        // All operands are read before the frame is tested, so the calls that follow start at the
        // same byte in each frame. With `every` at 2, frames 0, 2 and 4 write and the texture
        // rests in between.
        const uint32_t t = in.byte() % textureCount, kind = in.byte(), every = 1 + in.byte() % 3;
        const RECT r = rectFrom(in, 0, 0);
        if (k % every != 0)
            break;
        // Cut to the texture before locking, and skipped below if nothing is left.
        const RECT inside = {r.left < 0 ? 0 : r.left, r.top < 0 ? 0 : r.top,
            r.right > (LONG)s.sizes[t][0] ? (LONG)s.sizes[t][0] : r.right,
            r.bottom > (LONG)s.sizes[t][1] ? (LONG)s.sizes[t][1] : r.bottom};
        if (inside.left >= inside.right || inside.top >= inside.bottom)
            break;
        D3DLOCKED_RECT locked;
        const HRESULT hr = s.textures[t]->LockRect(0, &locked, &inside, 0);
        note(s, hr);
        if (hr != D3D_OK)
            break;
        // The locked pointer is already at the rectangle's corner, so painting starts from 0, 0.
        // The frame number in the seed changes the texels with each write.
        paint((uint32_t*)locked.pBits, locked.Pitch / 4, inside.right - inside.left, inside.bottom - inside.top, kind,
            (uint32_t)k * 977 + kind);
        s.textures[t]->UnlockRect(0);
        break;
    }
    case 9: // a target's pixels read back
        readBack(s, op & 0x10 ? s.screen : s.back);
        break;
    case 10: { // the back buffer written by the application
        const RECT r = rectFrom(in, k, step);
        const uint32_t colour = in.word();
        D3DLOCKED_RECT locked;
        const HRESULT hr = s.back->LockRect(&locked, nullptr, 0);
        note(s, hr);
        if (hr != D3D_OK)
            break;
        D3DSURFACE_DESC desc;
        s.back->GetDesc(&desc);
        // The whole surface was locked, so the loops themselves must keep the rectangle within its
        // bounds.
        for (LONG y = r.top < 0 ? 0 : r.top; y < r.bottom && y < (LONG)desc.Height; ++y)
            for (LONG x = r.left < 0 ? 0 : r.left; x < r.right && x < (LONG)desc.Width; ++x)
                ((uint32_t*)locked.pBits)[(size_t)y * (locked.Pitch / 4) + x] = colour;
        s.back->UnlockRect();
        break;
    }
    case 11: { // how the texture and the colour combine
        // Texture times colour, texture alone or colour alone, chosen separately for colour and
        // alpha. MODULATE stands twice so that each two-bit index has an entry.
        static const DWORD ops[] = {D3DTOP_MODULATE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE};
        note(s, d->SetTextureStageState(0, D3DTSS_COLOROP, ops[op >> 4 & 3]));
        note(s, d->SetTextureStageState(0, D3DTSS_ALPHAOP, ops[op >> 6 & 3]));
        break;
    }
    }
}

// Plays the input from a fresh scene in one of the two device modes and returns all that was seen.
// Resets and mode switches come before the device is created, so that nothing carries over from
// the previous run.
std::vector<uint32_t> run(const uint8_t* data, size_t size, bool recording)
{
    hostHeadlessReset();
    d3dTestReset();
    d3dTestSetImmediate(!recording);
    d3dTestSetPackedTexels(recording);
    d3dTestSetUniformTexels(recording);
    Scene s;
    Reader in{data, size};
    const int frames = 2 + (int)(in.byte() % 5);
    if (setUp(s, in)) {
        // Set-up bytes are consumed once; each frame then rewinds to here and replays the same
        // calls, changed only by the frame number. An input that ends here still presents its
        // empty frames.
        const size_t program = in.at;
        for (int k = 0; k < frames; ++k) {
            in.at = program;
            note(s, s.device->BeginScene());
            for (int n = 0; n < maxOps && !in.done(); ++n)
                play(s, in, k);
            // The program may have left another target or a small viewport set. This makes the
            // next frame begin on the whole back buffer.
            note(s, s.device->SetRenderTarget(0, s.back));
            note(s, s.device->EndScene());
            note(s, s.device->Present(nullptr, nullptr, nullptr, nullptr));
            // Checked after Present, when the frame's recorded calls have run and the pixels are
            // final.
            checkKnown(s.back);
            checkKnown(s.screen);
            int w = 0, h = 0;
            const uint32_t* shown = hostHeadlessLastFrame(s.window, &w, &h);
            if (shown)
                s.seen.insert(s.seen.end(), shown, shown + (size_t)w * h);
        }
    }
    // Surfaces, textures and sprite go before the device that made them, and the device before the
    // Direct3D object. Each may be null after a failed set-up.
    if (s.staging)
        s.staging->Release();
    if (s.screen)
        s.screen->Release();
    if (s.back)
        s.back->Release();
    for (IDirect3DTexture9* t : s.textures)
        if (t)
            t->Release();
    if (s.sprite)
        s.sprite->Release();
    if (s.device)
        s.device->Release();
    if (s.direct3d)
        s.direct3d->Release();
    // Meaningful only after the last release: any count left is a reference that the scene or the
    // device failed to give back.
    if (d3dTestLiveObjects() != 0) {
        std::fprintf(stderr, "frame record: %d objects stay alive\n", d3dTestLiveObjects());
        std::abort();
    }
    if (s.window)
        DestroyWindow(s.window);
    return s.seen;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint32_t> recorded = run(data, size, true);
    const std::vector<uint32_t> immediate = run(data, size, false);
    if (recorded != immediate) {
        // Finds the first difference to report. If one list is just a shorter copy of the other, i
        // stops at its end and the missing value is printed as 0.
        size_t i = 0;
        while (i < recorded.size() && i < immediate.size() && recorded[i] == immediate[i])
            ++i;
        std::fprintf(stderr, "frame record: value %zu of %zu/%zu differs: %08x recorded, %08x at once\n", i,
            recorded.size(), immediate.size(), i < recorded.size() ? recorded[i] : 0,
            i < immediate.size() ? immediate[i] : 0);
        std::abort();
    }
    return 0;
}
