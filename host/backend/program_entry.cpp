// The Linux entry point: selects the SDL backend and enters the game's WinMain.
#include "host/backend/backend.h"
#include "host/win32/entry.h"
#include "host/win32/user.h"

int main()
{
    hostSelectBackend(HostBackendKind::Sdl);
    return WinMain(hostModuleInstance(), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
}
