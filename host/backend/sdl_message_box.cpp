#include "host/backend/sdl_backend.h"
#include "host/win32/message_box.h"
#include "host/win32/user.h"
#include "host/win32/window_table.h"

namespace {

const char* buttonText(int answer)
{
    switch (answer) {
    case IDYES:
        return "はい";
    case IDNO:
        return "いいえ";
    case IDCANCEL:
        return "キャンセル";
    default:
        return "OK";
    }
}

Uint32 iconFlags(UINT type)
{
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

// The SDL window of the owner's top-level window while it is on screen.
SDL_Window* parentOf(HWND owner)
{
    const HostWindowRecord* record = hostWindowFind(owner);
    while (record && record->parent)
        record = hostWindowFind(record->parent);
    if (record == nullptr || !(record->style & WS_VISIBLE))
        return nullptr;
    return hostSdlWindowOf(hostWindowSlot(*record));
}

} // namespace

// Blocks until answered: the message loop, and so the frame step, waits.
int hostSdlShowMessageBox(HWND owner, const char* textUtf8, const char* captionUtf8, UINT type)
{
    int answers[3] = {};
    int count = hostBoxButtons(type, answers);
    int escape = hostBoxEscapeAnswer(type);
    SDL_MessageBoxButtonData buttons[3] = {};
    for (int i = 0; i < count; ++i) {
        buttons[i].buttonid = answers[i];
        buttons[i].text = buttonText(answers[i]);
        if (i == 0)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (answers[i] == escape)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    SDL_MessageBoxData data = {};
    data.flags = iconFlags(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = parentOf(owner);
    data.title = captionUtf8;
    data.message = textUtf8;
    data.numbuttons = count;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return hostBoxFallback(textUtf8, captionUtf8, type);
    return pressed < 0 ? escape : pressed;
}
