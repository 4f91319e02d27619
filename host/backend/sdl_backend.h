// The SDL backend's parts (internal to host/backend; includes SDL, so no
// header outside this folder may include it).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "host/backend/backend_ops.h"

// Starts SDL's video once; 0 when there is no display.
int hostSdlVideo();

int hostSdlWindowCreated(int slot);
void hostSdlWindowDestroyed(int slot);
void hostSdlWindowChanged(int slot);
// The window's picture was lost (exposed): the next present draws it whatever it holds.
void hostSdlWindowExposed(int slot);
// Brings every SDL window up to its host window's state; 1 when one changed.
int hostSdlApplyWindowChanges();
// SDL's software renderer where GL would not be accelerated (an X server
// without direct rendering, as Xvfb), else SDL's first choice.
SDL_Renderer* hostSdlCreateRenderer(SDL_Window* window);
// Any top-level SDL window, or null.
SDL_Window* hostSdlAnyWindow();
void hostSdlViewSize(int slot, int* width, int* height);
// The whole frame.
int hostSdlPresent(int slot, const uint32_t* pixels, int width, int height, int pitchBytes);
// Only `changed` differs from the slot's last frame.
int hostSdlPresentChanged(int slot, const uint32_t* pixels, int width, int height, int pitchBytes, RECT changed);
// The slot of the top-level window that SDL knows by id, or -1.
int hostSdlSlotOfWindowId(Uint32 windowId);
SDL_Window* hostSdlWindowOf(int slot);

void hostSdlPumpEvents();
// A lost X server connection ends the program with a line on stderr: Xlib
// would exit through the game's destructors, whose window calls then wait on
// the dead connection for ever.
void hostSdlWatchDisplayConnection();
// Whether SDL's event pump has anything to do: false only when the X server
// connection is known to hold nothing unread (see sdl_x11.cpp).
int hostSdlInputPending();
// Text from SDL's text input, for the open dialog: typed (composing 0), or
// the input method's text in progress (composing 1).
void hostSdlTextInput(const char* utf8, int composing);

int hostSdlShowMessageBox(HWND owner, const char* textUtf8, const char* captionUtf8, UINT type);

int hostSdlDisplayMode(int index, HostDisplayMode* mode);
int hostSdlDisplayModeCount();
