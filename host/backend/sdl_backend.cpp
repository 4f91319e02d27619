#include "host/backend/sdl_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Without a display SDL falls back to drivers that show nothing (offscreen,
// dummy): the game would then run unseen for ever. They serve only when
// asked for by name.
int invisibleDriver(const char* driver)
{
    if (driver == nullptr)
        return 1;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && asked[0] != '\0')
        return 0;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

} // namespace

int hostSdlVideo()
{
    static int refused = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return 1;
    if (refused)
        return 0;
    // A click that brings the window to the front is a click in the game too,
    // as on Windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The game asks before it quits; closing its window only sends WM_CLOSE.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SIGINT and SIGTERM keep their default effect: SDL would turn them into
    // SDL_QUIT, which no window of the game hears.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!invisibleDriver(driver)) {
        if (driver != nullptr && std::strcmp(driver, "x11") == 0)
            hostSdlWatchDisplayConnection();
        return 1;
    }
    refused = 1;
    std::fprintf(stderr, "No display to show the game on (SDL found only its %s video driver).\n",
                 driver ? driver : "unknown");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}

const HostBackendOps hostSdlOps = {
    hostSdlWindowCreated, hostSdlWindowDestroyed, hostSdlWindowChanged, hostSdlPumpEvents,
    hostSdlViewSize,      hostSdlPresentChanged,         hostSdlShowMessageBox, hostSdlDisplayMode,
    hostSdlDisplayModeCount,
};
