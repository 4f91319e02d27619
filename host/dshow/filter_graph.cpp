/*
 * Implements the COM face of movie playback: it makes graphs, hands out their interfaces and turns
 * calls on them into decoder, sound and window work. CoCreateInstance puts a graph into a fixed
 * table of slots, and the last Release tears it down. RenderFile has to succeed before Run and
 * SetPositions do anything but fail, and GetEvent, polled by the main thread, both moves the
 * picture on and empties the event queue. registryLock guards the table, and the graph's own lock
 * guards its queue.
 */
#include "host/dshow/filter_graph.h"

#include <cstring>
#include <new>

#include "host/dshow/wide_text.h"
#include "host/win32/codepage.h"
#include "host/win32/path_resolver.h"
#include "host/win32/timing.h"

const GUID CLSID_FilterGraph = {0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const GUID IID_IGraphBuilder = {0x56A868A9, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const GUID IID_IMediaControl = {0x56A868B1, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const GUID IID_IMediaSeeking = {0x36B73880, 0xC2C8, 0x11CF, {0x8B, 0x46, 0x00, 0x80, 0x5F, 0x6C, 0xEF, 0x60}};
const GUID IID_IMediaEventEx = {0x56A868C0, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const GUID IID_IVideoWindow = {0x56A868B4, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

namespace {

// Comparing raw bytes is sound because a GUID has no padding: 4 + 2 + 2 + 8 bytes make 16.
bool sameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// Function-local, so graphs may be made during static construction.
std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}

// Callers hold registryLock for as long as they use the returned reference. A null entry is a free
// slot.
HostFilterGraph*& slot(int index)
{
    static HostFilterGraph* graphs[hostMaxGraphs] = {};
    return graphs[index];
}

// The lock is held from the search to the store, so two callers cannot take the same slot. A full
// table and a failed allocation both give null, which CoCreateInstance reports as E_OUTOFMEMORY.
HostFilterGraph* newGraph()
{
    std::lock_guard<std::mutex> guard(registryLock());
    for (int i = 0; i < hostMaxGraphs; ++i) {
        if (slot(i) == nullptr) {
            HostFilterGraph* graph = new (std::nothrow) HostFilterGraph;
            if (graph == nullptr)
                return nullptr;
            HostGraphInterface* parts[] = {&graph->builder, &graph->control, &graph->seeking,
                                           &graph->events, &graph->video};
            // Done before the graph enters the table, so a graph found there has its parts linked.
            for (HostGraphInterface* part : parts)
                part->graph = graph;
            slot(i) = graph;
            return graph;
        }
    }
    return nullptr;
}

// Playback, sound and window go first, while the graph is still whole and registryLock is free:
// hostGraphOfWindow takes that lock too, and it is not recursive. The slot is emptied before the
// delete, so a lookup cannot find a freed graph.
void destroyGraph(HostFilterGraph* graph)
{
    hostGraphStopPlayback(*graph);
    hostGraphSoundRelease(*graph);
    hostVideoWindowDestroy(*graph);
    {
        std::lock_guard<std::mutex> guard(registryLock());
        for (int i = 0; i < hostMaxGraphs; ++i) {
            if (slot(i) == graph)
                slot(i) = nullptr;
        }
    }
    delete graph;
}

} // namespace

// The graph comes back without a reference added, so the pointer is good only while someone else
// keeps the graph alive.
HostFilterGraph* hostGraphAt(int index)
{
    if (index < 0 || index >= hostMaxGraphs)
        return nullptr;
    std::lock_guard<std::mutex> guard(registryLock());
    return slot(index);
}

// Null is refused first because a graph without a window has a null child and would match it.
HostFilterGraph* hostGraphOfWindow(HWND child)
{
    if (child == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> guard(registryLock());
    for (int i = 0; i < hostMaxGraphs; ++i) {
        if (slot(i) != nullptr && slot(i)->child == child)
            return slot(i);
    }
    return nullptr;
}

HostDshowSwitches& hostDshowSwitches()
{
    static HostDshowSwitches switches = {};
    return switches;
}

HRESULT CoCreateInstance(REFCLSID clsid, void* outer, DWORD context, REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (!sameGuid(clsid, CLSID_FilterGraph) || !(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    if (outer != nullptr)
        return E_INVALIDARG;
    if (!sameGuid(iid, IID_IGraphBuilder))
        return E_NOINTERFACE;
    if (hostDshowSwitches().failCreate)
        return E_OUTOFMEMORY;
    // Reached after every argument check, so a refused request takes no slot.
    HostFilterGraph* graph = newGraph();
    if (graph == nullptr)
        return E_OUTOFMEMORY;
    *object = &graph->builder;
    return S_OK;
}

HRESULT HostGraphInterface::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    // The bits are those of failQuery: a value of 5 refuses control and events. The builder's 0
    // matches no bit, so that query cannot be made to fail.
    struct Entry {
        const GUID* iid;
        HostGraphInterface* part;
        unsigned failBit;
    } entries[] = {
        {&IID_IGraphBuilder, &graph->builder, 0}, {&IID_IMediaControl, &graph->control, 1},
        {&IID_IMediaSeeking, &graph->seeking, 2}, {&IID_IMediaEventEx, &graph->events, 4},
        {&IID_IVideoWindow, &graph->video, 8},
    };
    for (const Entry& entry : entries) {
        if (sameGuid(iid, *entry.iid)) {
            if (hostDshowSwitches().failQuery & entry.failBit)
                return E_NOINTERFACE;
            // The count is the graph's, so this reference may be given back through any of the
            // five interfaces.
            AddRef();
            *object = entry.part;
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}

ULONG HostGraphInterface::AddRef()
{
    return ++graph->refs;
}

ULONG HostGraphInterface::Release()
{
    // This interface is a member of the graph and dies with it, so nothing may be read through it
    // after destroyGraph; the owner and the count are kept in locals.
    HostFilterGraph* owner = graph;
    ULONG left = --owner->refs;
    if (left == 0)
        destroyGraph(owner);
    return left;
}

HRESULT IGraphBuilder::RenderFile(LPCWSTR file, LPCWSTR playList)
{
    HostDshowSwitches& switches = hostDshowSwitches();
    // Counted before any check, so refused calls are included.
    ++switches.renderFileCalls;
    if (file == nullptr || playList != nullptr)
        return E_INVALIDARG;
    char windowsPath[1024];
    char resolved[4096];
    int converted = hostWideToCp932(file, windowsPath, sizeof windowsPath);
    // Emptied first, so a name that cannot be converted does not leave the path of the previous
    // call on record.
    switches.lastRenderPath[0] = 0;
    if (converted)
        hostCp932ToUtf8(windowsPath, switches.lastRenderPath, sizeof switches.lastRenderPath);
    if (!converted || !hostResolvePath(windowsPath, resolved, sizeof resolved, 0))
        return VFW_E_NOT_FOUND;
    if (switches.failRenderFile)
        return VFW_E_CANNOT_RENDER;
    // Up to here a failure leaves the movie already loaded as it was. From here on the old one is
    // given up, and rendered stays 0 if the open fails, so Run then refuses.
    hostGraphStopPlayback(*graph);
    hostGraphSoundRelease(*graph);
    graph->rendered = 0;
    if (!graph->decoder.open(resolved))
        return VFW_E_UNSUPPORTED_STREAM;
    graph->rendered = 1;
    graph->positionMs = 0;
    graph->pendingValid = 0;
    graph->lastShownMs = 0;
    graph->streamEnded = 0;
    return S_OK;
}

HRESULT IMediaControl::Run()
{
    HostDshowSwitches& switches = hostDshowSwitches();
    ++switches.runCalls;
    if (switches.failRun || !graph->rendered)
        return E_FAIL;
    // A second Run while playing succeeds without starting playback again.
    if (!graph->running)
        hostGraphStartPlayback(*graph);
    return S_OK;
}

// Succeeds on a graph that is not running or has no file as well. The position is not reset here.
HRESULT IMediaControl::Stop()
{
    HostDshowSwitches& switches = hostDshowSwitches();
    ++switches.stopCalls;
    if (switches.failStop)
        return E_FAIL;
    hostGraphStopPlayback(*graph);
    return S_OK;
}

HRESULT IMediaSeeking::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG*, DWORD)
{
    HostDshowSwitches& switches = hostDshowSwitches();
    ++switches.setPositionsCalls;
    if (switches.failSetPositions || !graph->rendered)
        return E_FAIL;
    // The low two bits hold the positioning mode; the others are ignored. A different mode
    // succeeds without touching playback.
    if ((currentFlags & 0x3) != AM_SEEKING_AbsolutePositioning)
        return S_OK;  // only absolute current positions are used; the stop stays the end
    if (current == nullptr || *current < 0)
        return E_INVALIDARG;
    // Read before the stop, as it decides whether playback is started again at the end. If the
    // rewind fails, playback stays stopped.
    int wasRunning = graph->running;
    hostGraphStopPlayback(*graph);
    if (!graph->decoder.rewind())
        return E_FAIL;
    hostGraphSoundRewind(*graph);
    // 10,000 units of 100 ns make a millisecond: 25,000,000 becomes 2500, and a remainder is
    // dropped.
    graph->positionMs = *current / 10000;
    graph->pendingValid = 0;
    graph->lastShownMs = 0;
    graph->streamEnded = 0;
    if (wasRunning)
        hostGraphStartPlayback(*graph);
    return S_OK;
}

// The timeout is ignored: the call does not wait, and an empty queue gives E_ABORT at once. Null
// pointers are refused before the pump, so such a call does not move the movie on.
HRESULT IMediaEventEx::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG)
{
    if (code == nullptr || param1 == nullptr || param2 == nullptr)
        return E_POINTER;
    // The main thread polls once a frame: pictures are put on show here, so
    // no other thread ever draws into a window.
    hostGraphPump(*graph);
    hostGraphPresent(*graph, 1);
    // Taken after the pump and the present, so an event queued during them can be returned by this
    // same call.
    std::lock_guard<std::mutex> guard(graph->lock);
    if (graph->queued == 0)
        return E_ABORT;
    HostGraphEvent event = graph->queue[0];
    // Lowered before the move, so it is the number of events left to shift: of three, two move
    // down, and the oldest is handed out first.
    --graph->queued;
    std::memmove(graph->queue, graph->queue + 1, sizeof(HostGraphEvent) * graph->queued);
    *code = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
}

// GetEvent hands out the parameters as plain values and allocates nothing for them, so there is
// nothing to free.
HRESULT IMediaEventEx::FreeEventParams(LONG, LONG_PTR, LONG_PTR)
{
    return S_OK;
}
