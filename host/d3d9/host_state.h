// Host-internal: the adapter the software device pretends to be, the
// scripted failures of the test controls and the creation log. Function-local
// static, so it is safe before main.
#pragma once

#include <vector>

#include "host/d3d9/d3d9_test_controls.h"

class SoftDevice;

struct D3dFailRule {
    HRESULT code;
    int skip;
    int times;
};

struct D3dHostState {
    bool typePresent[4];
    DWORD maxTextureSize;
    DWORD devCaps;
    D3DDISPLAYMODE desktop;
    D3dFailRule rules[(int)D3dCall::Count];
    std::vector<D3dCallRecord> log;
    int liveObjects;
    int presentCount;
    bool immediateDevice; // run every call at once (the reference for tests)
    bool packedTexels; // draws may read textures' packed copies
    bool uniformTexels; // draws may take a texture of one texel value as that value
    uint64_t surfaceSerial;
    SoftDevice* devices[16];
};

D3dHostState& d3dHostState();

// S_OK, or the scripted failure for this call of that kind.
HRESULT d3dScriptedResult(D3dCall call);
// Appends a record with the call and its result; returns the record to fill.
D3dCallRecord& d3dLogCall(D3dCall call, HRESULT result);
void d3dRegisterDevice(SoftDevice* device);
void d3dUnregisterDevice(SoftDevice* device);
