// What the user does in a dialog: clicks, keys and typed text, with the
// automatic behaviour of radio buttons and check boxes.
#include <cstring>

#include "host/backend/dialog_font.h"
#include "host/win32/dialog_state.h"
#include "host/win32/key_state.h"
#include "host/win32/virtual_keys.h"

namespace {

// Lead bytes of two-byte Shift-JIS characters. The gap from 0xA0 to 0xDF holds the single-byte
// half-width katakana.
bool isLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A lead byte right before the terminator counts as one byte, so that stepping by this length
// never jumps over the end of the text.
int charLength(const char* text, int at)
{
    return isLeadByte((unsigned char)text[at]) && text[at + 1] != '\0' ? 2 : 1;
}

// Walks from the start, because a trail byte can look like a lead byte or a letter and cannot be
// judged backwards. In "a", 0x83 0x41, "b" with at = 3, the walk stops at 1, the start of the
// two-byte character. Position 0 gives 0.
int previousChar(const char* text, int at)
{
    int start = 0;
    while (start + charLength(text, start) < at)
        start += charLength(text, start);
    return start;
}

// Lets hostDialogTypeText keep the selection when the text holds nothing but control characters.
bool printable(const char* text)
{
    for (; *text != '\0'; ++text)
        if ((unsigned char)*text >= 0x20)
            return true;
    return false;
}

// The caret moved there, with no selection.
void placeCaret(HostControlState& state, int at)
{
    state.caret = state.anchor = at;
}

// Takes out the selected text; false when nothing was selected.
bool deleteSelection(HostControlState& state)
{
    int from = 0;
    int to = 0;
    hostDialogSelection(state, &from, &to);
    if (from == to)
        return false;
    // The ranges overlap, hence memmove, and the extra byte is the terminator. Taking 1 to 3 out
    // of "abcdef" moves "def" to position 1 and leaves "adef".
    std::memmove(state.text + from, state.text + to, std::strlen(state.text + to) + 1);
    placeCaret(state, from);
    return true;
}

DialogControlKind kindOf(const HostDialog& dialog, int index)
{
    return dialog.source->controls[index].kind;
}

// Labels and group boxes are also passed over by the hit test, so a group box drawn around buttons
// does not catch their clicks.
bool takesFocus(const HostDialog& dialog, int index)
{
    DialogControlKind kind = kindOf(dialog, index);
    return kind != DialogControlKind::Label && kind != DialogControlKind::GroupBox;
}

// First and one past the last control of the radio group around index: radio
// buttons side by side, a new group at each group start.
void radioGroup(const HostDialog& dialog, int index, int* first, int* end)
{
    const DialogControl* controls = dialog.source->controls;
    int start = index;
    // A group start ends the search on itself, while the upward search below stops in front of the
    // next one. For four radio buttons with starts at 0 and 3, index 1 gives first 0 and end 3.
    while (!(controls[start].flags & DIALOG_GROUP_START) && start > 0
           && controls[start - 1].kind == DialogControlKind::RadioButton)
        --start;
    int stop = index + 1;
    while (stop < dialog.source->controlCount
           && controls[stop].kind == DialogControlKind::RadioButton
           && !(controls[stop].flags & DIALOG_GROUP_START))
        ++stop;
    *first = start;
    *end = stop;
}

// The Tab key stops at every control that takes the focus, but at one radio
// button a group: its checked one, or its first.
bool tabStop(const HostDialog& dialog, int index)
{
    if (!takesFocus(dialog, index))
        return false;
    if (kindOf(dialog, index) != DialogControlKind::RadioButton)
        return true;
    int first = 0;
    int end = 0;
    radioGroup(dialog, index, &first, &end);
    for (int i = first; i < end; ++i) {
        if (dialog.controls[i].checked)
            return i == index;
    }
    return index == first;
}

// Packs the id into the low word and the notification code into the high word of wParam, as
// WM_COMMAND carries them. The procedure's answer is not used.
void command(HostDialog& dialog, int id, WORD code, HWND control)
{
    dialog.procedure(dialog.window, WM_COMMAND, MAKEWPARAM((WORD)id, code), (LPARAM)control);
}

// A control's handle is the address of its state record, so it identifies the control only while
// that record stays in place.
HWND handleOf(HostDialog& dialog, int index)
{
    return reinterpret_cast<HWND>(&dialog.controls[index]);
}

// The first match in control order, or -1 when the dialog has none.
int defaultButton(const HostDialog& dialog)
{
    for (int i = 0; i < dialog.source->controlCount; ++i) {
        const DialogControl& control = dialog.source->controls[i];
        if (control.kind == DialogControlKind::PushButton && (control.flags & DIALOG_DEFAULT))
            return i;
    }
    return -1;
}

void moveFocus(HostDialog& dialog, int step)
{
    const int count = dialog.source->controlCount;
    // Without a focus, the start is chosen so that the first step lands on control 0 going forward
    // and on the last control going backward.
    int index = dialog.focus < 0 ? (step > 0 ? -1 : 0) : dialog.focus;
    // At most one full round, which ends on the starting control; if nothing is a tab stop, the
    // focus stays as it was.
    for (int tried = 0; tried < count; ++tried) {
        // Adding count keeps the remainder from going negative: from 0 with step -1 and 5
        // controls, the result is 4.
        index = (index + step + count) % count;
        if (tabStop(dialog, index)) {
            dialog.focus = index;
            if (kindOf(dialog, index) == DialogControlKind::Edit)
                placeCaret(dialog.controls[index], (int)std::strlen(dialog.controls[index].text));
            return;
        }
    }
}

// Arrow keys move the check within a radio group.
void moveInGroup(HostDialog& dialog, int step)
{
    int first = 0;
    int end = 0;
    radioGroup(dialog, dialog.focus, &first, &end);
    // Wraps at both ends: in a group from 2 up to but not including 5, a step down from 4 gives 5,
    // which becomes 2.
    int next = dialog.focus + step;
    if (next < first)
        next = end - 1;
    if (next >= end)
        next = first;
    // Going through the click moves the focus and the check together and sends BN_CLICKED, just as
    // the mouse would.
    hostDialogClick(dialog, next);
}

// Handles the keys that move the caret or delete. Only a deletion reaches the EN_CHANGE at the
// end; caret moves and selecting return before it. The focus must be on an edit box.
void editKey(HostDialog& dialog, UINT key)
{
    HostControlState& state = dialog.controls[dialog.focus];
    const int length = (int)std::strlen(state.text);
    // The stored caret may lie outside the text, so it is brought into 0 to length before it is
    // used as an index.
    int caret = state.caret < 0 ? 0 : (state.caret > length ? length : state.caret);
    int from = 0;
    int to = 0;
    hostDialogSelection(state, &from, &to);
    const bool selected = from != to;
    switch (key) {
    case 'A':
        // Without Control the key does nothing here, since letters arrive through
        // hostDialogTypeText. The high bit of the key state means held down.
        if (GetAsyncKeyState(VK_CONTROL) & 0x8000) {
            state.anchor = 0;
            state.caret = length;
        }
        return;
    case VK_LEFT:
        // With a selection, the arrow only collapses it to its left edge; without one, the caret
        // goes back a whole character, which may be two bytes.
        placeCaret(state, selected ? from : (caret > 0 ? previousChar(state.text, caret) : 0));
        return;
    case VK_RIGHT:
        placeCaret(state, selected ? to : (caret < length ? caret + charLength(state.text, caret) : length));
        return;
    case VK_HOME:
        placeCaret(state, 0);
        return;
    case VK_END:
        placeCaret(state, length);
        return;
    case VK_BACK:
    case VK_DELETE:
        // With nothing selected, the character beside the caret is selected first, so that
        // deleteSelection removes it whole, one byte or two. At the edge of the text there is
        // none, and no change is reported.
        if (!selected) {
            if (key == VK_BACK ? caret == 0 : caret == length)
                return;
            state.anchor = key == VK_BACK ? previousChar(state.text, caret) : caret + charLength(state.text, caret);
            state.caret = caret;
        }
        deleteSelection(state);
        break;
    default:
        return;
    }
    command(dialog, dialog.source->controls[dialog.focus].id, EN_CHANGE,
            handleOf(dialog, dialog.focus));
}

} // namespace

