#include "engine/platform/program_shell.h"

#include "engine/platform/draw_settings.h"
#include "engine/platform/message_handler_table.h"
#include "game/system/game_system.h"

namespace {

GameSystem* game = nullptr;

} // namespace

int runGame(GameSystem& theGame, HINSTANCE instance)
{
    if (!startGame(theGame, instance))
        return 0;
    runMessageLoop(theGame);
    theGame.shutdown();
    return 0;
}

int startGame(GameSystem& theGame, HINSTANCE instance)
{
    game = &theGame;
    theGame.self = &theGame;
    if (!theGame.init(instance))
        return 0;
    registerMessageHandler(WM_KEYDOWN, onKeyDown);
    registerMessageHandler(WM_CLOSE, onClose);
    registerMessageHandler(WM_PAINT, onPaint);
    return 1;
}

void runMessageLoop(GameSystem& theGame)
{
    while (theGame.running) {
        DWORD sleepTime = 5;
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                theGame.running = 0;
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else if (!theGame.frame()) {
            sleepTime = 10;
        }
        Sleep(sleepTime);
        // The game's later random draws depend on how many passes have run.
        crtRand();
    }
}

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    else if (message == WM_ACTIVATE)
        windowActive = LOWORD(wParam) != WA_INACTIVE ? 1 : 0;
    if (MessageHandler handler = findMessageHandler(message))
        return handler(window, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT onKeyDown(HWND window, WPARAM key, LPARAM flags)
{
    // F1 held down would otherwise restart the voice with every repeat.
    const bool repeated = (flags & ((LPARAM)1 << 30)) != 0;
    if (key == VK_ESCAPE)
        game->askQuitQuestion(window);
    else if (key == VK_F1 && !repeated && game->messageWindow.page.voice[0] != '\0')
        game->playVoice(game->messageWindow.page.voice, 0);
    else if (key == VK_F8)
        runDrawSettingsDialog(*game);
    return 0;
}

LRESULT onClose(HWND window, WPARAM, LPARAM)
{
    // While a movie covers the game or the minigame owns the frame, the
    // game cannot show its own question.
    if (game->movie.playing || game->minigame != nullptr)
        game->askQuitQuestion(window);
    else
        game->closeRequested = 1;
    return 0;
}

LRESULT onPaint(HWND window, WPARAM, LPARAM)
{
    // A playing movie's window covers the game.
    if (!game->movie.playing)
        game->paint();
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
}
