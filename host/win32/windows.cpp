// Window classes and windows: host's records, mirrored by the backend.
#include <cstring>

#include "host/backend/backend_ops.h"
#include "host/win32/display_modes.h"
#include "host/win32/single_instance.h"
#include "host/win32/test_switches.h"
#include "host/win32/user.h"
#include "host/win32/window_table.h"

namespace {

// A null title is stored as an empty one. strncpy writes no terminator when the source fills the
// count, so the last byte is set by hand; a title of 300 bytes keeps its first 255.
void copyTitle(char* out, LPCSTR title)
{
    std::strncpy(out, title ? title : "", hostNameSize - 1);
    out[hostNameSize - 1] = '\0';
}

// The single-instance lock is named by class and title, so it must be taken anew whenever the
// title changes. The old lock goes first, and a child window ends with -1 because only top-level
// windows take part.
void relock(HostWindowRecord& record)
{
    hostInstanceLockRelease(record.lockFd);
    record.lockFd = -1;
    if (record.parent == nullptr) {
        HostWindowClass* windowClass = hostClassAt(record.classIndex);
        record.lockFd = hostInstanceLockAcquire(windowClass ? windowClass->name : nullptr,
                                                record.title);
    }
}

// The backend is told only the slot, so the record must already hold its new values when this is
// called.
void changed(const HostWindowRecord& record)
{
    hostBackendOps().windowChanged(hostWindowSlot(record));
}

// A minimised window keeps WS_VISIBLE, so both bits are tested together: visible alone is on
// screen, visible with WS_MINIMIZE is not.
bool onScreen(DWORD style)
{
    return (style & (WS_VISIBLE | WS_MINIMIZE)) == WS_VISIBLE;
}

// A handle that no window has: the answer of FindWindowA for a window of
// another process.
HWND otherProcessWindow()
{
    return reinterpret_cast<HWND>((uintptr_t)0xFFFFFF00u);
}

// Dummy handles: the game only passes them on.
char iconToken;
char cursorToken;
char stockToken;
char paintDcToken;

} // namespace

// Returns 0 on failure. A name already registered is refused, and one of 256 bytes or more is
// refused rather than cut, which is what lets the strcpy below fit with its terminator.
ATOM RegisterClassExA(const WNDCLASSEXA* wc)
{
    // An empty class name is allowed: a game without its configuration still opens its window.
    if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr
        || std::strlen(wc->lpszClassName) >= (size_t)hostNameSize
        || hostTestSwitches().failRegisterClass || hostClassFind(wc->lpszClassName) != nullptr)
        return 0;
    HostWindowClass* windowClass = hostClassNew();
    if (windowClass == nullptr)
        return 0;
    std::strcpy(windowClass->name, wc->lpszClassName);
    windowClass->procedure = wc->lpfnWndProc;
    // The base keeps the result nonzero even for index 0, since 0 means failure; index 3 gives
    // 0xC003.
    return (ATOM)(0xC000 + hostClassIndex(*windowClass));
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    HostWindowClass* windowClass = hostClassFind(className);
    if (windowClass == nullptr)
        return FALSE;
    for (int slot = 0; slot < hostMaxWindows; ++slot) {
        HostWindowRecord* record = hostWindowAt(slot);
        if (record && hostClassAt(record->classIndex) == windowClass)
            return FALSE;  // still in use, as on Windows
    }
    // Clearing the flag gives the class slot back. The scan above has to come first, because
    // window records refer to their class by index.
    windowClass->used = 0;
    return TRUE;
}

