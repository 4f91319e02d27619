// Modal dialogs of the program's own resource table, in place of Windows
// dialog resources: a program registers its templates by id, and
// DialogBoxParamA runs one with the program's dialog procedure. Texts are
// CP932, as the game keeps them; values are the Windows ones.
#pragma once

#include "host/win32/types.h"
#include "host/win32/user.h"

typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D

// Buttons.
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BN_CLICKED 0
// Edit boxes.
#define EM_LIMITTEXT 0x00C5
#define EN_CHANGE 0x0300

// Id of controls that no code names (labels, group frames).
#define IDC_STATIC (-1)

enum class DialogControlKind { Label, GroupBox, Edit, PushButton, RadioButton, CheckBox };

// Control flags.
#define DIALOG_DEFAULT 0x0001      // the default push button: the Enter key presses it
#define DIALOG_GROUP_START 0x0002  // a radio button that starts a new group

// Positions and sizes in dialog units.
struct DialogControl {
    DialogControlKind kind;
    int id;
    const char* text;
    short x, y, width, height;
    unsigned flags;
};

struct DialogTemplate {
    WORD id;
    const char* caption;
    const char* fontName;
    short width, height;
    const DialogControl* controls;
    int controlCount;
};

// Registers a template under its id, replacing one of the same id; the table
// keeps the pointer, so templates are static data. 1, or 0 when the table is
// full (32 templates, 32 controls each) or the template is malformed.
int hostRegisterDialogTemplate(const DialogTemplate* dialogTemplate);

// Runs template MAKEINTRESOURCEA(id) modally: WM_INITDIALOG (lParam = param),
// then WM_COMMAND for every button pressed, until EndDialog. Messages of other
// windows are dispatched meanwhile, except input: the owner is disabled. No
// frame step runs. The EndDialog result, or -1 when the dialog cannot open.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);

// Controls are not windows of their own: the handle of GetDlgItem names the
// control (null when the dialog has none of that id) for the calls below.
HWND GetDlgItem(HWND dialog, int id);
// At most maxCount - 1 bytes and a terminator; never half a double-byte
// character. The number of bytes copied.
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// BM_SETCHECK, BM_GETCHECK, EM_LIMITTEXT, WM_SETTEXT and WM_GETTEXT.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
