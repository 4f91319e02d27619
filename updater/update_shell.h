// The updater's program shell: the hidden owner window, which also keeps a
// second updater from running, and the update dialog (resource 105).
#pragma once

#include "host/win32/dialogs.h"
#include "updater/installer.h"

enum UpdateDialogControl {
    UpdateDialogId = 105,
    UpdateButtonId = 1008,
    UpdateQuestionId = 1009,
};

struct UpdaterShell {
    HWND window;
    HINSTANCE instance;
    HWND dialog;
    Installer* installer;
};
UpdaterShell& updaterShell();

// WinMain's work over the program's installer: the exit code of WM_QUIT, or
// 0 when the window cannot start.
int runUpdater(Installer& installer, HINSTANCE instance, int showCommand);
int createMainWindow(HINSTANCE instance, int showCommand);
LRESULT mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
