#include "host/backend/input_events.h"

#include "host/backend/backend_ops.h"
#include "host/backend/letterbox.h"
#include "host/win32/dialog_state.h"
#include "host/win32/key_state.h"
#include "host/win32/message_box.h"
#include "host/win32/message_queue.h"
#include "host/win32/timing.h"
#include "host/win32/virtual_keys.h"
#include "host/win32/window_table.h"

namespace {

// What the mouse messages carry in wParam besides their own button.
struct InputState {
    WPARAM buttons;  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON held
    int shift;
    int control;
    HWND focused;  // the window that last gained the focus
};
InputState state;  // zero-initialised

const LPARAM keyRepeatCount = 1;
const LPARAM keyPreviousDown = (LPARAM)1 << 30;
const LPARAM keyReleasing = (LPARAM)1 << 31;

WPARAM mouseFlags()
{
    return state.buttons | (state.shift ? MK_SHIFT : 0) | (state.control ? MK_CONTROL : 0);
}

WPARAM buttonFlag(UINT vk)
{
    if (vk == VK_RBUTTON)
        return MK_RBUTTON;
    if (vk == VK_MBUTTON)
        return MK_MBUTTON;
    return MK_LBUTTON;
}

UINT buttonMessage(UINT vk, int down)
{
    if (vk == VK_RBUTTON)
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    if (vk == VK_MBUTTON)
        return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
}

int toShort(int value)
{
    return value < -32768 ? -32768 : (value > 32767 ? 32767 : value);
}

// Client pixels of a view position. The frame sits letterboxed in the view:
// the screen in full screen, and a window the player resized.
POINT clientPosition(const HostWindowRecord& record, int viewX, int viewY)
{
    int clientWidth = 0;
    int clientHeight = 0;
    hostClientSize(record, &clientWidth, &clientHeight);
    int viewWidth = 0;
    int viewHeight = 0;
    hostBackendOps().viewSize(hostWindowSlot(record), &viewWidth, &viewHeight);
    POINT client = {viewX, viewY};
    if (viewWidth != clientWidth || viewHeight != clientHeight) {
        HostViewRect picture = hostLetterbox(clientWidth, clientHeight, viewWidth, viewHeight);
        int x = 0;
        int y = 0;
        hostViewToFrame(picture, clientWidth, clientHeight, viewX, viewY, &x, &y);
        // A full screen on Windows is the frame itself: the pointer never
        // leaves it, so the bars around the picture are its edges (the
        // pointer pushed to the screen's top still reaches the top rows).
        if (record.fullScreen && clientWidth > 0 && clientHeight > 0) {
            x = x < 0 ? 0 : (x >= clientWidth ? clientWidth - 1 : x);
            y = y < 0 ? 0 : (y >= clientHeight ? clientHeight - 1 : y);
        }
        client = POINT{x, y};
    }
    client.x = toShort(client.x);
    client.y = toShort(client.y);
    return client;
}

void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen)
{
    hostQueuePost(MSG{hwnd, message, wParam, lParam, timeGetTime(), screen});
}

// The physical state follows the device even when no window of ours takes
// the event.
void recordPhysical(const HostInputEvent& event)
{
    if (event.kind == HostInputKind::Key) {
        hostKeyStateOnEvent(event.vk, event.down);
        if (event.sideVk != 0)
            hostKeyStateOnEvent(event.sideVk, event.down);
        if (event.vk == VK_SHIFT)
            state.shift = event.down;
        if (event.vk == VK_CONTROL)
            state.control = event.down;
    } else if (event.kind == HostInputKind::MouseButton) {
        hostKeyStateOnEvent(event.vk, event.down);
        if (event.down)
            state.buttons |= buttonFlag(event.vk);
        else
            state.buttons &= ~buttonFlag(event.vk);
    }
}

