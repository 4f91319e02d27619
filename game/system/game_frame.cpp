#include "engine/platform/message_handler_table.h"
#include "game/system/game_system.h"

int GameSystem::frame()
{
    const int changed = input.poll(windowActive);
    if (!messageWindow.skipMode && !changed && timer.framesElapsed() == 0 && Input::inputEvent() == 0)
        return 0;
    frameTime = timeGetTime();
    input.updateMouse();
    if (gameMode == ModeNovel)
        novelFrame();
    else if (gameMode == ModeMinigame && !minigameFrame())
        endMinigame();
    return 1;
}

int GameSystem::novelFrame()
{
    runScript();
    update();
    // A playing movie's window covers the game.
    if (!movie.playing)
        paint();
    return 1;
}

int GameSystem::update()
{
    // The window's close button asks in the game's own box; a yes ends it.
    if (closeRequested) {
        // Without its pictures the game cannot ask in its own box: the Windows question stands in.
        if (!openSystemMessageBox(1, ScreenLayer::StateClosed, 1) && !messageBox.open)
            askQuitQuestion(window.window);
        endSkipMode();
        closeRequested = 0;
    }
    const int click = frameClick();
    switch (screenMode) {
    case ScreenMessage:
        updateMessageMode(click);
        break;
    case ScreenSelect:
        updateSelect(click);
        break;
    case ScreenWait:
        pollWait(frameTime, click);
        break;
    case ScreenBacklog:
        updateLayer(6, click, frameTime);
        break;
    case ScreenSave:
        updateLayer(7, click, frameTime);
        break;
    case ScreenLoad:
        updateLayer(8, click, frameTime);
        break;
    case ScreenSettings:
        updateLayer(9, click, frameTime);
        break;
    case ScreenChoice:
        updateLayer(3, click, frameTime);
        updateModeMenu(3);
        break;
    case ScreenExtra:
        updateLayer(4, click, frameTime);
        updateModeMenu(4);
        break;
    case ScreenSystemMessage:
        updateSystemMessageBox();
        break;
    case ScreenMovie:
        pollMovie(click);
        break;
    default:
        break;
    }
    updateCalendar(frameTime);
    updateNavi(frameTime);
    updateSystemNotice(frameTime);
    animateScenePlanes(click);
    updateEffects(frameTime, click);
    updateTransition(click);
    updateSound();
    return 1;
}

// The frame's click: the left button pressed this frame, Enter pressed, or Ctrl held.
int GameSystem::frameClick()
{
    int click = Input::buttonState(Input::ButtonLeft) == Input::StatePressed ? 1 : 0;
    clickConsumed = 0;
    // A click a button took reaches no screen handler.
    if (screenMode != ScreenNone) {
        clickConsumed = (uint32_t)dispatchButtonAction();
        if (clickConsumed)
            click = 0;
    }
    // The script's cancelable auto-play: a click ends it and leaves the call.
    if (messageWindow.scriptAutoCancelable) {
        if (click) {
            messageWindow.scriptAuto = messageWindow.scriptAutoCancelable = 0;
            setButtonStateById(MessageWindow::AutoButtonId, 0);
            returnFromScript();
            script.runRequest = 1;
        }
        click = 0;
    }
    // In skip mode every frame clicks; a real click ends skip and still counts.
    if (messageWindow.skipMode) {
        if (click)
            endSkipMode();
        click = 1;
    }
    if (input.keyState(VK_RETURN) == Input::StatePressed)
        click = 1;
    if (input.keyState(VK_CONTROL) != Input::StateUp)
        click = 1;
    return click;
}

int GameSystem::paint()
{
    const int target = (int)transition.bufferIndex;
    renderer.graphics.beginScene(1);
    composeScene(target);
    drawTransition();
    drawCalendar();
    drawMessageWindow();
    renderLayers();
    drawSystemMessage();
    if (!renderer.graphics.endScene(presentFlag)) {
        // A recovered device has fresh screen targets without the mosaic.
        transition.mosaicBlock = ScreenTransition::mosaicStale;
        renderer.checkDevice(window.window, hInstance, windowWidth, windowHeight,
                             vars.kind5[SettingScreenForm]);
    }
    return 1;
}

int GameSystem::composeScene(int target)
{
    if (target < 0 || target >= Renderer::RenderTargetCount)
        return 0;
    switch (composeMode) {
    case 0:
        drawScenePlane(0);
        drawFlash();
        renderer.renderTargets[target].captureBackBuffer(renderer.graphics.device);
        return 1;
    case 1:
        if (!renderer.beginRenderTarget(target, 1))
            return 0;
        drawScenePlane(0);
        drawFlash();
        renderer.endRenderTarget(target);
        return 1;
    default:
        return 0;
    }
}
