/*
 * Opens the five FFmpeg libraries and fills a table with the address of each function the decoder
 * needs. hostFfmpeg picks, under one lock, between the regular table and one built with a test's
 * libavformat name. load gives a complete table or null, so callers need no check per function.
 */
#include "host/dshow/ffmpeg_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "host/dshow/filter_graph.h"

namespace {

const int libraryCount = 5;
const size_t maxAllocation = (size_t)256 << 20;
// The order is that of the library indexes in HOST_FFMPEG_FUNCTIONS, and load takes index 4 to be
// libavformat.
const char* const libraryNames[libraryCount] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

struct LoadState {
    std::mutex lock;
    // Kept apart from loaded, so a failed load, which leaves null, is not tried and reported again
    // for each movie.
    int tried = 0;
    const HostFfmpeg* loaded = nullptr;
    // What a test's own libavformat name gave.
    char testName[sizeof(HostDshowSwitches::ffmpegAvformatName)] = "";
    const HostFfmpeg* testLoaded = nullptr;
};

LoadState& loadState()
{
    // Never deleted, so the lock and tables stay usable while static objects are destroyed at
    // exit.
    static LoadState* state = new LoadState;
    return *state;
}

// Every function, or null. The libraries stay loaded for the process.
const HostFfmpeg* load(const char* avformatName)
{
    void* libraries[libraryCount] = {};
    // Once set, it stops all further lookups, so dlerror's text is still valid when printed.
    const char* failure = nullptr;
    for (int i = 0; i < libraryCount && failure == nullptr; ++i) {
        // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a movie.
        libraries[i] = dlopen(i == 4 ? avformatName : libraryNames[i], RTLD_NOW | RTLD_LOCAL);
        if (libraries[i] == nullptr)
            failure = dlerror();
    }
    HostFfmpeg* functions = new HostFfmpeg;
// A null address without an error text also counts as missing; the function's name is then the
// reason printed.
#define HOST_FFMPEG_LOOKUP(library, name)                                                          \
    if (failure == nullptr) {                                                                      \
        functions->name = reinterpret_cast<decltype(&::name)>(dlsym(libraries[library], #name));   \
        if (functions->name == nullptr && (failure = dlerror()) == nullptr)                        \
            failure = #name;                                                                       \
    }
    HOST_FFMPEG_FUNCTIONS(HOST_FFMPEG_LOOKUP)
#undef HOST_FFMPEG_LOOKUP
    if (failure == nullptr) {
        // A damaged movie's counts can ask for gigabytes in one piece; no
        // piece of a movie the game plays comes near this.
        functions->av_max_alloc(maxAllocation);
        return functions;
    }
    delete functions;
    std::fprintf(stderr, "No movie decoder (%s): movies do not play.\n", failure);
    std::fflush(stderr);
    return nullptr;
}

} // namespace

const HostFfmpeg* hostFfmpeg()
{
    LoadState& state = loadState();
    std::lock_guard<std::mutex> guard(state.lock);
    const char* testName = hostDshowSwitches().ffmpegAvformatName;
    if (testName[0] != '\0') {
        // A name is loaded once, whether that worked or not. A new name frees the former test
        // table, so pointers to it must no longer be in use.
        if (std::strcmp(testName, state.testName) != 0) {
            std::memcpy(state.testName, testName, sizeof state.testName);
            delete state.testLoaded;
            state.testLoaded = load(testName);
        }
        return state.testLoaded;
    }
    // Loaded once for the process, on the first movie.
    if (!state.tried) {
        state.tried = 1;
        state.loaded = load(libraryNames[4]);
    }
    return state.loaded;
}
