// The audio output: an SDL audio device that pulls the mix, opened while any
// device object lives. Headless there is no device; tests pull the mix.
#include <SDL.h>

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

}  // namespace

int hostAudioOutputOpen()
{
    OutputState& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    if (o.users > 0 || hostBackend() == HostBackendKind::Headless) {
        o.users++;
        return 1;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    SDL_AudioSpec want = {};
    want.freq = (int)hostMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = pullMix;
    SDL_AudioSpec have = {};
    o.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (o.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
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
