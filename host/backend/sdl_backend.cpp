#include "host/backend/sdl_backend.h"

int hostSdlVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return 1;
    // A click that brings the window to the front is a click in the game too,
    // as on Windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The game asks before it quits; closing its window only sends WM_CLOSE.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SIGINT and SIGTERM keep their default effect: SDL would turn them into
    // SDL_QUIT, which no window of the game hears.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

const HostBackendOps hostSdlOps = {
    hostSdlWindowCreated, hostSdlWindowDestroyed, hostSdlWindowChanged, hostSdlPumpEvents,
    hostSdlViewSize,      hostSdlPresentChanged,         hostSdlShowMessageBox, hostSdlDisplayMode,
    hostSdlDisplayModeCount,
};
