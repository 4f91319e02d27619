// The update dialog: asks whether to update and runs the update.
#include "updater/update_shell.h"

#include "host/win32/system_parameters.h"
#include "updater/update_data.h"

#include <cstdio>

namespace {

const DialogControl updateControls[] = {
    {DialogControlKind::PushButton, UpdateButtonId, "アップデート", 7, 30, 78, 14, DIALOG_DEFAULT},
    {DialogControlKind::PushButton, IDCANCEL, "ｷｬﾝｾﾙ", 102, 30, 78, 14, 0},
    {DialogControlKind::Label, UpdateQuestionId, "", 7, 7, 173, 20, 0},
};

const DialogTemplate updateTemplate = {
    UpdateDialogId, "", "ＭＳ Ｐゴシック", 187, 51, updateControls,
    (int)(sizeof updateControls / sizeof updateControls[0]),
};

// The program's resource: in the table before WinMain can open it.
[[maybe_unused]] const int templateRegistered = hostRegisterDialogTemplate(&updateTemplate);

// Adding both edges before taking off the size keeps the result right when the work area does not
// start at 0. With left 60, right 1920 and a dialog 300 wide, x is (60 + 1920 - 300) >> 1 = 840,
// which leaves 780 on either side.
void centreInWorkArea(HWND dialog)
{
    RECT work = {};
    RECT own = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(dialog, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    MoveWindow(dialog, (work.left + work.right - width) >> 1, (work.top + work.bottom - height) >> 1,
               width, height, TRUE);
}

// EndDialog only ends the modal call in runUpdater, which tests its result for -1 alone. The exit
// code travels in the quit message, which the loop there picks up afterwards.
void finish(HWND dialog, int exitCode)
{
    EndDialog(dialog, 2);
    PostQuitMessage(exitCode);
}

void startUpdate(HWND dialog, Installer& installer)
{
    // Without an installation the dialog stays open, so the player can still cancel.
    if (!installer.installed) {
        MessageBoxA(dialog,
                    "インストールがされてませんでした。\nインストールを行ってからアップデートしてください。",
                    "確認", MB_ICONWARNING);
        return;
    }
    // The 1 that applyUpdate returns for success becomes exit code 0, and its 0 becomes 1; the
    // dialog closes either way.
    finish(dialog, installer.applyUpdate() ? 0 : 1);
}

}  // namespace

INT_PTR mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    UpdaterShell& shell = updaterShell();
    if (message == WM_INITDIALOG) {
        shell.dialog = dialog;
        char text[512];
        std::snprintf(text, sizeof text, "%s　を\nアップデートしますか？", updaterTitle);
        SetDlgItemTextA(dialog, UpdateQuestionId, text);
        std::snprintf(text, sizeof text, "%s Updata", updaterTitle);
        SendMessageA(dialog, WM_SETTEXT, 0, (LPARAM)text);
        centreInWorkArea(dialog);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case UpdateButtonId:
        if (shell.installer != nullptr)
            startUpdate(dialog, *shell.installer);
        break;
    // Cancelling gives exit code 0, the same as a finished update.
    case IDCANCEL:
        finish(dialog, 0);
        break;
    default:
        break;
    }
    return 1;
}
