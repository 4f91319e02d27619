/*
 * Holds the program's message queue and delivers messages to window procedures. PeekMessageA first
 * lets the backend pump its events, then looks for a posted message, then for the quit message,
 * and last for a window that needs painting. Removing a posted message also updates the key state.
 * DispatchMessageA hands a message to its window's procedure through SendMessageA, which bypasses
 * the queue. One lock guards the queue and the cursor position, and it is not held here while the
 * backend or a window procedure is called.
 */
#include "host/win32/message_queue.h"

#include <mutex>

#include "host/backend/backend_ops.h"
#include "host/win32/key_state.h"
#include "host/win32/timing.h"
#include "host/win32/window_table.h"

namespace {

const int queueCapacity = 512;

// Trivially constructible, so zero-initialised before any constructor runs.
struct MessageQueue {
    MSG items[queueCapacity];
    int head;
    int count;
    int quitPosted;
    int quitCode;
    POINT cursor;  // screen position of the last mouse message
};
MessageQueue queue;
std::mutex queueLock;  // other threads may post

MSG& itemAt(int index)
{
    // The array is a ring: with head 510, index 3 is slot 513 % 512 = 1.
    return queue.items[(queue.head + index) % queueCapacity];
}

bool matches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (hwnd != nullptr && msg.hwnd != hwnd)
        return false;
    // Two zeros mean no filter, as on Windows.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

// Removes entry index, keeping the order of the others.
void removeAt(int index)
{
    // The gap is closed from the front: to remove index 2, entries 1 and 0 move up one place, then
    // head steps over the freed first slot.
    for (int i = index; i > 0; --i)
        itemAt(i) = itemAt(i - 1);
    queue.head = (queue.head + 1) % queueCapacity;
    --queue.count;
}

int takePosted(MSG* out, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    std::lock_guard<std::mutex> guard(queueLock);
    for (int i = 0; i < queue.count; ++i) {
        if (!matches(itemAt(i), hwnd, filterMin, filterMax))
            continue;
        *out = itemAt(i);
        if (removeFlags & PM_REMOVE)
            removeAt(i);
        return 1;
    }
    // Quit is a flag and not an entry, so it comes only when no posted message matches, and a full
    // queue cannot turn it away.
    if (hwnd == nullptr && queue.quitPosted
        && matches(MSG{nullptr, WM_QUIT, 0, 0, 0, {0, 0}}, nullptr, filterMin, filterMax)) {
        *out = MSG{nullptr, WM_QUIT, (WPARAM)queue.quitCode, 0, 0, {0, 0}};
        if (removeFlags & PM_REMOVE)
            queue.quitPosted = 0;
        return 1;
    }
    return 0;
}

// WM_PAINT is not queued: it comes while a visible window needs painting and
// stays until the window is validated (BeginPaint, or DefWindowProcA).
int takePaint(MSG* out, HWND hwnd, UINT filterMin, UINT filterMax)
{
    for (int slot = 0; slot < hostMaxWindows; ++slot) {
        HostWindowRecord* record = hostWindowAt(slot);
        if (record == nullptr || !record->paintPending || !(record->style & WS_VISIBLE))
            continue;
        MSG paint = {hostWindowHandle(*record), WM_PAINT, 0, 0, 0, {0, 0}};
        if (!matches(paint, hwnd, filterMin, filterMax))
            continue;
        *out = paint;
        return 1;
    }
    return 0;
}

POINT cursorNow()
{
    std::lock_guard<std::mutex> guard(queueLock);
    return queue.cursor;
}

} // namespace

BOOL hostQueuePost(const MSG& msg)
{
    std::lock_guard<std::mutex> guard(queueLock);
    // The position is kept even when the message itself is merged or finds the queue full.
    if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MOUSEWHEEL)
        queue.cursor = msg.pt;
    // Successive moves over one window merge into the last entry, so a burst does not fill the
    // queue. A click between two moves prevents the merge, which keeps the order.
    if (msg.message == WM_MOUSEMOVE && queue.count > 0) {
        MSG& last = itemAt(queue.count - 1);
        if (last.message == WM_MOUSEMOVE && last.hwnd == msg.hwnd) {
            last = msg;
            return TRUE;
        }
    }
    if (queue.count == queueCapacity)
        return FALSE;
    itemAt(queue.count) = msg;
    ++queue.count;
    return TRUE;
}

void hostQueueReset()
{
    std::lock_guard<std::mutex> guard(queueLock);
    queue = MessageQueue{};
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (msg == nullptr)
        return FALSE;
    hostBackendOps().pumpEvents();
    if (takePosted(msg, hwnd, filterMin, filterMax, removeFlags)) {
        if (removeFlags & PM_REMOVE)
            hostKeyStateOnMessage(*msg);
        return TRUE;
    }
    if (takePaint(msg, hwnd, filterMin, filterMax)) {
        // The paint message is made on the spot, so its time and position are filled in here.
        msg->time = timeGetTime();
        msg->pt = cursorNow();
        return TRUE;
    }
    return FALSE;
}

// No WM_CHAR: typed text reaches the dialogs through the backend's text input.
BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    HostWindowRecord* record = hostWindowFind(hwnd);
    if (record == nullptr)
        return 0;
    HostWindowClass* windowClass = hostClassAt(record->classIndex);
    if (windowClass == nullptr || windowClass->procedure == nullptr)
        return 0;
    return windowClass->procedure(hwnd, message, wParam, lParam);
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr)
        return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd != nullptr && hostWindowFind(hwnd) == nullptr)
        return FALSE;
    // cursorNow releases the lock before hostQueuePost takes it; the mutex is not recursive, so
    // the two must not nest.
    MSG msg = {hwnd, message, wParam, lParam, timeGetTime(), cursorNow()};
    return hostQueuePost(msg);
}

void PostQuitMessage(int exitCode)
{
    std::lock_guard<std::mutex> guard(queueLock);
    queue.quitPosted = 1;
    queue.quitCode = exitCode;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE) {
        DestroyWindow(hwnd);
    } else if (message == WM_PAINT) {
        // Without this, a visible window that leaves WM_PAINT to the default would be offered it
        // again at later peeks.
        if (HostWindowRecord* record = hostWindowFind(hwnd))
            record->paintPending = 0;
    }
    return 0;
}
