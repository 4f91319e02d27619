/*
 * Keeps the one D3dHostState of the process and the functions that script, record and inspect the
 * software Direct3D 9 host through it. Failure rules set by d3dTestFailCall are used up by
 * d3dScriptedResult, and records added by d3dLogCall are read back through d3dTestCallLog.
 * Registered devices sit in a table that d3dTestLoseDevice walks. The pixel readers share
 * packedPixels, which copies a surface out as one 32-bit value per pixel.
 */
#include "host/d3d9/host_state.h"
#include "host/d3d9/pixel_formats.h"
#include "host/d3d9/soft_objects.h"

namespace {

// Leaves devices and liveObjects alone, so a reset in mid-run forgets neither the registered
// devices nor the objects still to be released.
void setDefaults(D3dHostState& s)
{
    for (bool& present : s.typePresent)
        present = true;
    s.maxTextureSize = 4096;
    s.devCaps = D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    s.desktop = {800, 600, 60, D3DFMT_X8R8G8B8};
    for (D3dFailRule& rule : s.rules)
        rule = {S_OK, 0, 0};
    s.log.clear();
    s.presentCount = 0;
    s.immediateDevice = false;
    s.packedTexels = true;
    s.uniformTexels = true;
}

// The sizes are written even when the result is empty: 0 by 0 for a null surface, the surface's
// own size when it has no pixels.
std::vector<uint32_t> packedPixels(SoftSurface* s, UINT* width, UINT* height)
{
    std::vector<uint32_t> out;
    if (width)
        *width = s ? s->width : 0;
    if (height)
        *height = s ? s->height : 0;
    if (!s || !s->pixels)
        return out;
    softFlushFor(s);
    // Rows follow each other without gaps, so pixel (x, y) of the result is at y * width + x.
    out.assign(s->pixels, s->pixels + (size_t)s->width * s->height);
    for (uint32_t& p : out)
        p = pixelAsStored(s->format, p);
    return out;
}

} // namespace

D3dHostState& d3dHostState()
{
    static D3dHostState state = [] {
        D3dHostState s{};
        setDefaults(s);
        s.liveObjects = 0;
        return s;
    }();
    return state;
}

// Each call uses up the rule, skips first. With skip 2 and times 1, calls one and two pass, the
// third fails and the fourth passes again. A negative times is not counted down, so the failure
// lasts until the rule is replaced or reset.
HRESULT d3dScriptedResult(D3dCall call)
{
    D3dFailRule& rule = d3dHostState().rules[(int)call];
    if (rule.code == S_OK)
        return S_OK;
    if (rule.skip > 0) {
        --rule.skip;
        return S_OK;
    }
    if (rule.times == 0)
        return S_OK;
    if (rule.times > 0)
        --rule.times;
    return rule.code;
}

// The reference points into the log and holds until the next call logged or a reset, as either can
// move or remove records.
D3dCallRecord& d3dLogCall(D3dCall call, HRESULT result)
{
    D3dCallRecord record{};
    record.call = call;
    record.result = result;
    std::vector<D3dCallRecord>& log = d3dHostState().log;
    // A long-running program keeps no unbounded log.
    if (log.size() >= 4096)
        log.erase(log.begin(), log.begin() + 2048);
    // After a trim this is record 2049, behind the newest 2048; indexes taken before the trim no
    // longer match.
    log.push_back(record);
    return log.back();
}

void d3dRegisterDevice(SoftDevice* device)
{
    for (SoftDevice*& slot : d3dHostState().devices)
        if (!slot) {
            slot = device;
            return;
        }
}

// Must run before the device is freed, since d3dTestLoseDevice writes through every pointer left
// in the table.
void d3dUnregisterDevice(SoftDevice* device)
{
    for (SoftDevice*& slot : d3dHostState().devices)
        if (slot == device)
            slot = nullptr;
}

void d3dTestReset() { setDefaults(d3dHostState()); }

// Replaces the whole rule, counts in progress included; a code of S_OK switches it off.
void d3dTestFailCall(D3dCall call, HRESULT code, int skip, int times)
{
    d3dHostState().rules[(int)call] = {code, skip, times};
}

void d3dTestSetDeviceTypes(bool hal, bool ref, bool sw)
{
    D3dHostState& s = d3dHostState();
    s.typePresent[D3DDEVTYPE_HAL] = hal;
    s.typePresent[D3DDEVTYPE_REF] = ref;
    s.typePresent[D3DDEVTYPE_SW] = sw;
}

void d3dTestSetMaxTextureSize(DWORD size) { d3dHostState().maxTextureSize = size; }

void d3dTestSetDevCaps(DWORD devCaps) { d3dHostState().devCaps = devCaps; }

void d3dTestSetImmediate(bool immediate) { d3dHostState().immediateDevice = immediate; }

void d3dTestSetPackedTexels(bool on) { d3dHostState().packedTexels = on; }

void d3dTestSetUniformTexels(bool on) { d3dHostState().uniformTexels = on; }

bool d3dTestPackedRect(IDirect3DTexture9* texture, RECT* rect)
{
    SoftTexture* t = soft(texture);
    SoftSurface* s = t && t->levelCount > 0 ? t->levels[0] : nullptr;
    if (!s || !softSurfaceSpans(s))
        return false;
    // Must come before packed.pixels is tested, which tells whether there is a packed copy to
    // report. The right and bottom edges are exclusive: left 3 and width 4 give right 7.
    softUpdatePackedCopy(s);
    if (!s->packed.pixels)
        return false;
    *rect = RECT{s->packed.left, s->packed.top, s->packed.left + s->packed.width, s->packed.top + s->packed.height};
    return true;
}

// The refresh rate keeps its value, 60 by default.
void d3dTestSetDesktopMode(UINT width, UINT height, D3DFORMAT format)
{
    D3dHostState& s = d3dHostState();
    s.desktop.Width = width;
    s.desktop.Height = height;
    s.desktop.Format = format;
}

void d3dTestLoseDevice(int lostPolls)
{
    for (SoftDevice* device : d3dHostState().devices)
        if (device) {
            device->loss = DeviceLossState::Lost;
            device->lostPolls = lostPolls;
        }
}

std::vector<uint32_t> d3dTestSurfacePixels(IDirect3DSurface9* surface, UINT* width, UINT* height)
{
    return packedPixels(soft(surface), width, height);
}

std::vector<uint32_t> d3dTestTexturePixels(IDirect3DTexture9* texture, UINT level, UINT* width, UINT* height)
{
    SoftTexture* t = soft(texture);
    // The level is checked before indexing; one past the end reads as a null surface, giving an
    // empty result.
    SoftSurface* s = (t && level < t->levelCount) ? t->levels[level] : nullptr;
    return packedPixels(s, width, height);
}

std::vector<uint32_t> d3dTestBackBufferPixels(IDirect3DDevice9* device, UINT* width, UINT* height)
{
    return packedPixels(device ? soft(device)->backBuffer : nullptr, width, height);
}

const std::vector<D3dCallRecord>& d3dTestCallLog() { return d3dHostState().log; }

int d3dTestLiveObjects() { return d3dHostState().liveObjects; }

int d3dTestPresentCount() { return d3dHostState().presentCount; }
