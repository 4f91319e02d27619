// Keyboard and mouse-button state, and mouse capture.
// Two views, as Windows keeps them: the physical state (GetAsyncKeyState), fed by
// the backend as it receives device events, and the message state
// (GetKeyboardState), fed by PeekMessageA as it removes each message.
#pragma once

#include "host/win32/types.h"
#include "host/win32/user.h"

// Backend hooks.
void hostKeyStateOnEvent(UINT vk, int down);
void hostKeyStateOnMessage(const MSG& msg);
// Every key and button up, and the capture dropped: the game window lost focus,
// so no release will reach it.
void hostKeyStateReleaseAll();
// Tests: back to the state at program load (all up, toggles off, no capture).
void hostKeyStateReset();

// A modal loop's keys are its own: what was typed into it must not reach the
// program as presses once it closes (as the game's input would take a toggled
// key for a press made since its last poll).
struct HostKeySnapshot {
    BYTE keys[256];
};
// The message state as a modal loop starts.
void hostKeyStateModalBegin(HostKeySnapshot* snapshot);
// As it ends: each key's toggle as it was at the start, and down only when it
// was down then and still is (the key that closed the loop reads up; its
// release comes later and changes nothing).
void hostKeyStateModalEnd(const HostKeySnapshot& snapshot);

// High bit 0x8000 while the key is down; low bit 1 when it went down since the
// previous call for that key.
SHORT GetAsyncKeyState(int vk);
// 256 bytes: high bit 0x80 down, low bit toggled by every press.
BOOL GetKeyboardState(BYTE* keyState);

HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
