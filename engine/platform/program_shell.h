// The program's entry: the message loop around the one game object, the window
// procedure, and the keyboard, close and paint handlers.
#pragma once

#include "host/win32/win32.h"

class GameSystem;

// The body of WinMain: startGame, the message loop, shut-down. Returns 0 in every case;
// a failed start returns at once, without the loop and without the shut-down.
int runGame(GameSystem& game, HINSTANCE instance);
// The game object's init, then the shell's own handlers; 0 when the start failed.
int startGame(GameSystem& game, HINSTANCE instance);
// One message or one frame a pass, until the game stops running or WM_QUIT arrives.
void runMessageLoop(GameSystem& game);

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT onKeyDown(HWND window, WPARAM key, LPARAM lParam);
LRESULT onClose(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT onPaint(HWND window, WPARAM wParam, LPARAM lParam);