// The selection runs between anchor and caret in either order, and equal ends mean none. Both are
// limited to the text: with length 6, caret 2 and anchor 99 give 2 to 6.
void hostDialogSelection(const HostControlState& state, int* from, int* to)
{
    const int length = (int)std::strlen(state.text);
    const int caret = state.caret < 0 ? 0 : (state.caret > length ? length : state.caret);
    const int anchor = state.anchor < 0 ? 0 : (state.anchor > length ? length : state.anchor);
    *from = caret < anchor ? caret : anchor;
    *to = caret < anchor ? anchor : caret;
}

int hostDialogControlIndex(const HostDialog& dialog, int id)
{
    // Controls that are never addressed share this id, so it cannot identify one.
    if (id == IDC_STATIC)
        return -1;
    for (int i = 0; i < dialog.source->controlCount; ++i) {
        if (dialog.source->controls[i].id == id)
            return i;
    }
    return -1;
}

int hostDialogUnitsToPixelsX(int units)
{
    int width = 0;
    int height = 0;
    hostDialogBaseUnits(&width, &height);
    // A horizontal unit is a quarter of the base width, and the 2 rounds to the nearest pixel: 10
    // units at width 7 give 72 / 4 = 18.
    return (units * width + 2) / 4;
}

int hostDialogUnitsToPixelsY(int units)
{
    int width = 0;
    int height = 0;
    hostDialogBaseUnits(&width, &height);
    // A vertical unit is an eighth of the base height, rounded by the 4: 10 units at height 13
    // give 134 / 8 = 16.
    return (units * height + 4) / 8;
}

