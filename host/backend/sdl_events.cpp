// SDL events to host input. An idle pass costs one SDL_PumpEvents and one
// SDL_PeepEvents that finds nothing; nothing is allocated.
#include "host/backend/sdl_backend.h"
#include "host/backend/sdl_keys.h"
#include "host/win32/virtual_keys.h"
#include "host/win32/window_table.h"

namespace {

// hostSdlSlotOfWindowId gives -1 for an id that belongs to no slot, such as a window destroyed
// while its events were still queued. Without a record the handle is null, and translate still
// delivers the event.
HWND windowOf(Uint32 windowId)
{
    const HostWindowRecord* record = hostWindowAt(hostSdlSlotOfWindowId(windowId));
    return record ? hostWindowHandle(*record) : nullptr;
}

// The 0 for other buttons, such as the side ones, makes translate drop the event.
UINT buttonKey(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return VK_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return VK_MBUTTON;
    default:
        return 0;
    }
}

void translate(const SDL_Event& sdl)
{
    HostInputEvent event = {};
    switch (sdl.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!hostKeyEventFromSdl(sdl.key.keysym.sym, sdl.type == SDL_KEYDOWN, sdl.key.repeat,
                                 windowOf(sdl.key.windowID), &event))
            return;
        break;
    case SDL_MOUSEMOTION:
        event = HostInputEvent{HostInputKind::MouseMove, windowOf(sdl.motion.windowID), 0, 0, 0, 0,
                               sdl.motion.x, sdl.motion.y, 0};
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event = HostInputEvent{HostInputKind::MouseButton, windowOf(sdl.button.windowID),
                               buttonKey(sdl.button.button), 0, sdl.type == SDL_MOUSEBUTTONDOWN, 0,
                               sdl.button.x, sdl.button.y, 0};
        if (event.vk == 0)
            return;
        break;
    case SDL_MOUSEWHEEL: {
        // SDL marks reversed scrolling as flipped, so the sign is turned back: y = -1 flipped
        // gives 1 step. A purely horizontal turn has y = 0 and is dropped below.
        int steps = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y : sdl.wheel.y;
        if (steps == 0)
            return;
        event = HostInputEvent{HostInputKind::MouseWheel, windowOf(sdl.wheel.windowID), 0, 0, 0, 0,
                               sdl.wheel.mouseX, sdl.wheel.mouseY, steps};
        break;
    }
    case SDL_TEXTINPUT:
        // Text bypasses hostDeliverInput: 0 marks finished text, the 1 below a composition that is
        // still being edited.
        hostSdlTextInput(sdl.text.text, 0);
        return;
    case SDL_TEXTEDITING:
        hostSdlTextInput(sdl.edit.text, 1);
        return;
    case SDL_WINDOWEVENT:
        event.window = windowOf(sdl.window.windowID);
        // Shown, exposed, moved or resized: what is on screen may be gone.
        hostSdlWindowExposed(hostSdlSlotOfWindowId(sdl.window.windowID));
        switch (sdl.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            event.kind = HostInputKind::Expose;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            event.kind = HostInputKind::Focus;
            event.down = sdl.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            event.kind = HostInputKind::Close;
            break;
        default:
            // Other window events have done their work by marking the slot stale above; no input
            // event is delivered for them.
            return;
        }
        break;
    default:
        return;
    }
    hostDeliverInput(event);
}

} // namespace

void hostSdlPumpEvents()
{
    // The game loop asks ten times a frame: an empty ask reads nothing.
    if (!hostSdlApplyWindowChanges() && !hostSdlInputPending())
        return;
    // hostSdlInputPending also answers 1 while there is no window to ask about, so this point can
    // be reached before video is up.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_PumpEvents();
    SDL_Event events[16];
    int count;
    // SDL_PeepEvents with SDL_GETEVENT only takes what is queued, hence the pump before it. Twenty
    // waiting events come as 16, then 4; the next call gives 0 and ends the loop, as the negative
    // count of an error does.
    while ((count = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < count; ++i)
            translate(events[i]);
    }
}
