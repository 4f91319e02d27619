// The updater's one installer object and its Windows entry point.
#include "host/win32/entry.h"
#include "updater/update_shell.h"

// Constructed by static initialisation before WinMain.
static Installer theInstaller;

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    return runUpdater(theInstaller, instance, showCommand);
}
