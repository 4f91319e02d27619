// What a backend does for a modal dialog (internal to host/): the headless
// backend hands it to the test's driver, the SDL backend draws it and waits
// for the user.
#pragma once

#include "host/win32/dialog_state.h"

struct HostDialogBackendOps {
    // After WM_INITDIALOG, before the dialog's loop starts.
    void (*opened)(HostDialog& dialog);
    // A pass of the dialog's loop that found no message.
    void (*idle)(HostDialog& dialog);
    // The dialog has ended; its window still exists.
    void (*closed)(HostDialog& dialog);
};

const HostDialogBackendOps& hostDialogBackendOps();

extern const HostDialogBackendOps hostSdlDialogOps;
extern const HostDialogBackendOps hostHeadlessDialogOps;
