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

// High bit 0x8000 while the key is down; low bit 1 when it went down since the
// previous call for that key.
SHORT GetAsyncKeyState(int vk);
// 256 bytes: high bit 0x80 down, low bit toggled by every press.
BOOL GetKeyboardState(BYTE* keyState);

HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
