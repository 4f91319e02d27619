// The layer hub: opening and closing the screen layers, the state word of
// the active layer run once per frame, and drawing layers 2 to 10.
#include "game/system/game_system.h"

namespace {

// Layer state words the hub acts on.
enum LayerState : uint16_t {
    StateEnter = 0,
    StateTyping = 2,
    StateRebuild = 16,
    StateQuickSave = 33,
    StateSlotSave = 32,
    StateSlotLoad = 48,
    StateQuickLoad = 49,
    StateResumeLoad = 50,
    StateDelete = 64,
    StateOpenWait = 80,
    StateOpenWaitAll = 81,
    StateIdle = 256,
    StateSettingsIdle = 258,
    StateSlotsIdle = 259,
    StatePageComplete = 272,
    StateBacklogList = 288,
    StateBacklogReplay = 290,
    StateChoiceScreen = 384,
    StateGallery = 304,
    StateCloseStart = 4096,
    StateCloseWait = 4112,
    StateCloseWaitAll = 4113,
    StateClose = 0xF000,
    StateQuit = 0xFF01,
    StateTitle = 0xFF03,
};

constexpr uint32_t QuickSlot = 999;
constexpr uint32_t ResumeSlot = 998;

bool validLayer(int index)
{
    return index >= 0 && index < GameSystem::LayerCount;
}

bool takenByMenuBar(const ScreenLayer& layer, int32_t button)
{
    return layer.menuBarPresent && button >= 0 && (uint32_t)button >= layer.menuButtonFirst &&
           (uint32_t)button < layer.menuButtonLast;
}

// 1 while the main sprite, or with extras any enabled extra sprite, still
// moves; every sprite waited for is advanced in every frame.
int layerAnimating(ScreenLayer& layer, uint32_t now, bool withExtras)
{
    int busy = layer.mainSprite.animate(now, 0) != Sprite::AnimateIdle;
    if (withExtras) {
        for (int i = 0; i < ScreenLayer::ExtraSpriteCount; ++i) {
            if (layer.extraVisible[i] && layer.extraSprites[i].animate(now, 0) != Sprite::AnimateIdle)
                busy = 1;
        }
    }
    return busy;
}

int drawExtraSprites(GameSystem& game, const ScreenLayer& layer, int first, int last)
{
    for (int i = first; i < last; ++i) {
        if (layer.extraVisible[i])
            game.drawSpriteTexture((int)(layer.extraTextureBase + (uint32_t)i), layer.extraSprites[i].current, 0);
    }
    return 1;
}

}  // namespace

int GameSystem::openLayer(int index, uint16_t firstState)
{
    if (!validLayer(index))
        return 0;
    ScreenLayer& layer = layers[index];
    layer.savedScreenMode = screenMode;
    layer.savedActiveLayer = activeLayer;
    layer.state = firstState;
    screenMode = layer.kind;
    activeLayer = (uint16_t)index;
    return 1;
}

int GameSystem::closeLayer(int index)
{
    if (!validLayer(index) || !layers[index].isOpen())
        return 0;
    ScreenLayer& layer = layers[index];
    releaseLayerResources(&layer);
    buttonCount = layer.savedButtonCount;
    screenMode = layer.savedScreenMode;
    activeLayer = layer.savedActiveLayer;
    layer.state = ScreenLayer::StateClosed;
    layer.menuBarPresent = 0;
    modalButtonFirst = -1;
    setMessageWindowVisible(layer.messageWindowOnClose, 0);
    // Back on the choices the window stands shown; back on the choice
    // screen it is hidden, both at once.
    MessageWindow& mw = messageWindow;
    if (screenMode == ScreenSelect) {
        mw.windowShown = 1;
        mw.windowVisible = 0;
        setMessageWindowVisible(1, 1);
    } else if (screenMode == ScreenChoice) {
        mw.windowShown = 0;
        mw.windowVisible = 1;
        setMessageWindowVisible(0, 1);
    }
    return 1;
}

int GameSystem::closeScreenLayers()
{
    // Layer 2 holds the choice buttons over the message window: it is only
    // marked closed, the choices take their buttons down themselves.
    for (int i = 3; i < LayerCount; ++i)
        closeLayer(i);
    for (int i = 2; i < LayerCount; ++i)
        layers[i].state = ScreenLayer::StateClosed;
    return 1;
}

