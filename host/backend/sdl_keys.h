// SDL key codes to Windows virtual keys (internal to host/). The code is an
// SDL_Keycode passed as int, so that this header needs no SDL.
#pragma once

#include "host/backend/input_events.h"

// Fills a Key event for a key the game can see; 0 for keys that have no
// virtual key here (the event is then dropped).
int hostKeyEventFromSdl(int sdlKeycode, int down, int repeat, HWND window, HostInputEvent* event);
