/*
 * Starts the updater and keeps it running until a quit message supplies the exit code. runUpdater
 * creates the owner window, hands the built-in lists to the installer and then shows the modal
 * dialog. The dialog procedure reaches the installer through the one shared UpdaterShell, so that
 * pointer has to be set before the dialog opens.
 */
#include "updater/update_shell.h"

#include "updater/update_data.h"

#include "host/win32/timing.h"

#include <cstdio>

UpdaterShell& updaterShell()
{
    static UpdaterShell shell = {};
    return shell;
}

int runUpdater(Installer& installer, HINSTANCE instance, int showCommand)
{
    UpdaterShell& shell = updaterShell();
    shell.installer = &installer;
    if (!createMainWindow(instance, showCommand))
        return 0;
    // Comes before the dialog because applyUpdate, started from its button, walks the installer's
    // lists and uses its short name as the package's subfolder.
    installer.setup(updaterInstallList, updaterUpdateList, updaterDiscLabels, updaterBrand,
                    updaterTitle, updaterShortName);
    // A dialog that cannot open posts no quit: nothing would end the loop.
    if (DialogBoxParamA(instance, MAKEINTRESOURCEA(UpdateDialogId), shell.window, mainDialogProc, 0) == -1)
        return 0;
    MSG message;
    for (;;) {
        // PeekMessageA returns at once when the queue is empty; the 5 ms sleep keeps this wait
        // from taking up a whole processor core.
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            Sleep(5);
            continue;
        }
        if (message.message == WM_QUIT)
            return (int)message.wParam;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

int createMainWindow(HINSTANCE instance, int showCommand)
{
    char className[260];
    std::snprintf(className, sizeof className, "%s　セットアップ", updaterTitle);
    // Has to come before this program creates its own window, which would match the same class and
    // title.
    if (FindWindowA(className, updaterTitle) != nullptr)
        return 0;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = mainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(104));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = className;
    if (!RegisterClassExA(&windowClass))
        return 0;
    HWND window = CreateWindowExA(0, className, updaterTitle, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                  0, 0, nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return 0;
    ShowWindow(window, showCommand);
    updaterShell().window = window;
    updaterShell().instance = instance;
    return 1;
}

LRESULT mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
