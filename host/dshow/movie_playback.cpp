/*
 * Turns the decoder's timed pictures into a picture on show that keeps pace with the host clock.
 * Starting a run fixes the picture size and the start time, then either launches a worker or
 * leaves the stepping to calls of the pump; both go through the same advance step, which fills the
 * sound, decodes and swaps buffers. Presenting reads the result under the graph's lock. Stopping
 * joins the worker first and then stores the position from which the next run goes on.
 */
#include <algorithm>
#include <chrono>

#include "host/backend/backend.h"
#include "host/backend/present.h"
#include "host/dshow/filter_graph.h"
#include "host/win32/timing.h"
#include "host/win32/user.h"

namespace {

// Decodes every picture due at the elapsed time and puts the latest on show;
// posts EC_COMPLETE once the last picture has had its time.
void advance(HostFilterGraph& graph, int64_t elapsedMs)
{
    hostGraphSoundFill(graph);
    for (;;) {
        if (graph.streamEnded) {
            if (elapsedMs >= graph.endMs) {
                hostGraphSoundStop(graph);
                std::lock_guard<std::mutex> guard(graph.lock);
                if (!graph.completePosted) {
                    graph.completePosted = 1;
                    if (graph.queued < hostMaxGraphEvents)
                        graph.queue[graph.queued++] = HostGraphEvent{EC_COMPLETE, 0, 0};
                }
            }
            return;
        }
        if (!graph.pendingValid) {
            int64_t timeMs = 0;
            int got = graph.decoder.nextFrame(graph.pending.data(), graph.outWidth,
                                              graph.outHeight, &timeMs);
            if (got == 0) {
                graph.streamEnded = 1;
                // The last picture keeps its full step: shown at 960 with a step of 40, the movie
                // ends at 1000.
                graph.endMs = graph.lastShownMs + graph.decoder.frameStepMs();
                continue;
            }
            if (got < 0) {
                // A picture that cannot be shown: the movie ends there.
                graph.streamEnded = 1;
                graph.endMs = graph.lastShownMs;
                continue;
            }
            graph.pendingValid = 1;
            graph.pendingMs = timeMs;
        }
        // A picture not yet due stays pending for a later call. When late, the loop goes on
        // decoding, so overdue pictures replace one another and the newest due one remains.
        if (graph.pendingMs > elapsedMs)
            return;
        graph.pendingValid = 0;
        graph.lastShownMs = graph.pendingMs;
        std::lock_guard<std::mutex> guard(graph.lock);
        // Swapping hands the old shown buffer back for the next decode without copying; both must
        // hold outWidth x outHeight pixels.
        graph.shown.swap(graph.pending);
        graph.shownFresh = 1;
    }
}

int64_t elapsedOf(const HostFilterGraph& graph)
{
    // The unsigned 32-bit difference survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 gives
    // 32 ms.
    return graph.positionMs + (int64_t)(DWORD)(timeGetTime() - graph.runStartMs);
}

void work(HostFilterGraph* graph)
{
    while (!graph->stopWorker.load()) {
        int64_t elapsed = elapsedOf(*graph);
        advance(*graph, elapsed);
        // Tests the same elapsed value that advance was given, so the worker leaves only after the
        // end has been handled there.
        if (graph->streamEnded && elapsed >= graph->endMs)
            return;
        int64_t wait = graph->pendingValid ? graph->pendingMs - elapsedOf(*graph) : 1;
        // Sleeps 1 to 10 ms: a picture 35 ms away still gives 10, so stop requests and the sound
        // are served in between.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<int64_t>(wait, 1, 10)));
    }
}

} // namespace

void hostGraphStartPlayback(HostFilterGraph& graph)
{
    int width = 0, height = 0;
    if (!hostVideoWindowSize(graph, &width, &height)) {
        width = graph.decoder.width();
        height = graph.decoder.height();
    }
    if (width != graph.outWidth || height != graph.outHeight || graph.shown.empty()) {
        // A new size drops the picture decoded for the old one.
        graph.outWidth = width;
        graph.outHeight = height;
        graph.pending.assign((size_t)width * height, 0);
        graph.pendingValid = 0;
        std::lock_guard<std::mutex> guard(graph.lock);
        graph.shown.assign((size_t)width * height, 0xFF000000u);
        graph.shownFresh = 1;
    }
    graph.streamEnded = 0;
    {
        std::lock_guard<std::mutex> guard(graph.lock);
        graph.completePosted = 0;
    }
    graph.runStartMs = timeGetTime();
    graph.running = 1;
    hostVideoWindowAutoShow(graph);
    hostGraphSoundStart(graph);
    // Headless runs pump on the main thread, so tests step the fake clock.
    if (hostBackend() != HostBackendKind::Headless) {
        // Cleared before the thread starts, or the new worker would leave at once.
        graph.stopWorker = 0;
        graph.worker = std::thread(work, &graph);
    }
}

void hostGraphStopPlayback(HostFilterGraph& graph)
{
    if (!graph.running)
        return;
    graph.stopWorker = 1;
    if (graph.worker.joinable())
        graph.worker.join();
    hostGraphSoundStop(graph);
    // Worked out after the join, since the worker reads positionMs. A movie that ended at 1000 and
    // is stopped at 1500 stays at 1000.
    graph.positionMs = std::min(elapsedOf(graph), graph.streamEnded ? graph.endMs : INT64_MAX);
    graph.running = 0;
}

void hostGraphPump(HostFilterGraph& graph)
{
    if (graph.running && !graph.worker.joinable())
        advance(graph, elapsedOf(graph));
}

void hostGraphPresent(HostFilterGraph& graph, int freshOnly)
{
    if (graph.child == nullptr || !IsWindow(graph.child))
        return;
    std::lock_guard<std::mutex> guard(graph.lock);
    if ((freshOnly && !graph.shownFresh) || graph.shown.empty())
        return;
    graph.shownFresh = 0;
    // The lock is held while presenting, so the worker cannot swap the buffer being read.
    hostPresentFrame(graph.child, graph.shown.data(), graph.outWidth, graph.outHeight,
                     graph.outWidth * 4);
}

void hostGraphPostEvent(HostFilterGraph& graph, LONG code, LONG_PTR param1, LONG_PTR param2)
{
    std::lock_guard<std::mutex> guard(graph.lock);
    if (graph.queued < hostMaxGraphEvents)
        graph.queue[graph.queued++] = HostGraphEvent{code, param1, param2};
}
