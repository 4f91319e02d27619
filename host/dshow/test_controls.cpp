/*
 * Lets tests steer and observe the movie graphs. The failure setters and call counters work on the
 * one shared switches record, while the last three functions walk the slots of live graphs.
 */
#include <cstdio>
#include <cstring>

#include "host/dshow/dshow_test_controls.h"
#include "host/dshow/filter_graph.h"

void hostDshowTestReset()
{
    // Clears the call counts, the last path and the library name along with the failures; live
    // graphs are not touched.
    hostDshowSwitches() = HostDshowSwitches{};
}

void hostDshowFailCreate(int fail)
{
    hostDshowSwitches().failCreate = fail;
}

void hostDshowFailQuery(unsigned interfaces)
{
    // Replaces the earlier mask; bits combine, so 5 names control (1) and events (4).
    hostDshowSwitches().failQuery = interfaces;
}

void hostDshowFailRenderFile(int fail)
{
    hostDshowSwitches().failRenderFile = fail;
}

void hostDshowFailRun(int fail)
{
    hostDshowSwitches().failRun = fail;
}

void hostDshowFailStop(int fail)
{
    hostDshowSwitches().failStop = fail;
}

void hostDshowFailSetPositions(int fail)
{
    hostDshowSwitches().failSetPositions = fail;
}

void hostDshowFailVideoWindow(unsigned calls)
{
    hostDshowSwitches().failVideoWindow = calls;
}

void hostDshowUseAvformatLibrary(const char* soname)
{
    char* name = hostDshowSwitches().ffmpegAvformatName;
    // The size comes from the array itself, as sizeof name would give a pointer's size. Longer
    // names are cut to 255 bytes; null is stored as empty.
    std::snprintf(name, sizeof hostDshowSwitches().ffmpegAvformatName, "%s", soname ? soname : "");
}

int hostDshowRenderFileCalls()
{
    return hostDshowSwitches().renderFileCalls;
}

int hostDshowRunCalls()
{
    return hostDshowSwitches().runCalls;
}

int hostDshowStopCalls()
{
    return hostDshowSwitches().stopCalls;
}

int hostDshowSetPositionsCalls()
{
    return hostDshowSwitches().setPositionsCalls;
}

int hostDshowRepaints()
{
    return hostDshowSwitches().repaints;
}

const char* hostDshowLastRenderPath()
{
    // Points into the shared record, so a reset changes the text; copy it to keep it.
    return hostDshowSwitches().lastRenderPath;
}

int hostDshowLiveGraphs()
{
    int count = 0;
    for (int i = 0; i < hostMaxGraphs; ++i)
        count += hostGraphAt(i) != nullptr;
    return count;
}

int hostDshowVideoWindow(HostVideoWindowInfo* info)
{
    // Reports the first live graph by slot; with none, info is left untouched.
    for (int i = 0; i < hostMaxGraphs; ++i) {
        if (HostFilterGraph* graph = hostGraphAt(i)) {
            *info = HostVideoWindowInfo{graph->owner, graph->child, graph->drain,
                                        graph->autoShow, graph->running};
            return 1;
        }
    }
    return 0;
}

void hostDshowPostEvent(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    for (int i = 0; i < hostMaxGraphs; ++i) {
        if (HostFilterGraph* graph = hostGraphAt(i))
            hostGraphPostEvent(*graph, code, param1, param2);
    }
}
