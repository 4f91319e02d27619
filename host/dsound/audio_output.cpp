// The audio output: an SDL audio device that pulls the mix, opened while any
// device object lives. Headless there is no device; tests pull the mix.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/backend/backend.h"
#include "host/dsound/sound_objects.h"

namespace {

struct OutputState {
    std::mutex lock;
    int users = 0;
    SDL_AudioDeviceID device = 0;
};

OutputState& output()
{
    static OutputState state;
    return state;
}

// Nothing playing: the device pauses (SDL's lock is held here and may be
// taken again), and the mix costs nothing until a buffer starts.
void pullMix(void*, Uint8* stream, int length)
{
    if (!hostMixerMix(reinterpret_cast<int16_t*>(stream), length / 4) && output().device != 0)
        SDL_PauseAudioDevice(output().device, 1);
}

// Opens the device with standard error shut: the audio libraries print lines
// of their own on a machine without sound, and the player gets one line instead.
SDL_AudioDeviceID openQuietly(const SDL_AudioSpec& want, SDL_AudioSpec* have)
{
    std::fflush(stderr);
    const int kept = dup(STDERR_FILENO);
    const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (kept >= 0 && nothing >= 0)
        dup2(nothing, STDERR_FILENO);
    SDL_AudioDeviceID device = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        device = SDL_OpenAudioDevice(nullptr, 0, &want, have, 0);
        if (device == 0)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const std::string why = SDL_GetError();
    std::fflush(stderr);
    if (kept >= 0 && nothing >= 0)
        dup2(kept, STDERR_FILENO);
    if (nothing >= 0)
        close(nothing);
    if (kept >= 0)
        close(kept);
    if (device == 0)
        std::fprintf(stderr, "No sound device (%s): the game plays silently.\n", why.c_str());
    return device;
}

}  // namespace

int hostAudioOutputOpen()
{
    OutputState& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    if (o.users > 0 || hostBackend() == HostBackendKind::Headless) {
        o.users++;
        return 1;
    }
    SDL_AudioSpec want = {};
    want.freq = (int)hostMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = pullMix;
    SDL_AudioSpec have = {};
    o.device = openQuietly(want, &have);
    if (o.device == 0)
        return 0;
    SDL_PauseAudioDevice(o.device, 0);
    o.users = 1;
    return 1;
}

void hostAudioOutputResume()
{
    OutputState& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    if (o.device != 0)
        SDL_PauseAudioDevice(o.device, 0);
}

void hostAudioOutputClose()
{
    OutputState& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    if (o.users == 0 || --o.users > 0)
        return;
    if (o.device != 0) {
        SDL_CloseAudioDevice(o.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        o.device = 0;
    }
}
