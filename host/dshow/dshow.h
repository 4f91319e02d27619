// DirectShow and COM subset for movies: a filter graph over FFmpeg that plays
// one file into a child video window of the game window. Names, argument
// orders and numeric values are the Windows ones. The objects are reference
// counted and have no virtual methods; the five interfaces of one graph share
// its count, so the graph lives until the last of them is released.
#pragma once

#include "host/win32/types.h"

typedef const WCHAR* LPCWSTR;
typedef WCHAR* LPWSTR;
typedef intptr_t OAHWND;
typedef intptr_t LONG_PTR;
typedef LONGLONG REFERENCE_TIME;

#define OATRUE (-1)
#define OAFALSE 0

#define CLSCTX_INPROC_SERVER 0x1

// Graph events.
#define EC_COMPLETE 0x01
#define EC_END_OF_SEGMENT 0x1C

// Seeking flags.
#define AM_SEEKING_NoPositioning 0x0
#define AM_SEEKING_AbsolutePositioning 0x1

// Results.
#define E_ABORT ((HRESULT)0x80004004)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define VFW_E_NOT_FOUND ((HRESULT)0x80040216)
#define VFW_E_CANNOT_RENDER ((HRESULT)0x80040218)
#define VFW_E_UNSUPPORTED_STREAM ((HRESULT)0x80040265)
#define VFW_E_WRONG_STATE ((HRESULT)0x80040227)

extern const GUID CLSID_FilterGraph;
extern const GUID IID_IGraphBuilder;
extern const GUID IID_IMediaControl;
extern const GUID IID_IMediaSeeking;
extern const GUID IID_IMediaEventEx;
extern const GUID IID_IVideoWindow;

struct HostFilterGraph;

// Common to the five interfaces of a graph.
class HostGraphInterface {
public:
    HRESULT QueryInterface(REFIID iid, void** object);
    ULONG AddRef();
    ULONG Release();

    HostFilterGraph* graph = nullptr;  // host's own: the graph this belongs to
};

class IGraphBuilder : public HostGraphInterface {
public:
    // Builds the graph for a file (UTF-16 Windows path); playList must be null.
    HRESULT RenderFile(LPCWSTR file, LPCWSTR playList);
};

class IMediaControl : public HostGraphInterface {
public:
    HRESULT Run();
    // Holds the picture; Run goes on from there.
    HRESULT Stop();
};

class IMediaSeeking : public HostGraphInterface {
public:
    // Positions in 100 ns units.
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags);
};

class IMediaEventEx : public HostGraphInterface {
public:
    // E_ABORT when no event came within the time.
    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout);
    HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2);
};

class IVideoWindow : public HostGraphInterface {
public:
    // The video window is created as a child of the owner; 0 removes it.
    HRESULT put_Owner(OAHWND owner);
    HRESULT put_WindowStyle(LONG style);
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height);
    // Mouse and key messages of the video window are posted to the drain.
    HRESULT put_MessageDrain(OAHWND drain);
    HRESULT put_Visible(LONG visible);
    HRESULT put_AutoShow(LONG autoShow);
};

// Only CLSID_FilterGraph, in-process, asked for IID_IGraphBuilder.
HRESULT CoCreateInstance(REFCLSID clsid, void* outer, DWORD context, REFIID iid, void** object);
