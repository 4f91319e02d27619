// The program's one game object and its Windows entry point.
#include "engine/platform/program_shell.h"
#include "game/system/game_system.h"
#include "host/win32/entry.h"

// Constructed by static initialisation before WinMain; its constructor already
// reads the system configuration.
static GameSystem theGame;

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return runGame(theGame, instance);
}
