// Host's own records of window classes and windows (internal to host/).
// Handles encode a slot and a generation, so a handle kept after DestroyWindow
// never reaches a window created later in the same slot.
#pragma once

#include "host/win32/user.h"

// The frame that AdjustWindowRect adds around the client area of a caption
// style. Fixed values, so sizes are the same on every desktop: 3 pixels at the
// sides and the bottom, a 26-pixel caption on top. Other styles have no frame.
#define HOST_FRAME_SIDE 3
#define HOST_FRAME_CAPTION 26

const int hostMaxWindows = 16;
const int hostMaxClasses = 16;
const int hostNameSize = 256;
// The class of dialogs and message boxes.
constexpr char hostDialogClassName[] = "#32770";

struct HostWindowClass {
    int used;
    char name[hostNameSize];
    WNDPROC procedure;
};

struct HostWindowRecord {
    int used;
    unsigned generation;
    unsigned serial;  // creation order, for GetWindow
    int classIndex;
    HWND parent;      // null for a top-level window
    DWORD style;      // WS_VISIBLE and WS_MINIMIZE follow ShowWindow
    DWORD exStyle;
    int x, y;         // outer position: screen for top-level, parent client for a child
    int width, height;  // outer size
    char title[hostNameSize];  // CP932, as given
    int paintPending;
    int fullScreen;
    int destroying;
    int lockFd;       // single-instance lock of a top-level window, or -1
};

HostWindowRecord* hostWindowFind(HWND hwnd);
HostWindowRecord* hostWindowAt(int slot);
int hostWindowSlot(const HostWindowRecord& record);
HWND hostWindowHandle(const HostWindowRecord& record);
HostWindowRecord* hostWindowNewRecord();
void hostWindowFreeRecord(HostWindowRecord& record);

HostWindowClass* hostClassFind(LPCSTR name);
HostWindowClass* hostClassAt(int index);
HostWindowClass* hostClassNew();
int hostClassIndex(const HostWindowClass& windowClass);

// A changed display mode puts a top-level window into full screen; a dialog
// or message box keeps its own size and stays over the game.
int hostWindowTakesDisplayMode(const HostWindowRecord& record);

// Frame widths of a style: left, top, right, bottom.
RECT hostFrameOf(DWORD style);
void hostClientSize(const HostWindowRecord& record, int* width, int* height);
// Screen position of the client area's top left corner.
POINT hostClientOrigin(const HostWindowRecord& record);

HWND hostActiveWindow();
void hostSetActiveWindow(HWND hwnd);

// Drops every window and class without messages (test reset).
void hostWindowTableReset();
