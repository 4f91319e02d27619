// The Direct3D object: one adapter whose properties the test controls set.
#include "host/d3d9/host_state.h"
#include "host/d3d9/soft_objects.h"

namespace {


// Creates the Direct3D object, answers questions about its single adapter and makes devices from
// it. The calls that can be scripted to fail ask for that result first, run their own checks only
// while it is still a success, and log the outcome before returning, so refused calls are logged
// too. The host state supplies the device types present, the caps and the desktop mode, and counts
// the live objects. A device type has to pass this range check before it may index typePresent.
bool typeKnown(D3DDEVTYPE type) { return type >= D3DDEVTYPE_HAL && type <= D3DDEVTYPE_SW; }

} // namespace

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    HRESULT hr = d3dScriptedResult(D3dCall::Direct3DCreate9);
    D3dCallRecord& record = d3dLogCall(D3dCall::Direct3DCreate9, hr);
    record.levels = sdkVersion;
    if (FAILED(hr))
        return nullptr;
    // Counted only once creation can no longer be refused; the final Release takes it off again.
    ++d3dHostState().liveObjects;
    return new SoftDirect3D;
}

ULONG IDirect3D9::AddRef() { return ++soft(this)->refs; }

ULONG IDirect3D9::Release()
{
    // The count is kept in a local because the object may be gone by the time it is returned.
    ULONG left = --soft(this)->refs;
    if (left == 0) {
        --d3dHostState().liveObjects;
        delete soft(this);
    }
    return left;
}

UINT IDirect3D9::GetAdapterCount() { return 1; }

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps)
{
    D3dHostState& s = d3dHostState();
    HRESULT hr = d3dScriptedResult(D3dCall::GetDeviceCaps);
    if (SUCCEEDED(hr) && (adapter != 0 || !caps))
        hr = D3DERR_INVALIDCALL;
    // Bad arguments win over a missing device type: adapter 1 with an absent type gives
    // D3DERR_INVALIDCALL, not D3DERR_NOTAVAILABLE.
    if (SUCCEEDED(hr) && (!typeKnown(deviceType) || !s.typePresent[deviceType]))
        hr = D3DERR_NOTAVAILABLE;
    d3dLogCall(D3dCall::GetDeviceCaps, hr).deviceType = deviceType;
    if (FAILED(hr))
        return hr;
    *caps = D3DCAPS9{};
    // The structure was zeroed just before, so a cap not set below reads as zero, that is, as
    // unsupported.
    caps->DeviceType = deviceType;
    caps->AdapterOrdinal = 0;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps->DevCaps = s.devCaps;
    caps->MaxTextureWidth = s.maxTextureSize;
    caps->MaxTextureHeight = s.maxTextureSize;
    caps->MaxTextureAspectRatio = s.maxTextureSize;
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxVertexIndex = 0xFFFFF;
    caps->MaxStreams = 1;
    caps->MaxSimultaneousTextures = 1;
    caps->MaxTextureBlendStages = 2;
    return D3D_OK;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    HRESULT hr = d3dScriptedResult(D3dCall::GetAdapterDisplayMode);
    if (SUCCEEDED(hr) && (adapter != 0 || !mode))
        hr = D3DERR_INVALIDCALL;
    d3dLogCall(D3dCall::GetAdapterDisplayMode, hr);
    if (FAILED(hr))
        return hr;
    *mode = d3dHostState().desktop;
    return D3D_OK;
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
    D3DPRESENT_PARAMETERS* presentParams, IDirect3DDevice9** device)
{
    D3dHostState& s = d3dHostState();
    HRESULT hr = d3dScriptedResult(D3dCall::CreateDevice);
    const DWORD vertexKinds = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING
        | D3DCREATE_MIXED_VERTEXPROCESSING;
    DWORD kind = behaviorFlags & vertexKinds;
    // Exactly one vertex processing flag must be given. Clearing the lowest set bit leaves zero
    // for a single flag: 0x40 & 0x3F is 0. Software and hardware together leave a bit: 0x60 & 0x5F
    // is 0x40, so they are refused. Zero passes that test and needs its own.
    if (SUCCEEDED(hr) && (adapter != 0 || !presentParams || !device || (kind & (kind - 1)) != 0 || kind == 0))
        hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr) && (!typeKnown(deviceType) || !s.typePresent[deviceType]))
        hr = D3DERR_NOTAVAILABLE;
    D3dCallRecord& record = d3dLogCall(D3dCall::CreateDevice, hr);
    record.deviceType = deviceType;
    record.behaviorFlags = behaviorFlags;
    if (presentParams)
        record.presentParams = *presentParams;
    // Cleared before any return, so after a failure the caller holds null and not a stale pointer.
    if (device)
        *device = nullptr;
    if (FAILED(hr))
        return hr;
    SoftDevice* created = new SoftDevice;
    created->direct3d = soft(this);
    created->deviceType = deviceType;
    created->behaviorFlags = behaviorFlags;
    created->focusWindow = focusWindow;
    hr = softBuildSwapChain(created, presentParams);
    if (FAILED(hr)) {
        delete created;
        // The call was logged as a success before the swap chain was tried, so its entry is
        // corrected here. This relies on that entry still being the last in the log.
        d3dHostState().log.back().result = hr;
        return hr;
    }
    // The device points back at this object, so it holds a reference to it. Taken after the last
    // failure, it never has to be undone here.
    AddRef();
    ++s.liveObjects;
    d3dRegisterDevice(created);
    *device = created;
    return D3D_OK;
}
