// The resource table, the dialog calls and the modal loop of DialogBoxParamA.
#include "host/win32/dialogs.h"

#include <cstring>

#include "host/backend/backend_ops.h"
#include "host/backend/dialog_backend.h"
#include "host/win32/dialog_state.h"
#include "host/win32/key_state.h"
#include "host/win32/window_table.h"

namespace {

const int maxTemplates = 32;
// The same style sizes the window in AdjustWindowRect and creates it in CreateWindowExA. If the
// two differed, the client area would no longer be the template's size.
const DWORD dialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Program data registered during static initialisation: constant-initialised
// and never reset.
struct TemplateTable {
    const DialogTemplate* items[maxTemplates];
    int count;
};
TemplateTable templates;

// A stack: items[0] to items[count - 1] are open and the last one is innermost. The array is
// fixed, so a reference to one record stays good while further dialogs open above it.
struct OpenDialogs {
    HostDialog items[hostDialogMaxOpen];
    int count;
};
OpenDialogs open;  // zero-initialised

// An id made by MAKEINTRESOURCEA fits in 16 bits, so 101 arrives as the pointer value 101. Null
// and anything above 0xFFFF, such as the address of a real name, finds no template.
const DialogTemplate* findTemplate(LPCSTR name)
{
    // Only numbered templates exist: MAKEINTRESOURCEA(id).
    uintptr_t value = reinterpret_cast<uintptr_t>(name);
    if (value == 0 || value > 0xFFFF)
        return nullptr;
    return hostDialogTemplate((WORD)value);
}

bool isKeyMessage(UINT message)
{
    return message >= WM_KEYDOWN && message <= WM_SYSKEYUP;
}

bool isMouseMessage(UINT message)
{
    return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL;
}

// The state of a control; changing marks the dialog for drawing again.
HostControlState* controlOf(HWND dialog, int id, const DialogControl** control, int changing)
{
    HostDialog* found = hostDialogFind(dialog);
    if (found == nullptr)
        return nullptr;
    int index = hostDialogControlIndex(*found, id);
    if (index < 0)
        return nullptr;
    if (control)
        *control = &found->source->controls[index];
    if (changing)
        found->dirty = 1;
    return &found->controls[index];
}

// Never half a double-byte character at the cut.
size_t cutLength(const char* text, size_t maxBytes)
{
    size_t length = 0;
    while (text[length] != '\0') {
        unsigned char byte = (unsigned char)text[length];
        size_t step = ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC))
                && text[length + 1] != '\0' ? 2 : 1;
        if (length + step > maxBytes)
            break;
        length += step;
    }
    return length;
}

void setText(HostControlState& state, const char* text)
{
    if (text == nullptr)
        text = "";
    size_t length = cutLength(text, hostDialogTextSize - 1);
    std::memcpy(state.text, text, length);
    state.text[length] = '\0';
    // Caret and anchor both go to the end, which leaves no selection. Offsets from the old text
    // could lie beyond the new one.
    state.caret = state.anchor = (int)length;
}

