// What the SDL backend asks the X server itself.
//
// Whether an SDL event pump would find anything, known without reading the
// connection: bytes waiting on its socket, events Xlib has queued already,
// or events in SDL's own queue. Other drivers, and every tenth of a second
// in any case (input methods talk over other channels), pump regardless.
#define SDL_VIDEO_DRIVER_X11 1
#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>

#include "host/backend/sdl_backend.h"

namespace {

constexpr Uint64 pumpAtLeastEveryMs = 100;

struct PendingState {
    Display* display = nullptr;
    bool known = false; // the driver was looked up
    Uint64 lastPump = 0;
};

PendingState& pendingState()
{
    static PendingState state;
    return state;
}

Display* x11Display()
{
    PendingState& s = pendingState();
    if (s.known)
        return s.display;
    SDL_Window* window = hostSdlAnyWindow();
    if (window == nullptr)
        return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    s.known = true;
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        s.display = info.info.x11.display;
    return s.display;
}

bool connectionHasInput(Display* display)
{
    if (QLength(display) > 0)
        return true;
    pollfd p = {ConnectionNumber(display), POLLIN, 0};
    return poll(&p, 1, 0) != 0;
}

int connectionLost(Display*)
{
    std::fputs("The connection to the display was lost: the game ends.\n", stderr);
    std::fflush(nullptr);
    _exit(1);
}

// A request about a window that went a moment before (a box just closed)
// fails with BadWindow; Xlib's default handler would end the game for it.
int requestFailed(Display* display, XErrorEvent* error)
{
    char text[128];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X request %d on 0x%lx failed: %s\n", error->request_code, error->resourceid, text);
    return 0;
}

} // namespace

void hostSdlWatchDisplayConnection()
{
    XSetIOErrorHandler(connectionLost);
    XSetErrorHandler(requestFailed);
}

int hostSdlInputPending()
{
    PendingState& s = pendingState();
    const Uint64 now = SDL_GetTicks64();
    Display* display = x11Display();
    if (display == nullptr || now - s.lastPump >= pumpAtLeastEveryMs || connectionHasInput(display)
        || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        s.lastPump = now;
        return 1;
    }
    return 0;
}

// Without DRI2 or DRI3 the X server gives GL only through a software
// rasteriser, which costs far more than SDL's own software renderer.
SDL_Renderer* hostSdlCreateRenderer(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        int opcode = 0, event = 0, error = 0;
        Display* display = info.info.x11.display;
        if (!XQueryExtension(display, "DRI3", &opcode, &event, &error)
            && !XQueryExtension(display, "DRI2", &opcode, &event, &error)) {
            // Else SDL would back the window's surface with GL after all.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    return SDL_CreateRenderer(window, -1, 0);
}
