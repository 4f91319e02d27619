// Per-frame states of the mouse buttons and keys, the pointer position and the
// wheel, built from the window's mouse messages and the keyboard state.
// Button and key states: 0 up, 1 pressed (first frame), 2 held, 3 released
// (first frame after the release).
#pragma once

#include "host/win32/types.h"

class Input {
public:
    enum { ButtonLeft = 0, ButtonRight = 1, ButtonMiddle = 2, ButtonCount = 3 };
    enum { StateUp = 0, StatePressed = 1, StateHeld = 2, StateReleased = 3 };

    Input();
    virtual ~Input();

    // Message handlers for the window's handler table; each returns 0.
    static LRESULT onMouseMove(HWND window, WPARAM wParam, LPARAM lParam);
    static LRESULT onMouseWheel(HWND window, WPARAM wParam, LPARAM lParam);
    static LRESULT onLeftDown(HWND window, WPARAM wParam, LPARAM lParam);
    static LRESULT onLeftUp(HWND window, WPARAM wParam, LPARAM lParam);
    static LRESULT onRightDown(HWND window, WPARAM wParam, LPARAM lParam);
    static LRESULT onRightUp(HWND window, WPARAM wParam, LPARAM lParam);
    static LRESULT onMiddleDown(HWND window, WPARAM wParam, LPARAM lParam);
    static LRESULT onMiddleUp(HWND window, WPARAM wParam, LPARAM lParam);

    void setClientSize(int width, int height);
    // Once per pass of the frame step; 1 when a button or key state changed.
    int poll(DWORD active);
    // Once per working frame: a wheel step lasts one frame. 1.
    int updateMouse();
    // Direction 0: the wheel turned away from the user this frame; 1: toward.
    int isWheel(int direction) const;

    static int mouseX();
    static int mouseY();
    static int buttonState(int button);
    int keyState(int vk) const;
    // 1 for the first poll after a mouse-button message.
    static DWORD inputEvent();

    BYTE keys[256];
    DWORD eventSeen;
};