// Input is turned into hostDialog calls here and never reaches the dialog procedure as a raw
// message. Messages that arrive while no record holds the window, as during CreateWindowExA, get
// the default handling.
LRESULT dialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    HostDialog* dialog = hostDialogFind(hwnd);
    if (dialog == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_KEYDOWN:
        hostDialogKey(*dialog, (UINT)wParam);
        return 0;
    case WM_LBUTTONDOWN: {
        int index = hostDialogHitTest(*dialog, x, y);
        // An edit box takes the focus on the press itself. Other controls are only marked as
        // pressed, and the click waits for the button to come up.
        if (index >= 0 && dialog->source->controls[index].kind == DialogControlKind::Edit) {
            hostDialogClick(*dialog, index);
        } else if (index >= 0) {
            dialog->pressed = index;
            dialog->focus = index;
        }
        dialog->dirty = 1;
        return 0;
    }
    case WM_LBUTTONUP: {
        int pressed = dialog->pressed;
        // Cleared before the click, because the click can run the dialog procedure, which may open
        // another dialog or end this one. Releasing away from the pressed control drops the press
        // without a click.
        dialog->pressed = -1;
        dialog->dirty = 1;
        if (pressed >= 0 && hostDialogHitTest(*dialog, x, y) == pressed)
            hostDialogClick(*dialog, pressed);
        return 0;
    }
    case WM_CLOSE:
        hostDialogClose(*dialog);
        return 0;
    case WM_SETTEXT:
        SetWindowTextA(hwnd, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case WM_PAINT:
        dialog->dirty = 1;
        break;
    default:
        // A nonzero return means the procedure handled the message; the value itself is not passed
        // on, the sender gets 0. Zero leads to the default handling.
        if (!isKeyMessage(message) && !isMouseMessage(message)
            && dialog->procedure(hwnd, message, wParam, lParam))
            return 0;
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int ensureDialogClass()
{
    if (hostClassFind(hostDialogClassName) != nullptr)
        return 1;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = dialogWindowProc;
    windowClass.lpszClassName = hostDialogClassName;
    return RegisterClassExA(&windowClass) != 0;
}

// The upper bound is tested first, so low must not exceed high.
int clamp(int value, int low, int high)
{
    return value > high ? high : (value < low ? low : value);
}

// Centred on the owner, or on the desktop, and inside the screen; the
// procedure may move it. An owner in full screen covers the desktop.
POINT initialPosition(HWND owner, int width, int height)
{
    HostDisplayMode desktop = {};
    hostBackendOps().displayMode(-1, &desktop);
    // Starts as the whole desktop and is replaced by the owner's rectangle for an owner not in
    // full screen. A 300 by 200 dialog on a 1024 by 768 desktop lands at 362, 284.
    RECT area = {0, 0, desktop.width, desktop.height};
    const HostWindowRecord* ownerRecord = hostWindowFind(owner);
    if (ownerRecord == nullptr || !ownerRecord->fullScreen)
        GetWindowRect(owner, &area);
    const int x = area.left + ((area.right - area.left - width) >> 1);
    const int y = area.top + ((area.bottom - area.top - height) >> 1);
    // A dialog larger than the desktop would give a negative upper bound; 0 is used instead, which
    // keeps its top left corner on the screen.
    return POINT{clamp(x, 0, desktop.width - width > 0 ? desktop.width - width : 0),
                 clamp(y, 0, desktop.height - height > 0 ? desktop.height - height : 0)};
}

// Takes messages of all windows, not just the dialog's, until something sets ended. The flag is
// tested between messages, so the message that ends the dialog is finished first.
void runLoop(HostDialog& dialog)
{
    const HostDialogBackendOps& backend = hostDialogBackendOps();
    while (!dialog.ended) {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            backend.idle(dialog);
            ++dialog.idlePasses;
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The program's own loop must still see it.
            PostQuitMessage((int)msg.wParam);
            // Without this the loop would fetch the quit message it has just posted again and
            // never stop. With nested dialogs, each loop on the way out takes the message, posts
            // it again and ends with result 0.
            dialog.ended = 1;
            dialog.result = 0;
        } else if (msg.hwnd == dialog.window) {
            DispatchMessageA(&msg);
        } else if (isKeyMessage(msg.message)) {
            // The owner is disabled: keys meant for it reach the dialog.
            SendMessageA(dialog.window, msg.message, msg.wParam, msg.lParam);
        } else if (!isMouseMessage(msg.message) && msg.message != WM_CLOSE) {
            DispatchMessageA(&msg);
        }
    }
}

} // namespace

const DialogTemplate* hostDialogTemplate(WORD id)
{
    for (int i = 0; i < templates.count; ++i) {
        if (templates.items[i]->id == id)
            return templates.items[i];
    }
    return nullptr;
}

// A null window matches nothing, so a cleared record can never be found by accident.
HostDialog* hostDialogFind(HWND window)
{
    for (int i = 0; window != nullptr && i < open.count; ++i) {
        if (open.items[i].window == window)
            return &open.items[i];
    }
    return nullptr;
}

HostDialog* hostDialogTop()
{
    return open.count > 0 ? &open.items[open.count - 1] : nullptr;
}

// Clears the records without destroying windows, and leaves the templates registered. It must not
// run inside a DialogBoxParamA call, which would afterwards lower the count below zero.
void hostDialogReset()
{
    open = OpenDialogs{};
}

