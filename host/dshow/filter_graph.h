// Host-internal: the one object behind the five interfaces of a movie graph.
// The decoder and the pending picture belong to whoever advances playback:
// the worker thread while it runs (SDL backend), else the main thread. The
// picture on show and the event queue are guarded by the graph's lock; the
// main thread alone touches windows and presents.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "host/dshow/dshow.h"
#include "host/dshow/movie_decoder.h"
#include "host/dsound/dsound.h"

const int hostMaxGraphs = 8;
const int hostMaxGraphEvents = 16;

struct HostGraphEvent {
    LONG code;
    LONG_PTR param1;
    LONG_PTR param2;
};

struct HostFilterGraph {
    std::atomic<ULONG> refs{1};
    IGraphBuilder builder;
    IMediaControl control;
    IMediaSeeking seeking;
    IMediaEventEx events;
    IVideoWindow video;

    HostMovieDecoder decoder;
    int rendered = 0;

    // Playback, changed by the main thread only while no worker runs.
    int running = 0;
    DWORD runStartMs = 0;    // host clock at which position 0 would have been shown
    int64_t positionMs = 0;  // where Run starts
    int outWidth = 0, outHeight = 0;
    std::vector<uint32_t> pending;
    int pendingValid = 0;
    int64_t pendingMs = 0;
    int streamEnded = 0;
    int64_t endMs = 0;
    int64_t lastShownMs = 0;
    std::thread worker;
    std::atomic<int> stopWorker{0};

    // The movie's sound: a looping DirectSound buffer that playback keeps
    // filled ahead of its play cursor; none when the file or the device has
    // no sound. It plays at full volume, apart from the game's own volumes.
    IDirectSound8* sound = nullptr;
    IDirectSoundBuffer* soundBuffer = nullptr;
    uint64_t soundWritten = 0;  // bytes, counted from the start
    uint64_t soundPlayed = 0;
    DWORD soundCursor = 0;      // play cursor at the last fill
    std::vector<int16_t> soundScratch;

    std::mutex lock;
    // Guarded by lock.
    std::vector<uint32_t> shown;
    int shownFresh = 0;
    int completePosted = 0;
    HostGraphEvent queue[hostMaxGraphEvents] = {};
    int queued = 0;

    // The video window (main thread).
    HWND owner = nullptr;
    HWND child = nullptr;
    HWND drain = nullptr;
    LONG style = 0;
    int autoShow = OATRUE;
};

// The live graphs, for the video window's procedure and for tests.
HostFilterGraph* hostGraphAt(int index);
HostFilterGraph* hostGraphOfWindow(HWND child);

// Playback (host/dshow/movie_playback.cpp).
void hostGraphStartPlayback(HostFilterGraph& graph);
void hostGraphStopPlayback(HostFilterGraph& graph);
// Decodes what is due by the host clock (headless: on the main thread).
void hostGraphPump(HostFilterGraph& graph);
// Shows the picture on show in the video window; fresh only: when a new one came.
void hostGraphPresent(HostFilterGraph& graph, int freshOnly);
void hostGraphPostEvent(HostFilterGraph& graph, LONG code, LONG_PTR param1, LONG_PTR param2);

// The sound (host/dshow/movie_sound.cpp): start (makes the buffer on first
// use), fill ahead, stop, back to silence at position 0, release.
void hostGraphSoundStart(HostFilterGraph& graph);
void hostGraphSoundFill(HostFilterGraph& graph);
void hostGraphSoundStop(HostFilterGraph& graph);
void hostGraphSoundRewind(HostFilterGraph& graph);
void hostGraphSoundRelease(HostFilterGraph& graph);

// The video window (host/dshow/video_window.cpp).
void hostVideoWindowDestroy(HostFilterGraph& graph);
int hostVideoWindowSize(const HostFilterGraph& graph, int* width, int* height);
void hostVideoWindowAutoShow(HostFilterGraph& graph);

// Switches and records for tests (host/dshow/dshow_test_controls.h).
struct HostDshowSwitches {
    int failCreate;
    unsigned failQuery;  // bit per interface: 1 control, 2 seeking, 4 events, 8 video window
    int failRenderFile;
    int failRun;
    int failStop;
    int failSetPositions;
    unsigned failVideoWindow;  // bit per call: 1 owner, 2 style, 4 position, 8 drain, 16 visible, 32 auto-show
    int renderFileCalls;
    int runCalls;
    int stopCalls;
    int setPositionsCalls;
    int repaints;
    char lastRenderPath[1024];  // UTF-8 of the wide path as given
    char ffmpegAvformatName[256];  // empty: the libavformat of the headers
};
HostDshowSwitches& hostDshowSwitches();