RECT hostDialogControlRect(const HostDialog& dialog, int index)
{
    const DialogControl& control = dialog.source->controls[index];
    const int x = hostDialogUnitsToPixelsX(control.x);
    const int y = hostDialogUnitsToPixelsY(control.y);
    // Sizes are rounded apart from positions, so controls of equal width in units are equally wide
    // in pixels wherever they stand.
    return RECT{x, y, x + hostDialogUnitsToPixelsX(control.width), y + hostDialogUnitsToPixelsY(control.height)};
}

int hostDialogHitTest(const HostDialog& dialog, int x, int y)
{
    for (int i = 0; i < dialog.source->controlCount; ++i) {
        RECT rect = hostDialogControlRect(dialog, i);
        // Right and bottom edges are outside, so controls that touch do not share a pixel. Where
        // two overlap, the earlier one wins.
        if (takesFocus(dialog, i) && x >= rect.left && x < rect.right && y >= rect.top
            && y < rect.bottom)
            return i;
    }
    return -1;
}

// Every accepted click moves the focus before anything is sent. The check marks are updated before
// BN_CLICKED too, so the procedure already reads the new state. Returns 0 for an index out of
// range or a control that takes no focus.
int hostDialogClick(HostDialog& dialog, int index)
{
    if (index < 0 || index >= dialog.source->controlCount || !takesFocus(dialog, index))
        return 0;
    dialog.focus = index;
    dialog.dirty = 1;
    HostControlState& state = dialog.controls[index];
    switch (kindOf(dialog, index)) {
    // An edit box only receives the focus and the caret at its end; no command is sent.
    case DialogControlKind::Edit:
        placeCaret(state, (int)std::strlen(state.text));
        return 1;
    case DialogControlKind::RadioButton: {
        int first = 0;
        int end = 0;
        // The whole group is rewritten, which leaves the clicked button as its only checked one.
        radioGroup(dialog, index, &first, &end);
        for (int i = first; i < end; ++i)
            dialog.controls[i].checked = i == index;
        break;
    }
    case DialogControlKind::CheckBox:
        state.checked = !state.checked;
        break;
    default:
        break;
    }
    command(dialog, dialog.source->controls[index].id, BN_CLICKED, handleOf(dialog, index));
    return 1;
}

