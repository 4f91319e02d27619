#include "host/backend/backend.h"

#include "host/backend/backend_ops.h"

namespace {

// Constant-initialised: the game object's constructor may ask for the desktop
// mode before main has chosen a backend, and it gets the real one then.
HostBackendKind selected = HostBackendKind::Sdl;

} // namespace

void hostSelectBackend(HostBackendKind kind)
{
    selected = kind;
}

HostBackendKind hostBackend()
{
    return selected;
}

const HostBackendOps& hostBackendOps()
{
    return selected == HostBackendKind::Sdl ? hostSdlOps : hostHeadlessOps;
}
