// Controls of the headless backend, for tests only: no window, display or sound
// device exists; tests post device events, answer message boxes, drive the
// clock and read back what the game did to its windows.
#pragma once

#include <cstdint>

#include "host/backend/backend_ops.h"
#include "host/win32/display_modes.h"
#include "host/win32/types.h"

// Every host state of this layer back to a fresh program: windows and classes,
// the queue, boxes, clock, sleep log, generator, display modes, switches,
// debug capture, COM count, key state.
void hostHeadlessReset();

// Device events, as the SDL backend receives them; they go through the same
// packing into messages. Keys are named by their SDL key names ("A", "Escape",
// "Return", "Left Shift", "F1", ...); window null means the active window.
// Returns 0 for a name that is unknown or has no virtual key.
int hostHeadlessKey(HWND window, const char* sdlKeyName, int down, int repeat);
// Positions in the window's view: client pixels, or screen pixels in full
// screen. button: VK_LBUTTON, VK_RBUTTON or VK_MBUTTON.
void hostHeadlessMouseMove(HWND window, int x, int y);
void hostHeadlessMouseButton(HWND window, UINT button, int down, int x, int y);
// steps > 0: away from the user.
void hostHeadlessMouseWheel(HWND window, int steps, int x, int y);
void hostHeadlessFocus(HWND window, int gained);
// The player resized the window's view (the window manager's frame) without
// the game asking: its client keeps its size, mouse positions come in the
// view's pixels. 0 by 0 gives the view the client's size again.
void hostHeadlessResizeView(HWND window, int width, int height);
void hostHeadlessExpose(HWND window);
void hostHeadlessCloseButton(HWND window);

// Message boxes. Each box takes the oldest queued answer; a box with none goes
// to the unexpected-box handler (default: texts to stderr, the Esc answer).
struct HostBoxRecord {
    HWND owner;
    char text[1024];    // UTF-8
    char caption[256];  // UTF-8
    UINT flags;
    int answer;
};
typedef int (*HostUnexpectedBoxHandler)(const HostBoxRecord& box);
void hostHeadlessQueueBoxAnswer(int answer);
int hostHeadlessQueuedBoxAnswers();
int hostHeadlessBoxCount();
const HostBoxRecord* hostHeadlessBox(int index);  // the first 64 boxes are kept
void hostHeadlessSetUnexpectedBoxHandler(HostUnexpectedBoxHandler handler);  // null: default

// Clock: one microsecond clock behind timeGetTime, GetTickCount and the
// performance counter (1 MHz). A fresh run starts at 100000 ms. Sleep, on any
// thread, returns at once after moving the clock on by its time.
void hostHeadlessSetTimeMs(uint64_t milliseconds);
void hostHeadlessAdvanceMs(uint64_t milliseconds);
void hostHeadlessAdvanceUs(uint64_t microseconds);
uint64_t hostHeadlessTimeUs();
int hostHeadlessSleepCount();
DWORD hostHeadlessSleepAt(int index);  // the first 4096 calls are kept
void hostHeadlessClearSleepLog();
void hostHeadlessFailPerformanceFrequency(int fail);
void hostHeadlessFailPerformanceCounter(int fail);
void hostHeadlessSetLocalTime(const SYSTEMTIME& time);  // fresh run: Monday 2024-04-01 12:34:56.789
int hostHeadlessTimerPeriodDepth();

uint64_t hostHeadlessRandDrawCount();
int hostHeadlessComInitCount();
// Debugger output kept instead of printed (UTF-8).
void hostHeadlessCaptureDebug(int on);
const char* hostHeadlessDebugText();

// Display: the desktop mode and the display's own list (a fresh run: desktop
// 1920x1080, modes 640x480, 800x600, 1024x768, 1280x720 and 1920x1080, all
// 32 bits at 60 Hz). At most 32 modes.
void hostHeadlessSetDesktopMode(const HostDisplayMode& mode);
void hostHeadlessSetDisplayModes(const HostDisplayMode* modes, int count);
// Force the result of CDS_TEST calls (test 1) or of the other calls (test 0);
// a forced call changes nothing.
void hostHeadlessForceDisplayChangeResult(int test, LONG result);
int hostHeadlessDisplayChangeCount();
const HostDisplayChange* hostHeadlessDisplayChange(int index);  // the first 32, else null

// Failure switches.
void hostHeadlessFailRegisterClass(int fail);
void hostHeadlessFailCreateWindow(int fail);
// Real single-instance locks, shared with other processes (off in a fresh
// run, so that tests running side by side do not see each other's windows).
void hostHeadlessUseInstanceLocks(int on);
// Another process has a window of this class and title (null: none).
void hostHeadlessSetOtherInstance(const char* className, const char* title);

struct HostWindowState {
    DWORD style;
    int x, y, width, height;  // outer
    int clientWidth, clientHeight;
    int visible, minimised, fullScreen, paintPending;
    HWND parent;
    char title[768];  // UTF-8
};
int hostHeadlessWindowState(HWND window, HostWindowState* state);
// The last frame presented to the window (A8R8G8B8 rows, no padding), or null.
const uint32_t* hostHeadlessLastFrame(HWND window, int* width, int* height);
int hostHeadlessPresentCount(HWND window);
// The pixels the last present changed (empty: none; the whole frame when the
// sender did not say).
RECT hostHeadlessLastChange(HWND window);

// Modal dialogs (host/win32/dialogs.h). Once WM_INITDIALOG has run, each
// dialog takes the oldest queued driver, which acts as the user: clicks,
// edit texts, and keys posted to the dialog's window with hostHeadlessKey,
// which the dialog handles after the driver returns. A dialog still open then
// gets its close box; one that stays open even so is ended with -1. A dialog
// with no driver goes to the unexpected-dialog handler (default: a note on
// stderr) and then gets its close box.
typedef void (*HostDialogDriver)(HWND dialog, void* context);
struct HostDialogRecord {
    int templateId;
    HWND owner;
    char caption[256];  // UTF-8, as WM_INITDIALOG left it
    RECT rect;          // window rectangle as WM_INITDIALOG left it
    INT_PTR result;
    int closeBoxUsed;   // the driver left the dialog open
    int forced;         // not even the close box ended it
};
typedef void (*HostUnexpectedDialogHandler)(const HostDialogRecord& dialog);
void hostHeadlessQueueDialogDriver(HostDialogDriver driver, void* context);
int hostHeadlessQueuedDialogDrivers();
void hostHeadlessSetUnexpectedDialogHandler(HostUnexpectedDialogHandler handler);  // null: default
int hostHeadlessDialogCount();
const HostDialogRecord* hostHeadlessDialog(int index);  // the first 32 dialogs are kept
// As the user, on the control of that id: a click (push button, automatic
// radio button or check box, edit focus), or an edit box's text replaced by
// typing (CP932, held to the box's limit). 0 for no such control.
int hostHeadlessDialogClick(HWND dialog, int id);
int hostHeadlessDialogSetEditText(HWND dialog, int id, const char* text);
// Text from the input method (CP932) at the caret of the focused edit box.
void hostHeadlessDialogTypeText(HWND dialog, const char* text);
// Id of the control with the keyboard focus, or 0.
int hostHeadlessDialogFocus(HWND dialog);