void hostDialogTypeText(HostDialog& dialog, const char* text)
{
    if (dialog.focus < 0 || kindOf(dialog, dialog.focus) != DialogControlKind::Edit)
        return;
    HostControlState& state = dialog.controls[dialog.focus];
    int changed = 0;
    // What is typed replaces the selection.
    if (printable(text) && deleteSelection(state))
        changed = 1;
    int length = (int)std::strlen(state.text);
    // A caret outside the text means typing goes on at the end.
    if (state.caret < 0 || state.caret > length)
        state.caret = length;
    for (int at = 0; text[at] != '\0';) {
        const int step = charLength(text, at);
        // Control characters are skipped, and the text after them is still typed.
        const bool control = step == 1 && (unsigned char)text[at] < 0x20;
        if (!control) {
            // The limit counts bytes, and a character is never split. With limit 8 and 7 bytes
            // present, a two-byte character ends the typing, and whatever follows it is dropped.
            if (length + step > state.limit)
                break;
            // Opens a gap at the caret by shifting the tail with its terminator: in "ab" with the
            // caret at 1, two bytes move.
            std::memmove(state.text + state.caret + step, state.text + state.caret,
                         (size_t)(length - state.caret) + 1);
            std::memcpy(state.text + state.caret, text + at, (size_t)step);
            placeCaret(state, state.caret + step);
            length += step;
            changed = 1;
        }
        at += step;
    }
    dialog.dirty = 1;
    // One EN_CHANGE covers the whole text, however many characters went in.
    if (changed)
        command(dialog, dialog.source->controls[dialog.focus].id, EN_CHANGE,
                handleOf(dialog, dialog.focus));
}

int hostDialogReplaceText(HostDialog& dialog, int index, const char* text)
{
    if (index < 0 || index >= dialog.source->controlCount
        || kindOf(dialog, index) != DialogControlKind::Edit)
        return 0;
    // The click gives the box the focus, without which hostDialogTypeText would do nothing.
    hostDialogClick(dialog, index);
    dialog.controls[index].text[0] = '\0';
    placeCaret(dialog.controls[index], 0);
    hostDialogTypeText(dialog, text);
    return 1;
}

void hostDialogKey(HostDialog& dialog, UINT key)
{
    dialog.dirty = 1;
    const int focus = dialog.focus;
    // Without a focus, the kind is set to Label, which matches none of the branches below.
    const DialogControlKind kind = focus >= 0 ? kindOf(dialog, focus) : DialogControlKind::Label;
    switch (key) {
    case VK_TAB:
        moveFocus(dialog, (GetAsyncKeyState(VK_SHIFT) & 0x8000) ? -1 : 1);
        return;
    case VK_RETURN:
        // Enter presses the focused push button, else the default one, else it
        // is OK. The default one takes no focus: a dialog that refuses the text
        // leaves the player typing on in the same box.
        if (kind == DialogControlKind::PushButton) {
            hostDialogClick(dialog, focus);
        } else if (defaultButton(dialog) >= 0) {
            const int button = defaultButton(dialog);
            command(dialog, dialog.source->controls[button].id, BN_CLICKED, handleOf(dialog, button));
        } else {
            command(dialog, IDOK, BN_CLICKED, nullptr);
        }
        return;
    case VK_ESCAPE:
        // Escape needs no cancel button in the dialog; the command goes out with a null control.
        command(dialog, IDCANCEL, BN_CLICKED, nullptr);
        return;
    case VK_SPACE:
        // In an edit box the key does nothing here, as the space itself comes in as typed text.
        if (kind == DialogControlKind::PushButton || kind == DialogControlKind::CheckBox
            || kind == DialogControlKind::RadioButton)
            hostDialogClick(dialog, focus);
        return;
    default:
        break;
    }
    if (kind == DialogControlKind::Edit)
        editKey(dialog, key);
    else if (kind == DialogControlKind::RadioButton && (key == VK_LEFT || key == VK_UP))
        moveInGroup(dialog, -1);
    else if (kind == DialogControlKind::RadioButton && (key == VK_RIGHT || key == VK_DOWN))
        moveInGroup(dialog, 1);
}

void hostDialogClose(HostDialog& dialog)
{
    // A zero answer means the procedure did not handle the message, and closing then counts as
    // Cancel.
    if (!dialog.procedure(dialog.window, WM_CLOSE, 0, 0))
        command(dialog, IDCANCEL, BN_CLICKED, nullptr);
}