void deliverKey(const HostInputEvent& event, HWND hwnd)
{
    // Bits 0-15 repeat count, 30 previous state, 31 transition; no scan code.
    LPARAM lParam = keyRepeatCount;
    if (!event.down)
        lParam |= keyPreviousDown | keyReleasing;
    else if (event.repeat)
        lParam |= keyPreviousDown;
    post(hwnd, event.down ? WM_KEYDOWN : WM_KEYUP, event.vk, lParam, POINT{0, 0});
}

void deliverMouse(const HostInputEvent& event, const HostWindowRecord& record, HWND hwnd)
{
    POINT client = clientPosition(record, event.x, event.y);
    POINT origin = hostClientOrigin(record);
    POINT screen = {origin.x + client.x, origin.y + client.y};
    LPARAM clientPacked = MAKELPARAM((WORD)(SHORT)client.x, (WORD)(SHORT)client.y);
    switch (event.kind) {
    case HostInputKind::MouseMove:
        post(hwnd, WM_MOUSEMOVE, mouseFlags(), clientPacked, screen);
        break;
    case HostInputKind::MouseButton:
        // Never a DBLCLK: a second fast press stays a press, so no click is lost.
        post(hwnd, buttonMessage(event.vk, event.down), mouseFlags(), clientPacked, screen);
        break;
    default: {
        int delta = toShort(event.wheelSteps * WHEEL_DELTA);
        screen.x = toShort(screen.x);
        screen.y = toShort(screen.y);
        post(hwnd, WM_MOUSEWHEEL, MAKEWPARAM((WORD)mouseFlags(), (WORD)(SHORT)delta),
             MAKELPARAM((WORD)(SHORT)screen.x, (WORD)(SHORT)screen.y), screen);
        break;
    }
    }
}

void deliverFocus(const HostInputEvent& event, const HostWindowRecord& record, HWND hwnd)
{
    WPARAM minimised = (record.style & WS_MINIMIZE) ? 1 : 0;
    if (event.down) {
        hostSetActiveWindow(hwnd);
        // Some systems report a gained focus twice; the window hears it once.
        if (state.focused != hwnd)
            post(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, minimised), 0, POINT{0, 0});
        state.focused = hwnd;
        return;
    }
    // No release will reach this window any more: nothing may stay held.
    hostKeyStateReleaseAll();
    state = InputState{};
    if (hostActiveWindow() == hwnd)
        hostSetActiveWindow(nullptr);
    post(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, minimised), 0, POINT{0, 0});
}

// While a box or dialog is modal, a press on any other window (the game
// window beside it) is not an answer to it: taken, or even latched, it would
// act on the game once the box closes. Its release goes with it; a button
// held from before is still let go.
bool droppedWhileModal(const HostInputEvent& event)
{
    // The innermost dialog (a box on screen is one too) takes its own input.
    const HostDialog* dialog = hostDialogTop();
    if (dialog != nullptr ? event.window == dialog->window : !hostBoxShowing())
        return false;
    if (event.kind == HostInputKind::MouseWheel)
        return true;
    return event.kind == HostInputKind::MouseButton && (event.down || !(state.buttons & buttonFlag(event.vk)));
}

} // namespace

void hostDeliverInput(const HostInputEvent& event)
{
    HWND hwnd = event.window;
    if (event.kind == HostInputKind::Key && hwnd == nullptr)
        hwnd = hostActiveWindow();
    if (droppedWhileModal(event))
        return;
    recordPhysical(event);
    HostWindowRecord* record = hostWindowFind(hwnd);
    if (record == nullptr)
        return;
    switch (event.kind) {
    case HostInputKind::Key:
        deliverKey(event, hwnd);
        break;
    case HostInputKind::MouseMove:
    case HostInputKind::MouseButton:
    case HostInputKind::MouseWheel:
        deliverMouse(event, *record, hwnd);
        break;
    case HostInputKind::Focus:
        deliverFocus(event, *record, hwnd);
        break;
    case HostInputKind::Expose:
        InvalidateRect(hwnd, nullptr, FALSE);
        break;
    case HostInputKind::Close:
        post(hwnd, WM_CLOSE, 0, 0, POINT{0, 0});
        break;
    }
}

void hostInputReset()
{
    state = InputState{};
}
