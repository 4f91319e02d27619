// Device input as both backends receive it, turned into Windows messages packed
// as Windows packs them (internal to host/).
#pragma once

#include "host/win32/types.h"

enum class HostInputKind { Key, MouseMove, MouseButton, MouseWheel, Focus, Expose, Close };

struct HostInputEvent {
    HostInputKind kind;
    HWND window;   // top-level window the event belongs to (keys: null = the active one)
    UINT vk;       // Key: the message's code (VK_SHIFT, not VK_LSHIFT); MouseButton: VK_LBUTTON,
                   // VK_RBUTTON or VK_MBUTTON
    UINT sideVk;   // Key: VK_LSHIFT and the like for the modifier keys, else 0
    int down;      // Key, MouseButton: 1 pressed, 0 released; Focus: 1 gained, 0 lost
    int repeat;    // Key: an auto-repeat of a key held down
    int x, y;      // mouse kinds: position in the backend's view of the window
    int wheelSteps;  // MouseWheel: notches, positive away from the user
};

void hostDeliverInput(const HostInputEvent& event);
// Buttons and modifiers as the last events left them (test reset).
void hostInputReset();
