#include "fuzz/fuzz_support.h"

#include "engine/sound/stream_player.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/backend/backend.h"
#include "host/backend/headless.h"

namespace {

std::string& folder()
{
    static std::string path;
    return path;
}

void removeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
}

} // namespace

void fuzzSetUp()
{
    char pattern[] = "/tmp/vorlinde-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) {
        std::perror("fuzz folder");
        std::exit(1);
    }
    folder() = pattern;
    std::atexit(removeFolder);
    hostSelectBackend(HostBackendKind::Headless);
    hostHeadlessReset();
}

void fuzzWriteFile(const char* name, const uint8_t* data, size_t size)
{
    std::filesystem::path path(name);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror(name);
        std::abort();
    }
}

IDirectSound8* fuzzDirectSound()
{
    static IDirectSound8* device = nullptr;
    if (device == nullptr && (DirectSoundCreate8(nullptr, &device, nullptr) != DS_OK
                                 || device->SetCooperativeLevel(reinterpret_cast<HWND>(&device), DSSCL_NORMAL) != DS_OK)) {
        std::fprintf(stderr, "no headless DirectSound device\n");
        std::abort();
    }
    return device;
}

StreamPlayer* fuzzStreamPlayer()
{
    static StreamPlayer* stream = nullptr;
    if (stream == nullptr) {
        stream = new StreamPlayer();
        if (!stream->init(fuzzDirectSound())) {
            std::fprintf(stderr, "no music stream\n");
            std::abort();
        }
    }
    return stream;
}