int hostRegisterDialogTemplate(const DialogTemplate* dialogTemplate)
{
    // The control count is checked here because each open dialog has a fixed array of control
    // states, indexed by the template's controls. A null control array is accepted only with a
    // count of zero.
    if (dialogTemplate == nullptr || dialogTemplate->controlCount < 0
        || dialogTemplate->controlCount > hostDialogMaxControls
        || (dialogTemplate->controlCount > 0 && dialogTemplate->controls == nullptr))
        return 0;
    // Replacement comes before the test for a full table, so a known id can be registered again
    // even then. A dialog already open keeps the template it started with.
    for (int i = 0; i < templates.count; ++i) {
        if (templates.items[i]->id == dialogTemplate->id) {
            templates.items[i] = dialogTemplate;
            return 1;
        }
    }
    if (templates.count == maxTemplates)
        return 0;
    templates.items[templates.count++] = dialogTemplate;
    return 1;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM param)
{
    // Everything that can fail comes before a record is taken, so -1 leaves the stack of open
    // dialogs as it was.
    const DialogTemplate* source = findTemplate(templateName);
    if (source == nullptr || procedure == nullptr || open.count == hostDialogMaxOpen
        || !ensureDialogClass())
        return -1;
    RECT outer = {0, 0, hostDialogUnitsToPixelsX(source->width), hostDialogUnitsToPixelsY(source->height)};
    AdjustWindowRect(&outer, dialogStyle, FALSE);
    // AdjustWindowRect moves the left and top edges too, so the size is the difference of the
    // edges and not right and bottom alone.
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const POINT place = initialPosition(owner, width, height);
    HWND window = CreateWindowExA(0, hostDialogClassName, source->caption, dialogStyle, place.x,
                                  place.y, width, height, nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return -1;

    HostDialog& dialog = open.items[open.count++];
    // The slot may hold what an earlier dialog left in it, so it is cleared before use.
    dialog = HostDialog{};
    dialog.source = source;
    dialog.window = window;
    dialog.owner = owner;
    dialog.procedure = procedure;
    dialog.focus = -1;
    dialog.pressed = -1;
    dialog.dirty = 1;
    for (int i = 0; i < source->controlCount; ++i) {
        const DialogControl& control = source->controls[i];
        setText(dialog.controls[i], control.text);
        dialog.controls[i].limit = hostDialogTextSize - 1;
        // The first control that is not a label or group box gets the focus: with a label, an edit
        // box and a button it is index 1. With none, focus stays -1.
        if (dialog.focus < 0 && control.kind != DialogControlKind::Label
            && control.kind != DialogControlKind::GroupBox)
            dialog.focus = i;
    }
    // A dialog that the procedure opens goes above this one and is gone
    // before the procedure returns, so the reference stays good.
    const HostDialogBackendOps& backend = hostDialogBackendOps();
    // Runs before the window is shown, so texts and checks set here are in the first drawing. If
    // the procedure already calls EndDialog, the window is never shown and the loop is skipped.
    procedure(window, WM_INITDIALOG, 0, param);
    if (!dialog.ended) {
        HostKeySnapshot keys;
        hostKeyStateModalBegin(&keys);
        ShowWindow(window, SW_SHOW);
        backend.opened(dialog);
        runLoop(dialog);
        backend.closed(dialog);
        hostKeyStateModalEnd(keys);
    }
    // The record stays on the stack until the window is destroyed, so messages sent during
    // destruction still find it. The result is copied first, since the slot is free for reuse
    // after the count drops.
    INT_PTR result = dialog.result;
    DestroyWindow(window);
    --open.count;
    // The procedure may have destroyed the owner meanwhile, so it is looked up again.
    if (hostWindowFind(owner))
        hostSetActiveWindow(owner);
    return result;
}

// Only marks the dialog; DialogBoxParamA destroys the window once its loop sees the flag. A second
// call before that replaces the result. A dialog with another above it returns only after the
// inner one has.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    HostDialog* found = hostDialogFind(dialog);
    if (found == nullptr)
        return FALSE;
    found->ended = 1;
    found->result = result;
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    HostControlState* state = controlOf(dialog, id, nullptr, 0);
    // The handle is the address of the control's state in the open dialog's record. It has no
    // window record behind it and means nothing once the dialog has closed.
    return state ? reinterpret_cast<HWND>(state) : nullptr;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount)
{
    HostControlState* state = controlOf(dialog, id, nullptr, 0);
    if (text == nullptr || maxCount <= 0)
        return 0;
    // The buffer is emptied before the control is checked, so a caller that ignores the return
    // value reads an empty string for an unknown id.
    text[0] = '\0';
    if (state == nullptr)
        return 0;
    size_t length = cutLength(state->text, (size_t)maxCount - 1);
    std::memcpy(text, state->text, length);
    text[length] = '\0';
    return (UINT)length;
}

// Cuts the text to the state's buffer only: the limit of an edit box is not applied, and the
// procedure gets no EN_CHANGE.
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HostControlState* state = controlOf(dialog, id, nullptr, 1);
    if (state == nullptr)
        return FALSE;
    setText(*state, text ? text : "");
    return TRUE;
}

// TRUE means that the control exists, even if it is of a kind that cannot be checked. Checking a
// radio button this way does not clear the others of its group.
BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    if (controlOf(dialog, id, nullptr, 0) == nullptr)
        return FALSE;
    SendDlgItemMessageA(dialog, id, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return (UINT)SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    const DialogControl* control = nullptr;
    HostControlState* state =
        controlOf(dialog, id, &control, message != BM_GETCHECK && message != WM_GETTEXT);
    if (state == nullptr)
        return 0;
    const bool button = control->kind == DialogControlKind::RadioButton
        || control->kind == DialogControlKind::CheckBox;
    switch (message) {
    case BM_SETCHECK:
        if (button)
            state->checked = wParam == BST_CHECKED ? 1 : 0;
        return 0;
    case BM_GETCHECK:
        return button && state->checked ? BST_CHECKED : BST_UNCHECKED;
    case EM_LIMITTEXT:
        if (control->kind == DialogControlKind::Edit)
            state->limit = wParam == 0 || wParam > hostDialogTextSize - 1 ? hostDialogTextSize - 1
                                                                          : (int)wParam;
        return 0;
    case WM_SETTEXT:
        setText(*state, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return GetDlgItemTextA(dialog, id, reinterpret_cast<LPSTR>(lParam), (int)wParam);
    default:
        return 0;
    }
}
