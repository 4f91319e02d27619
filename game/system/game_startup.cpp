/*
 * Brings the game up and takes it down again. init runs the defaults and the system save before
 * createWindow takes the screen form from the settings; input handlers, message window and script
 * follow once window and renderer exist. createWindow also serves later switches of the screen
 * form, rebuilding the renderer around the same window. shutdown writes the system save before it
 * closes the script, sound, renderer and window.
 */
#include "engine/platform/message_handler_table.h"
#include "game/save/save_slots.h"
#include "game/system/game_system.h"

int GameSystem::init(HINSTANCE instance)
{
    hInstance = instance;
    CoInitialize(nullptr);
    timeBeginPeriod(1);
    loadSystemDefaults();
    loadSlot(SystemSlot, messageWindow.buttonCount);
    resumeSave(1);
    if (!createWindow(vars.kind5[SettingScreenForm], 1))
        return 0;
    // Without a sound device the game runs silent.
    sound.init(window.window);
    initMusicChannel(0);
    timer.start(30);
    input.setClientSize(windowWidth, windowHeight);
    registerMessageHandler(WM_MOUSEMOVE, Input::onMouseMove);
    registerMessageHandler(WM_MOUSEWHEEL, Input::onMouseWheel);
    registerMessageHandler(WM_LBUTTONDOWN, Input::onLeftDown);
    registerMessageHandler(WM_LBUTTONUP, Input::onLeftUp);
    registerMessageHandler(WM_RBUTTONDOWN, Input::onRightDown);
    registerMessageHandler(WM_RBUTTONUP, Input::onRightUp);
    registerMessageHandler(WM_MBUTTONDOWN, Input::onMiddleDown);
    registerMessageHandler(WM_MBUTTONUP, Input::onMiddleUp);
    window.placeAt(PlaceCentre);
    window.show();
    Button::setHitScreenSize(windowWidth, windowHeight);
    loadMessageWindow(0, 1);
    initSelect();
    applyDrawSettings();
    if (!startScript()) {
        MessageBoxA(window.window, "スクリプトの初期化に失敗しました", "エラー", MB_OK);
        return 0;
    }
    // Default names the system save left empty come from the configuration again.
    readPlayerNames(1);
    SYSTEMTIME now;
    GetLocalTime(&now);
    // At 10:30:20.500 on Wednesday the 15th the seed is 10 * 30 + 3 * 500 + 15 * 20 = 2100.
    crtSrand(now.wHour * now.wMinute + now.wDayOfWeek * now.wMilliseconds +
             now.wDay * now.wSecond);
    return 1;
}

// Returns 1 only when the renderer runs in the new form; 0 also covers a switch to the form
// already in force.
int GameSystem::createWindow(uint8_t mode, int first)
{
    if (first) {
        window.iconResource = MAKEINTRESOURCEA(101);
        if (!window.create(hInstance, windowClassName, gameTitle, windowWidth, windowHeight,
                           mode)) {
            MessageBoxA(nullptr, "ウィンドウの作成に失敗しました。", "エラー", MB_OK);
            return 0;
        }
        // A full screen that could not be entered leaves the windowed form in force.
        if (mode == 1 && !window.enterFullScreen())
            mode = 0;
    } else {
        if (mode == vars.kind5[SettingScreenForm])
            return 0;
        // A switch that did not happen keeps the form, and the device, as they are.
        if (!(mode == 0 ? window.leaveFullScreen() : window.enterFullScreen()))
            return 0;
        // The resources are backed up while the old device still exists; restoreResources brings
        // them back after init and the new render targets.
        renderer.backupResources();
        renderer.shutdown(0);
    }
    if (!renderer.init(window.window, hInstance, windowWidth, windowHeight, mode))
        return 0;
    for (int target = 0; target < 2; ++target) {
        renderer.createRenderTarget(target, windowWidth, windowHeight, D3DFMT_A8R8G8B8);
        renderer.clearRenderTarget(target);
    }
    transition.createBuffers(windowWidth, windowHeight);
    if (!first)
        renderer.restoreResources(window.window);
    // Stored last, so the setting names the form really reached: a first call with 1 whose full
    // screen fails stores 0.
    vars.kind5[SettingScreenForm] = mode;
    return 1;
}

int GameSystem::shutdown()
{
    endMinigame();
    movie.close();
    vars.freeNameLists();
    fileMacros.clear();
    resumeSave(1);
    saveSlot(SystemSlot);
    transition.freePixelBuffers();
    closeScript();
    sound.shutdown();
    renderer.shutdown(0);
    window.destroy();
    // Must pass the same period, 1, that init gave timeBeginPeriod.
    timeEndPeriod(1);
    CoUninitialize();
    return 1;
}
