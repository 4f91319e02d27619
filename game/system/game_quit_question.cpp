#include <cstdio>

#include "game/system/game_system.h"

// The Windows quit question: for the Esc key, and for the close button while
// the game cannot show its own box (a movie covers it, or its pictures are missing).
int GameSystem::askQuitQuestion(HWND owner)
{
    char text[512];
    std::snprintf(text, sizeof(text), "[ %s ]を終了してもよろしいですか？", gameTitle);
    if (MessageBoxA(owner, text, "確認", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    running = 0;
    return 1;
}
