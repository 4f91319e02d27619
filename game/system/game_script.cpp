/*
 * Loads scripts by name: the lookup leaves path, offset and size in files for the load that
 * follows, and startScript resets the state before loading "start".
 */
#include "game/system/game_system.h"

int GameSystem::startScript()
{
    script.reset();
    return loadScript("start");
}

int GameSystem::closeScript()
{
    script.unload(1);
    return 1;
}

int GameSystem::scriptExists(const char* name)
{
    return files.locate(name, 0, 1);
}

int GameSystem::loadScript(const char* name)
{
    if (!scriptExists(name))
        return 0;
    // Comes before the load, so it also happens for a script that is found but fails to load.
    vars.setSceneSeen(name);
    return script.load(files.path, files.offset, name, files.size);
}
