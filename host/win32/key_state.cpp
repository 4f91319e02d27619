// The two key tables and the capture window. All of it is touched by the
// window's thread only, as on Windows, and is constant-initialised, so it is
// ready before any static constructor asks for it.
#include "host/win32/key_state.h"

#include <cstring>

#include "host/win32/virtual_keys.h"

namespace {

// Each byte: 0x80 while down; bit 0 either toggles with every press (the
// message table) or marks a press not yet read (the physical table).
struct KeyTable {
    BYTE keys[256];
    int lowBitToggles;
};

KeyTable physical = {{}, 0};
KeyTable fromMessages = {{}, 1};
HWND captureWindow = nullptr;

struct SidedKey {
    BYTE generic;
    BYTE left;
    BYTE right;
};

const SidedKey sidedKeys[] = {
    {VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
    {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
    {VK_MENU, VK_LMENU, VK_RMENU},
};

void setDown(KeyTable& table, BYTE vk, int down)
{
    BYTE& key = table.keys[vk];
    BYTE low = key & 0x01;
    if (down && !(key & 0x80))
        low = table.lowBitToggles ? (BYTE)(low ^ 0x01) : (BYTE)0x01;
    key = (BYTE)((down ? 0x80 : 0x00) | low);
}

// Shift, Ctrl and Alt are kept per side and as the generic code, which is down
// while either side is. side: 0 left, 1 right, -1 not known, when the generic
// code stands alone (the backend reports the side code separately).
void applyKey(KeyTable& table, UINT vk, int down, int side)
{
    if (vk > 0xFF)
        return;
    for (const SidedKey& sided : sidedKeys) {
        if (vk != sided.generic && vk != sided.left && vk != sided.right)
            continue;
        if (vk == sided.generic && side < 0) {
            setDown(table, sided.generic, down);
            return;
        }
        BYTE sideKey = vk == sided.generic ? (side ? sided.right : sided.left) : (BYTE)vk;
        setDown(table, sideKey, down);
        int either = (table.keys[sided.left] | table.keys[sided.right]) & 0x80;
        setDown(table, sided.generic, either);
        return;
    }
    setDown(table, (BYTE)vk, down);
}

// Right Ctrl and Alt carry the extended-key bit; right Shift has its own scan code.
int isRightSide(const MSG& msg)
{
    if (msg.wParam == VK_SHIFT)
        return ((msg.lParam >> 16) & 0xFF) == 0x36;
    return (msg.lParam >> 24) & 0x01;
}

void releaseTable(KeyTable& table)
{
    for (BYTE& key : table.keys)
        key &= table.lowBitToggles ? 0x01 : 0x00;
}

} // namespace

void hostKeyStateOnEvent(UINT vk, int down)
{
    applyKey(physical, vk, down, -1);
}

void hostKeyStateOnMessage(const MSG& msg)
{
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        applyKey(fromMessages, (UINT)msg.wParam, 1, isRightSide(msg));
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        applyKey(fromMessages, (UINT)msg.wParam, 0, isRightSide(msg));
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        applyKey(fromMessages, VK_LBUTTON, msg.message != WM_LBUTTONUP, 0);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
        applyKey(fromMessages, VK_RBUTTON, msg.message != WM_RBUTTONUP, 0);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
        applyKey(fromMessages, VK_MBUTTON, msg.message != WM_MBUTTONUP, 0);
        break;
    case WM_ACTIVATE:
        // Key messages queued before the focus went are removed before this
        // one, so releasing here too keeps them from leaving a key down.
        if (LOWORD(msg.wParam) == WA_INACTIVE)
            releaseTable(fromMessages);
        break;
    default:
        break;
    }
}

void hostKeyStateReleaseAll()
{
    releaseTable(physical);
    releaseTable(fromMessages);
    captureWindow = nullptr;
}

void hostKeyStateReset()
{
    std::memset(physical.keys, 0, sizeof physical.keys);
    std::memset(fromMessages.keys, 0, sizeof fromMessages.keys);
    captureWindow = nullptr;
}

void hostKeyStateModalBegin(HostKeySnapshot* snapshot)
{
    std::memcpy(snapshot->keys, fromMessages.keys, sizeof snapshot->keys);
}

void hostKeyStateModalEnd(const HostKeySnapshot& snapshot)
{
    for (int vk = 0; vk < 256; ++vk) {
        const BYTE stillDown = snapshot.keys[vk] & fromMessages.keys[vk] & 0x80;
        fromMessages.keys[vk] = (BYTE)(stillDown | (snapshot.keys[vk] & 0x01));
    }
}

SHORT GetAsyncKeyState(int vk)
{
    if (vk < 0 || vk > 0xFF)
        return 0;
    BYTE& key = physical.keys[vk];
    SHORT result = (SHORT)(((key & 0x80) ? 0x8000 : 0x0000) | (key & 0x01));
    key &= 0x80;
    return result;
}

BOOL GetKeyboardState(BYTE* keyState)
{
    if (keyState == nullptr)
        return FALSE;
    std::memcpy(keyState, fromMessages.keys, sizeof fromMessages.keys);
    return TRUE;
}

HWND SetCapture(HWND hwnd)
{
    HWND previous = captureWindow;
    captureWindow = hwnd;
    return previous;
}

BOOL ReleaseCapture()
{
    captureWindow = nullptr;
    return TRUE;
}

HWND GetCapture()
{
    return captureWindow;
}
