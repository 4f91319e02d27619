#include "engine/platform/input.h"

#include <cstring>

#include "host/win32/key_state.h"
#include "host/win32/virtual_keys.h"

namespace {

struct ButtonSlot {
    BYTE state;
    // 0 none, 1 a press arrived, 2 a release arrived.
    BYTE pending;
    // A press that no poll has reported yet: a press and release between two
    // polls is still reported as pressed, then released.
    BYTE latched;
};

// Shared by the handlers and the one Input object. Constant-initialised, so the
// handlers are safe to call before the game object is built.
struct InputModule {
    int32_t mouseX;
    int32_t mouseY;
    ButtonSlot buttons[Input::ButtonCount];
    BYTE keyboardBuffer[256];
    int32_t wheelDelta;
    DWORD wheelArrived;
    DWORD inputEvent;
    int32_t clientWidth;
    int32_t clientHeight;
};

constexpr InputModule initialModule = {-1, -1, {}, {}, 0, 0, 0, 0, 0};
InputModule module = initialModule;

void press(int button, HWND window, LPARAM lParam)
{
    ButtonSlot& slot = module.buttons[button];
    if (slot.state != Input::StateUp)
        slot.state = Input::StateUp;
    slot.pending = 1;
    slot.latched = 1;
    module.inputEvent = 1;
    // Capture only a press inside the client area, so the release reaches us
    // even when the pointer leaves the window meanwhile.
    int x = LOWORD(lParam);
    int y = HIWORD(lParam);
    if (x < module.clientWidth && y < module.clientHeight)
        SetCapture(window);
}

void release(int button)
{
    module.buttons[button].pending = 2;
    module.inputEvent = 1;
    // Keep the capture while another button is still held.
    for (const ButtonSlot& slot : module.buttons)
        if (slot.pending == 1)
            return;
    ReleaseCapture();
}

BYTE nextButtonState(ButtonSlot& slot)
{
    if (slot.pending == 1) {
        slot.latched = 0;
        return slot.state == Input::StateUp ? Input::StatePressed : Input::StateHeld;
    }
    if (slot.pending == 2) {
        if (slot.latched) {
            slot.latched = 0;
            return Input::StatePressed;
        }
        if (slot.state == Input::StateReleased) {
            slot.pending = 0;
            return Input::StateUp;
        }
        return Input::StateReleased;
    }
    return slot.state;
}

// previousToggle: the key's toggle bit at the previous poll; a change while the
// key is up again means a press and release fell between the two polls.
BYTE nextKeyState(BYTE state, BYTE current, BYTE previousToggle)
{
    if (current & 0x80)
        return state == Input::StateUp ? Input::StatePressed : Input::StateHeld;
    if (state == Input::StatePressed)
        return Input::StateReleased;
    if (state == Input::StateUp && (current & 0x01) != previousToggle)
        return Input::StatePressed;
    return Input::StateUp;
}

} // namespace

Input::Input() : eventSeen(0)
{
    module = initialModule;
    std::memset(keys, 0, sizeof keys);
}

Input::~Input()
{
}

LRESULT Input::onMouseMove(HWND, WPARAM, LPARAM lParam)
{
    module.mouseX = GET_X_LPARAM(lParam);
    module.mouseY = GET_Y_LPARAM(lParam);
    return 0;
}

LRESULT Input::onMouseWheel(HWND, WPARAM wParam, LPARAM)
{
    int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    if (delta > 0)
        module.wheelDelta = 1;
    else if (delta < 0)
        module.wheelDelta = -1;
    module.wheelArrived = 1;
    return 0;
}

LRESULT Input::onLeftDown(HWND window, WPARAM, LPARAM lParam)
{
    press(ButtonLeft, window, lParam);
    return 0;
}

LRESULT Input::onLeftUp(HWND, WPARAM, LPARAM)
{
    release(ButtonLeft);
    return 0;
}

LRESULT Input::onRightDown(HWND window, WPARAM, LPARAM lParam)
{
    press(ButtonRight, window, lParam);
    return 0;
}

LRESULT Input::onRightUp(HWND, WPARAM, LPARAM)
{
    release(ButtonRight);
    return 0;
}

LRESULT Input::onMiddleDown(HWND window, WPARAM, LPARAM lParam)
{
    press(ButtonMiddle, window, lParam);
    return 0;
}

LRESULT Input::onMiddleUp(HWND, WPARAM, LPARAM)
{
    release(ButtonMiddle);
    return 0;
}

void Input::setClientSize(int width, int height)
{
    module.clientWidth = width;
    module.clientHeight = height;
}

int Input::poll(DWORD active)
{
    BYTE before[ButtonCount];
    for (int i = 0; i < ButtonCount; i++)
        before[i] = module.buttons[i].state;

    // A press that went to another window is still seen once the game is active.
    ButtonSlot& left = module.buttons[ButtonLeft];
    if (active && (GetAsyncKeyState(VK_LBUTTON) & 0x8000) && left.pending == 0) {
        left.state = StateUp;
        left.pending = 1;
    }
    // Without the focus no release may ever arrive: let go of held buttons.
    if (!active)
        for (ButtonSlot& slot : module.buttons)
            if (slot.pending == 1)
                slot.pending = 2;

    int changed = 0;
    for (int i = 0; i < ButtonCount; i++) {
        module.buttons[i].state = nextButtonState(module.buttons[i]);
        changed |= module.buttons[i].state != before[i];
    }

    BYTE current[256];
    if (!GetKeyboardState(current))
        std::memset(current, 0, sizeof current);
    for (int vk = 0; vk < 256; vk++) {
        BYTE next = nextKeyState(keys[vk], current[vk], module.keyboardBuffer[vk] & 0x01);
        changed |= next != keys[vk];
        keys[vk] = next;
    }
    std::memcpy(module.keyboardBuffer, current, sizeof current);

    if (eventSeen) {
        eventSeen = 0;
        module.inputEvent = 0;
    } else if (module.inputEvent) {
        eventSeen = 1;
    }
    return changed;
}

int Input::updateMouse()
{
    if (!module.wheelArrived)
        module.wheelDelta = 0;
    module.wheelArrived = 0;
    return 1;
}

int Input::isWheel(int direction) const
{
    if (direction == 0)
        return module.wheelDelta > 0;
    if (direction == 1)
        return module.wheelDelta < 0;
    return 0;
}

int Input::mouseX()
{
    return module.mouseX;
}

int Input::mouseY()
{
    return module.mouseY;
}

int Input::buttonState(int button)
{
    if (button < 0 || button >= ButtonCount)
        return StateUp;
    return module.buttons[button].state;
}

int Input::keyState(int vk) const
{
    if (vk < 0 || vk > 0xFF)
        return StateUp;
    return keys[vk];
}

DWORD Input::inputEvent()
{
    return module.inputEvent;
}
