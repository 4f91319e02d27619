// Controls of the movie graph for tests: failure switches, call records, the
// video window's state, injected graph events and a maker of tiny movies.
// Headless, playback advances on the main thread inside GetEvent, by the
// fake clock, so a test steps a movie with hostHeadlessAdvanceMs.
#pragma once

#include <cstdint>

#include "host/dshow/dshow.h"

// Switches off, counters zero, recorded path empty. Live graphs are kept.
void hostDshowTestReset();
void hostDshowFailCreate(int fail);             // CoCreateInstance: E_OUTOFMEMORY
void hostDshowFailQuery(unsigned interfaces);   // bits: 1 control, 2 seeking, 4 events, 8 video window
void hostDshowFailRenderFile(int fail);         // a found file: VFW_E_CANNOT_RENDER
void hostDshowFailRun(int fail);
void hostDshowFailStop(int fail);
void hostDshowFailSetPositions(int fail);
// bits: 1 owner, 2 style, 4 position, 8 drain, 16 visible, 32 auto-show
void hostDshowFailVideoWindow(unsigned calls);
// The movie decoder loads this library in place of the libavformat it was
// built for (null or empty: that one again), as a system without it would.
void hostDshowUseAvformatLibrary(const char* soname);

int hostDshowRenderFileCalls();
int hostDshowRunCalls();
int hostDshowStopCalls();
int hostDshowSetPositionsCalls();
// WM_PAINT handled by video windows (each presents the picture on show).
int hostDshowRepaints();
// The path of the last RenderFile call, as converted from UTF-16 (UTF-8).
const char* hostDshowLastRenderPath();

int hostDshowLiveGraphs();
struct HostVideoWindowInfo {
    HWND owner;
    HWND child;  // null until an owner is given
    HWND drain;
    int autoShow;
    int running;
};
// The first live graph's video window; 0 when no graph lives.
int hostDshowVideoWindow(HostVideoWindowInfo* info);
// Queues an event in every live graph, as if the graph had posted it.
void hostDshowPostEvent(LONG code, LONG_PTR param1, LONG_PTR param2);

// Writes an MJPEG AVI of the given size (even sides), frames and rate to a
// path of this file system. Frame k is one flat grey of level 32 + 24 k
// (capped at 232). With soundLevel nonzero the file also holds 44100 Hz
// 16-bit stereo sound of that constant sample value, as long as the pictures.
// 1 or 0.
int hostDshowWriteTestMovie(const char* path, int width, int height, int frames, int fps,
                            int soundLevel = 0);