int GameSystem::updateLayer(int index, int click, uint32_t now)
{
    if (!validLayer(index))
        return 1;
    ScreenLayer& layer = layers[index];
    const bool rightClick = Input::buttonState(Input::ButtonRight) == Input::StatePressed;
    switch (layer.state) {
    case StateEnter:
        layer.state = layer.readyState;
        break;
    case StateTyping:
        typeMessagePage(layer, click, now);
        break;
    case StatePageComplete:
        waitMessagePage(click, now);
        break;
    case StateRebuild:
        // Each screen with pages builds the page of its kind.
        layer.state = StateIdle;
        if (layer.kind == ScreenSave || layer.kind == ScreenLoad) {
            if (layer.kind == ScreenSave)
                buildSavePage(layer.page);
            else
                buildLoadPage(layer.page);
            layer.state = StateSlotsIdle;
        }
        if (layer.kind == ScreenBacklog) {
            drawBacklogPage();
            layer.state = layer.readyState;
        }
        // A page that cannot be built leaves the last one up, still idle.
        if (layer.kind == ScreenSettings) {
            buildSettingsPage(layer.page);
            layer.state = StateSettingsIdle;
        }
        break;
    // Only the screen that selected a slot saves or loads it; in any other
    // layer these states do nothing.
    case StateSlotSave:
        if (layer.kind == ScreenSave) {
            saveSlotAsked(saveLayout.selectedSlot);
            layer.state = StateRebuild;
        }
        break;
    case StateSlotLoad:
        // As the quick load: a slot that cannot be read gives the screen back.
        if (layer.kind == ScreenLoad && !loadSlotAsked(loadLayout.selectedSlot, layer.savedButtonCount))
            layer.state = layer.readyState;
        break;
    case StateQuickSave:
        saveSlotAsked(QuickSlot);
        layer.state = layer.returnState;
        break;
    case StateQuickLoad:
    case StateResumeLoad:
        // A load that succeeds closes every layer. One that fails gives the
        // screen back, so a slot that cannot be read does not hold it for ever.
        if (!loadSlotAsked(layer.state == StateQuickLoad ? QuickSlot : ResumeSlot, messageWindow.buttonCount))
            layer.state = layer.readyState;
        break;
    case StateDelete:
        // The save and load screens delete their selected slot.
        if (layer.kind == ScreenSave)
            deleteSlot(saveLayout.selectedSlot);
        else if (layer.kind == ScreenLoad)
            deleteSlot(loadLayout.selectedSlot);
        layer.state = StateRebuild;
        break;
    case StateOpenWait:
    case StateOpenWaitAll:
        if (!layerAnimating(layer, now, layer.state == StateOpenWaitAll))
            layer.state = layer.readyState;
        break;
    case StateCloseWait:
    case StateCloseWaitAll:
        if (!layerAnimating(layer, now, layer.state == StateCloseWaitAll))
            layer.state = layer.cancelState;
        break;
    case StateBacklogList:
        updateBacklogList(layer);
        break;
    case StateBacklogReplay:
        updateBacklogReplay(layer);
        break;
    case StateSettingsIdle:
        if (rightClick)
            layer.state = layer.cancelState;
        break;
    case StateSlotsIdle:
        if (input.isWheel(1)) {
            layer.page = layer.page + 1 >= layer.pageCount ? 0 : layer.page + 1;
            layer.state = StateRebuild;
        } else if (input.isWheel(0)) {
            layer.page = layer.page - 1 < 0 ? (layer.pageCount > 0 ? layer.pageCount - 1 : 0) : layer.page - 1;
            layer.state = StateRebuild;
        } else if (rightClick) {
            layer.state = layer.cancelState;
        }
        break;
    case StateGallery:
        updateGallery(click, now);
        break;
    case StateChoiceScreen:
        // A bar button that keeps the screen mode (skip, auto) leaves the map
        // up: closed, it would leave the script waiting on a choice never made.
        if (clickConsumed && !takenByMenuBar(layer, clickedButton))
            layer.state = StateClose;
        break;
    case CharaViewState::LayerState:
        updateCharaViewLayer(click);
        break;
    case StateCloseStart:
        // Each screen starts the close animation of its kind.
        layer.state = StateCloseWait;
        if (layer.kind == ScreenSave || layer.kind == ScreenLoad) {
            if (layer.kind == ScreenSave)
                closeSaveAnimation();
            else
                closeLoadAnimation();
            layer.state = StateCloseWaitAll;
        }
        if (layer.kind == ScreenBacklog)
            closeBacklog();
        if (layer.kind == ScreenSettings)
            closeSettingsAnimation();
        break;
    case StateClose:
        closeLayer(index);
        if (layer.runOnClose)
            script.runRequest = 1;
        break;
    case StateQuit:
        running = 0;
        break;
    case StateTitle:
        restartGame();
        break;
    default:
        break;
    }
    return 1;
}

int GameSystem::renderLayers()
{
    if (transition.running)
        return 1;
    for (int i = 2; i < LayerCount; ++i) {
        const ScreenLayer& layer = layers[i];
        if (!layer.isOpen() || !layer.visible)
            continue;
        const SpriteState& pose = layer.mainSprite.current;
        drawSpriteTexture((int)layer.textureBase, pose, 0);
        if (layer.drawCallback)
            layer.drawCallback(this);
        if (layer.drawButtons)
            drawButtons(layer.buttonFirst, layer.buttonLast);
        drawExtraSprites(*this, layer, 0, ScreenLayer::ExtraSpriteCount / 2);
        if (layer.drawButtons && layer.buttonFirst2 != 0 && layer.buttonLast2 != 0)
            drawButtons(layer.buttonFirst2, layer.buttonLast2);
        // Text goes with the main picture's pose, so it moves and fades with it.
        for (int t = 0; t < ScreenLayer::TextSurfaceCount; ++t) {
            if (layer.textVisible[t])
                drawSpriteTextSurface((int)(layer.textBase + (uint32_t)t), pose);
        }
        drawExtraSprites(*this, layer, ScreenLayer::ExtraSpriteCount / 2, ScreenLayer::ExtraSpriteCount);
        if (layer.menuBarPresent && layer.menuShown) {
            drawSpriteTexture((int)layer.menuTextureSlot, layer.menuSprite.current, 0);
            drawButtons(layer.menuButtonFirst, layer.menuButtonLast);
        }
    }
    return 1;
}
