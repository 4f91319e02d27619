/*
 * Picks the dialog callbacks that match the currently selected host backend.
 */
#include "host/backend/dialog_backend.h"

#include "host/backend/backend.h"

const HostDialogBackendOps& hostDialogBackendOps()
{
    return hostBackend() == HostBackendKind::Sdl ? hostSdlDialogOps : hostHeadlessDialogOps;
}
