/*
 * Turns one SDL key code into a key event that carries Windows virtual keys. Letters and digits
 * are computed by offset, the other keys are looked up in a table, and a code found in neither
 * place yields 0 and leaves the caller's event as it was. No state is kept between calls.
 */
#include "host/backend/sdl_keys.h"

#include <SDL.h>

#include "host/win32/virtual_keys.h"

namespace {

struct KeyMapping {
    SDL_Keycode sdl;
    UINT vk;
    // Left or right variant for Shift, Ctrl and Alt, whose vk is the same on both sides; 0 for the
    // other keys.
    UINT sideVk;
};

const KeyMapping keyTable[] = {
    {SDLK_ESCAPE, VK_ESCAPE, 0},       {SDLK_RETURN, VK_RETURN, 0},
    {SDLK_KP_ENTER, VK_RETURN, 0},     {SDLK_SPACE, VK_SPACE, 0},
    {SDLK_TAB, VK_TAB, 0},             {SDLK_BACKSPACE, VK_BACK, 0},
    {SDLK_LEFT, VK_LEFT, 0},           {SDLK_RIGHT, VK_RIGHT, 0},
    {SDLK_UP, VK_UP, 0},               {SDLK_DOWN, VK_DOWN, 0},
    {SDLK_HOME, VK_HOME, 0},           {SDLK_END, VK_END, 0},
    {SDLK_PAGEUP, VK_PRIOR, 0},        {SDLK_PAGEDOWN, VK_NEXT, 0},
    {SDLK_INSERT, VK_INSERT, 0},       {SDLK_DELETE, VK_DELETE, 0},
    {SDLK_LSHIFT, VK_SHIFT, VK_LSHIFT}, {SDLK_RSHIFT, VK_SHIFT, VK_RSHIFT},
    {SDLK_LCTRL, VK_CONTROL, VK_LCONTROL}, {SDLK_RCTRL, VK_CONTROL, VK_RCONTROL},
    {SDLK_LALT, VK_MENU, VK_LMENU},    {SDLK_RALT, VK_MENU, VK_RMENU},
    {SDLK_F1, VK_F1, 0},   {SDLK_F2, VK_F2, 0},   {SDLK_F3, VK_F3, 0},   {SDLK_F4, VK_F4, 0},
    {SDLK_F5, VK_F5, 0},   {SDLK_F6, VK_F6, 0},   {SDLK_F7, VK_F7, 0},   {SDLK_F8, VK_F8, 0},
    {SDLK_F9, VK_F9, 0},   {SDLK_F10, VK_F10, 0}, {SDLK_F11, VK_F11, 0}, {SDLK_F12, VK_F12, 0},
};

} // namespace

int hostKeyEventFromSdl(int sdlKeycode, int down, int repeat, HWND window, HostInputEvent* event)
{
    UINT vk = 0;
    UINT sideVk = 0;
    // Letters and digits have the virtual key of their upper-case ASCII code.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) {
        // SDL's letter codes are the lower-case ASCII ones: SDLK_c is 99, so 'A' + 2 gives 'C',
        // 0x43.
        vk = (UINT)('A' + (sdlKeycode - SDLK_a));
    } else if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) {
        vk = (UINT)('0' + (sdlKeycode - SDLK_0));
    } else {
        for (const KeyMapping& mapping : keyTable) {
            if (mapping.sdl == sdlKeycode) {
                vk = mapping.vk;
                sideVk = mapping.sideVk;
                break;
            }
        }
    }
    if (vk == 0)
        return 0;
    *event = HostInputEvent{HostInputKind::Key, window, vk, sideVk, down ? 1 : 0, repeat ? 1 : 0,
                            0, 0, 0};
    return 1;
}