// Fills a record, has the backend mirror it, takes the lock, sends WM_CREATE and only then shows
// the window. Each failure undoes the steps before it and returns null.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param)
{
    HostWindowClass* windowClass = hostClassFind(className);
    if (windowClass == nullptr || hostTestSwitches().failCreateWindow)
        return nullptr;
    // Only a WS_CHILD window needs a live parent. For other styles the parent argument is accepted
    // but dropped below, so the window counts as top-level.
    if ((style & WS_CHILD) && hostWindowFind(parent) == nullptr)
        return nullptr;
    HostWindowRecord* record = hostWindowNewRecord();
    if (record == nullptr)
        return nullptr;
    record->classIndex = hostClassIndex(*windowClass);
    record->parent = (style & WS_CHILD) ? parent : nullptr;
    // Windows keeps siblings clipped for every top-level window, so a live
    // window's style is never 0 (SetWindowLongA's result reads as success).
    DWORD visible = style & WS_VISIBLE;
    // The window starts hidden even if the caller asked for WS_VISIBLE. ShowWindow sets the bit
    // after WM_CREATE, and it needs to see that change to request the first paint.
    record->style = (style & ~(WS_VISIBLE | WS_MINIMIZE)) | (record->parent ? 0 : WS_CLIPSIBLINGS);
    record->exStyle = exStyle;
    // The default position: the top left of the desktop.
    record->x = x == CW_USEDEFAULT ? 0 : x;
    // A default x makes y default too, whatever y holds, as on Windows.
    record->y = x == CW_USEDEFAULT || y == CW_USEDEFAULT ? 0 : y;
    // CW_USEDEFAULT is negative as an int, so a default size ends up as 0 here, like other
    // negative sizes.
    record->width = width > 0 ? width : 0;
    record->height = height > 0 ? height : 0;
    copyTitle(record->title, title);
    // Class, parent and style are filled in before this, because the answer is worked out from the
    // record.
    record->fullScreen = hostWindowTakesDisplayMode(*record) && hostDisplayChanged();
    HWND hwnd = hostWindowHandle(*record);
    // The lock is not taken and no message is sent yet, so freeing the record is enough to undo a
    // refusal by the backend.
    if (!hostBackendOps().windowCreated(hostWindowSlot(*record))) {
        hostWindowFreeRecord(*record);
        return nullptr;
    }
    relock(*record);

    // The handler sees the caller's own x, y and style, including WS_VISIBLE and CW_USEDEFAULT,
    // but the size and parent as stored in the record.
    CREATESTRUCTA create = {param, instance, menu, record->parent, record->height, record->width,
                            y, x, (LONG)style, title, className, exStyle};
    // A handler that answers -1 cancels the creation; the window then goes through the normal
    // destruction and gets WM_DESTROY.
    if (SendMessageA(hwnd, WM_CREATE, 0, (LPARAM)&create) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The WM_CREATE handler may have destroyed the window, so from here on it is looked up by
    // handle and the record pointer is no longer used.
    if (visible && hostWindowFind(hwnd))
        ShowWindow(hwnd, SW_SHOW);
    return hostWindowFind(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    HostWindowRecord* record = hostWindowFind(hwnd);
    if (record == nullptr)
        return FALSE;
    // A WM_DESTROY handler may call DestroyWindow on the same window again. The flag ends that
    // inner call at once, so the message is sent once and the record is freed once.
    if (record->destroying)
        return TRUE;
    record->destroying = 1;
    // The window leaves the screen before its handler runs, and the backend hears of it only if it
    // was visible.
    if (record->style & WS_VISIBLE) {
        record->style &= ~WS_VISIBLE;
        changed(*record);
    }
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    // Children go after their parent got WM_DESTROY, as on Windows. The table
    // is read by slot on every step, so a handler that creates or destroys
    // windows meanwhile invalidates nothing.
    for (int slot = 0; slot < hostMaxWindows; ++slot) {
        HostWindowRecord* child = hostWindowAt(slot);
        // The recursion takes each child through the same steps, its own children included.
        // Parents are compared as whole handles, so a stale handle to a reused slot does not
        // match.
        if (child && child->parent == hwnd)
            DestroyWindow(hostWindowHandle(*child));
    }
    // Handlers ran in the meantime, so the record is fetched again by handle before it is touched.
    record = hostWindowFind(hwnd);
    if (record == nullptr)
        return TRUE;
    hostInstanceLockRelease(record->lockFd);
    record->lockFd = -1;
    // The backend is told while the slot still belongs to this window; once the record is freed, a
    // new window may take the slot.
    hostBackendOps().windowDestroyed(hostWindowSlot(*record));
    hostWindowFreeRecord(*record);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return hostWindowFind(hwnd) != nullptr;
}

// The result is whether the window was visible before, not whether the call worked; FALSE also
// stands for an unknown handle.
BOOL ShowWindow(HWND hwnd, int command)
{
    HostWindowRecord* record = hostWindowFind(hwnd);
    if (record == nullptr)
        return FALSE;
    DWORD before = record->style;
    switch (command) {
    case SW_HIDE:
        record->style &= ~WS_VISIBLE;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        record->style |= WS_VISIBLE | WS_MINIMIZE;
        break;
    // WS_MINIMIZE is left alone, so SW_SHOW on a minimised window does not restore it.
    case SW_SHOW:
        record->style |= WS_VISIBLE;
        break;
    default:  // SW_SHOWNORMAL, SW_RESTORE and the rest show it at its normal size
        record->style = (record->style | WS_VISIBLE) & ~WS_MINIMIZE;
        break;
    }
    // Coming onto the screen (shown, not minimised) asks for a paint.
    if (onScreen(record->style) && !onScreen(before))
        record->paintPending = 1;
    // Only top-level windows become active. SW_MINIMIZE gives activation up although the window
    // stays WS_VISIBLE, while SW_SHOWMINIMIZED takes it.
    if (record->parent == nullptr) {
        if ((record->style & WS_VISIBLE) && command != SW_MINIMIZE)
            hostSetActiveWindow(hwnd);
        else if (hostActiveWindow() == hwnd)
            hostSetActiveWindow(nullptr);
    }
    // Showing a window that is already shown can still activate it, but the backend is not called
    // when no style bit changed.
    if (record->style != before)
        changed(*record);
    return (before & WS_VISIBLE) ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd)
{
    HostWindowRecord* record = hostWindowFind(hwnd);
    if (record == nullptr)
        return FALSE;
    // The message goes straight to the window procedure. The pending mark is cleared by
    // BeginPaint, not here, so it remains if the handler never calls that.
    if (record->paintPending && (record->style & WS_VISIBLE))
        SendMessageA(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

// No rectangles are kept: any request marks the whole window. A null handle marks every window.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL)
{
    if (hwnd == nullptr) {
        for (int slot = 0; slot < hostMaxWindows; ++slot) {
            if (HostWindowRecord* record = hostWindowAt(slot))
                record->paintPending = 1;
        }
        return TRUE;
    }
    HostWindowRecord* record = hostWindowFind(hwnd);
    if (record == nullptr)
        return FALSE;
    record->paintPending = 1;
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags)
{
    HostWindowRecord* record = hostWindowFind(hwnd);
    if (record == nullptr)
        return FALSE;
    if (!(flags & SWP_NOMOVE)) {
        record->x = x;
        record->y = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        record->width = cx > 0 ? cx : 0;
        record->height = cy > 0 ? cy : 0;
    }
    // The new place and size are reported before the show or hide below, so a window that appears
    // does so where it belongs. If both flags are given, showing wins.
    changed(*record);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    if (!SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER))
        return FALSE;
    if (repaint)
        InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// Returns the previous value, or 0 for an unknown handle or an index other than the two styles.
LONG SetWindowLongA(HWND hwnd, int index, LONG value)
{
    HostWindowRecord* record = hostWindowFind(hwnd);
    if (record == nullptr)
        return 0;
    LONG previous = 0;
    if (index == GWL_STYLE) {
        previous = (LONG)record->style;
        // Visibility stays with ShowWindow: a new style only changes the frame.
        DWORD kept = record->style & (WS_VISIBLE | WS_MINIMIZE);
        record->style = ((DWORD)value & ~(WS_VISIBLE | WS_MINIMIZE)) | kept;
    } else if (index == GWL_EXSTYLE) {
        previous = (LONG)record->exStyle;
        record->exStyle = (DWORD)value;
    } else {
        return 0;
    }
    changed(*record);
    return previous;
}

LONG GetWindowLongA(HWND hwnd, int index)
{
    HostWindowRecord* record = hostWindowFind(hwnd);
    if (record == nullptr)
        return 0;
    if (index == GWL_STYLE)
        return (LONG)record->style;
    if (index == GWL_EXSTYLE)
        return (LONG)record->exStyle;
    return 0;
}

// Menus do not exist here, so the menu flag adds nothing.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL)
{
    if (rect == nullptr)
        return FALSE;
    // With the 3 and 26 pixel caption frame, a client area of 0,0,640,480 becomes -3,-26,643,483,
    // which is 646 by 509 outside.
    RECT frame = hostFrameOf(style);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    HostWindowRecord* record = hostWindowFind(hwnd);
    if (record == nullptr || rect == nullptr)
        return FALSE;
    int width = 0;
    int height = 0;
    hostClientSize(*record, &width, &height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    HostWindowRecord* record = hostWindowFind(hwnd);
    if (record == nullptr || rect == nullptr)
        return FALSE;
    POINT origin = {record->x, record->y};
    // A child's stored position is relative to its parent's client area. A child at 10,20 in a
    // parent whose client area starts at 103,126 on the screen is reported at 113,146.
    if (const HostWindowRecord* parent = hostWindowFind(record->parent)) {
        POINT parentOrigin = hostClientOrigin(*parent);
        origin.x += parentOrigin.x;
        origin.y += parentOrigin.y;
    }
    *rect = RECT{origin.x, origin.y, origin.x + record->width, origin.y + record->height};
    return TRUE;
}

// A null class or title matches anything. Child windows are skipped, and this process's own
// windows come before any other instance.
HWND FindWindowA(LPCSTR className, LPCSTR title)
{
    for (int slot = 0; slot < hostMaxWindows; ++slot) {
        HostWindowRecord* record = hostWindowAt(slot);
        if (record == nullptr || record->parent != nullptr)
            continue;
        HostWindowClass* windowClass = hostClassAt(record->classIndex);
        if (className && windowClass != hostClassFind(className))
            continue;
        if (title && std::strcmp(record->title, title) != 0)
            continue;
        return hostWindowHandle(*record);
    }
    // Another running copy shows only through its lock, or through the test switch, so the caller
    // gets a handle that is good for a null test only.
    if (hostTestOtherInstance(className, title) || hostInstanceLockHeldElsewhere(className, title))
        return otherProcessWindow();
    return nullptr;
}

HWND GetWindow(HWND hwnd, UINT command)
{
    if (command != GW_CHILD || hostWindowFind(hwnd) == nullptr)
        return nullptr;
    // The child created last is on top, as a new window is on Windows.
    HostWindowRecord* top = nullptr;
    for (int slot = 0; slot < hostMaxWindows; ++slot) {
        HostWindowRecord* record = hostWindowAt(slot);
        // Slots are reused, so their order says nothing about age. Of a child with serial 5 in
        // slot 3 and one with serial 9 in slot 1, the second is returned.
        if (record && record->parent == hwnd && (top == nullptr || record->serial > top->serial))
            top = record;
    }
    return top ? hostWindowHandle(*top) : nullptr;
}

HWND GetActiveWindow()
{
    return hostActiveWindow();
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    HostWindowRecord* record = hostWindowFind(hwnd);
    if (record == nullptr)
        return FALSE;
    copyTitle(record->title, text);
    // The title is part of the lock's name, and relock reads it from the record, so it must be
    // stored first.
    relock(*record);
    changed(*record);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    HostWindowRecord* record = hostWindowFind(hwnd);
    if (record == nullptr)
        return nullptr;
    // This is what answers a paint request; without it each UpdateWindow would send WM_PAINT
    // again.
    record->paintPending = 0;
    HDC dc = reinterpret_cast<HDC>(&paintDcToken);
    if (paint) {
        std::memset(paint, 0, sizeof(*paint));
        paint->hdc = dc;
        // With no update region recorded, the area to paint is the whole client area.
        GetClientRect(hwnd, &paint->rcPaint);
    }
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT*)
{
    // The device context is a shared token, so there is nothing to release.
    return hostWindowFind(hwnd) ? TRUE : FALSE;
}

HICON LoadIconA(HINSTANCE, LPCSTR)
{
    return reinterpret_cast<HICON>(&iconToken);
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR)
{
    return reinterpret_cast<HCURSOR>(&cursorToken);
}

HGDIOBJ GetStockObject(int)
{
    return reinterpret_cast<HGDIOBJ>(&stockToken);
}
