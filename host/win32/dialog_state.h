// The open modal dialogs and what the user can do in them (internal to host/).
// Both backends and the headless driver act through these calls, so a click
// or a key does the same whatever delivered it.
#pragma once

#include "host/win32/dialogs.h"

const int hostDialogMaxControls = 32;
const int hostDialogTextSize = 256;
const int hostDialogMaxOpen = 4;  // dialogs opened from dialogs

struct HostControlState {
    char text[hostDialogTextSize];  // CP932
    int checked;
    int limit;  // bytes an edit box takes
    int caret;  // edit box: byte offset of the caret
    int anchor;  // edit box: the other end of the selection; the caret's offset when none
};

struct HostDialog {
    const DialogTemplate* source;
    HWND window;
    HWND owner;
    DLGPROC procedure;
    HostControlState controls[hostDialogMaxControls];
    int focus;    // control index with the keyboard focus, or -1
    int pressed;  // push button held down by the mouse, or -1
    int ended;
    INT_PTR result;
    int dirty;       // must be drawn again
    int idlePasses;  // passes that found nothing to do
    int backendTag;  // the backend's own note (headless: its record)
    char composition[hostDialogTextSize];  // CP932 text the input method is composing
};

// A registered template, or null.
const DialogTemplate* hostDialogTemplate(WORD id);
HostDialog* hostDialogFind(HWND window);
// The innermost open dialog, or null.
HostDialog* hostDialogTop();
int hostDialogControlIndex(const HostDialog& dialog, int id);

// Client pixels of dialog units, by the dialog font's base units: a
// horizontal unit is a quarter of its average character width, a vertical one
// an eighth of its height.
int hostDialogUnitsToPixelsX(int units);
int hostDialogUnitsToPixelsY(int units);
RECT hostDialogControlRect(const HostDialog& dialog, int index);
// The control under a client position that takes clicks, or -1.
int hostDialogHitTest(const HostDialog& dialog, int x, int y);

// The selected bytes [*from, *to) of an edit box; equal when none.
void hostDialogSelection(const HostControlState& state, int* from, int* to);

// As the user: presses a button (automatic radio and check behaviour, then
// WM_COMMAND to the procedure); an edit box only takes the focus. 0 for a
// control that takes no clicks.
int hostDialogClick(HostDialog& dialog, int index);
// Typed text (CP932) at the caret of the focused edit box, whole characters as
// far as the box's limit allows; EN_CHANGE when something went in.
void hostDialogTypeText(HostDialog& dialog, const char* text);
// The focused edit box emptied, then the text typed.
int hostDialogReplaceText(HostDialog& dialog, int index, const char* text);
// WM_KEYDOWN in the dialog: Tab, Enter, Esc, Space and the edit keys (Ctrl+A
// selects the whole text; typing and deleting replace a selection).
void hostDialogKey(HostDialog& dialog, UINT key);
// WM_CLOSE: the procedure's, else the close box is Cancel.
void hostDialogClose(HostDialog& dialog);

// No dialog open, no driver queued (test reset).
void hostDialogReset();
