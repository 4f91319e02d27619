// Script movies: played full-window in the game's one movie player, in
// screen mode ScreenMovie, and polled once a frame until they end or the
// player skips them.
#include "engine/files/resource_kinds.h"
#include "game/system/game_system.h"

int GameSystem::playMovie(const char* name, int variableKind, int variableIndex)
{
    // The script's variable makes the movie skippable once it has been seen;
    // a variable that does not exist compares unequal and leaves it skippable.
    uint32_t skippable = 1;
    if (variableKind != 0 && variableIndex != 0 && vars.compare(0, variableKind, variableIndex, 0, 0))
        skippable = 0;
    if (!files.locate(name, ResourceMovie, 0))
        return 0;
    // The player refuses a movie found inside an archive: it takes a path
    // only. A movie that does not run would never end: the script goes on
    // without it, and a half-built graph is released at once.
    if (!movie.open(window.window, files.path) || !movie.play(skippable, 0)) {
        movie.close();
        return 0;
    }
    screenMode = ScreenMovie;
    hideMessageWindowNow();
    return 1;
}

int GameSystem::pollMovie(int click)
{
    if (movie.poll(click))
        script.runRequest = 1;
    return 1;
}
