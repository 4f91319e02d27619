// The screen transition and the screen effects seen from the game object:
// arming and starting a transition, composing the screen every frame, and
// the flash and shake the script starts.
#include "game/system/game_system.h"

namespace {

// The state a transition request puts screen layer 0 in.
const uint16_t LayerStateTransition = 0x100;

// The message window's skip mode turns the effects off.
int skipModeOn(const GameSystem& game)
{
    return game.messageWindow.skipMode != 0 ? 1 : 0;
}

// The mosaic buffers are the window's size; a target of another size (a
// failed re-creation) is left alone rather than overrun.
bool fitsPixelBuffers(const RenderTarget& target, const ScreenTransition& transition)
{
    return transition.pixelsOld && transition.pixelsWork && target.width == transition.pixelWidth &&
           target.height == transition.pixelHeight;
}

}  // namespace

int GameSystem::requestTransition(uint32_t id, int32_t number)
{
    if (!transition.arm(id, number, vars.kind5[SettingTransitions]))
        return 0;
    screenMode = ScreenNone;
    activeLayer = 0;
    layers[0].state = LayerStateTransition;
    // The old page does not stay in the message window over the new scene.
    clearMessageSurfaces();
    return 0;
}

int GameSystem::startTransition()
{
    if (transition.phase != ScreenTransition::PhaseArmed)
        return 1;
    frameTime = timeGetTime();
    transition.buildEffect(frameTime);
    if (transition.drawMode == ScreenTransition::DrawMosaicOld) {
        RenderTarget& old = renderer.renderTargets[1 - transition.bufferIndex];
        const int captured =
            fitsPixelBuffers(old, transition) && old.readPixels(renderer.graphics.device, &transition.pixelsOld, 0);
        transition.mosaicBlock = captured ? ScreenTransition::mosaicCaptured : ScreenTransition::mosaicStale;
    }
    return 1;
}

int GameSystem::updateTransition(int cancel)
{
    if (!transition.update(frameTime, cancel) && transition.waitFlag && screenMode != ScreenSystemMessage) {
        script.runRequest = 1;
        transition.waitFlag = 0;
    }
    return 1;
}

int GameSystem::drawTransition()
{
    ScreenTransition& t = transition;
    const int fresh = (int)t.bufferIndex;
    const int old = 1 - fresh;
    // The whole screen moves with a running shake; the new screen's pieces of
    // draw mode 4 do not, and neither does the old screen under them.
    const SpriteState& screen = effects.shakeActive ? effects.shakeSprite.current : t.templateSprite.current;
    const SpriteState& first = t.pieces[0].current;
    switch (t.drawMode) {
    case ScreenTransition::DrawNewOverOld:
        drawSpriteRenderTarget(old, screen);
        drawSpriteRenderTarget(fresh, first);
        break;
    case ScreenTransition::DrawOldOverNew:
        drawSpriteRenderTarget(fresh, screen);
        drawSpriteRenderTarget(old, first);
        break;
    case ScreenTransition::DrawNewOverOldPieces:
        drawSpriteRenderTarget(old, t.pieces[1].current);
        drawSpriteRenderTarget(fresh, first);
        break;
    case ScreenTransition::DrawOldOverNewPieces:
        drawSpriteRenderTarget(fresh, t.pieces[1].current);
        drawSpriteRenderTarget(old, first);
        break;
    case ScreenTransition::DrawNewPieces:
        drawSpriteRenderTarget(old, t.templateSprite.current);
        for (int i = 0; i < t.pieceCount; ++i)
            drawSpriteRenderTarget(fresh, t.pieces[i].current);
        break;
    case ScreenTransition::DrawOldPieces:
        drawSpriteRenderTarget(fresh, screen);
        for (int i = 0; i < t.pieceCount; ++i)
            drawSpriteRenderTarget(old, t.pieces[i].current);
        break;
    case ScreenTransition::DrawMosaicNew: {
        drawSpriteRenderTarget(old, screen);
        RenderTarget& target = renderer.renderTargets[fresh];
        // Below block 2 the mosaic gives the scene back unchanged; otherwise
        // the scene is read back only when the block size changes, and the
        // kept picture is written over each frame's scene.
        IDirect3DDevice9* device = renderer.graphics.device;
        if (t.timerValue >= 2 && fitsPixelBuffers(target, t)) {
            if (t.mosaicCurrent(t.timerValue)) {
                if (!target.rewritePixels(device, t.pixelsWork))
                    target.writePixels(device, t.pixelsWork);
            } else if (target.readPixels(device, &t.pixelsOld, 0) && t.mosaic(t.timerValue)) {
                target.writePixels(device, t.pixelsWork);
            }
        }
        drawSpriteRenderTarget(fresh, first);
        break;
    }
    case ScreenTransition::DrawMosaicOld: {
        drawSpriteRenderTarget(fresh, screen);
        RenderTarget& target = renderer.renderTargets[old];
        // Nothing else draws into the old screen: it keeps its picture until
        // the block size changes. Below block 2 the mosaic is the captured
        // picture, which it holds until the first larger block.
        const bool captured = t.timerValue < 2 && t.mosaicBlock == ScreenTransition::mosaicCaptured;
        if (!captured && !t.mosaicCurrent(t.timerValue) && fitsPixelBuffers(target, t) && t.mosaic(t.timerValue))
            target.writePixels(renderer.graphics.device, t.pixelsWork);
        drawSpriteRenderTarget(old, first);
        break;
    }
    default:
        drawSpriteRenderTarget(fresh, screen);
        break;
    }
    return 1;
}

int GameSystem::startFlash(uint16_t kind, uint8_t red, uint8_t green, uint8_t blue, uint32_t firstTime,
                           uint32_t holdTime, uint32_t fadeTime)
{
    if (skipModeOn(*this))
        return 0;
    effects.flashSlot = ScreenEffects::FlashSlot;
    const int slot = (int)effects.flashSlot;
    if (!renderer.createTexture(slot, windowWidth, windowHeight, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED))
        return 0;
    renderer.textures[slot].fill(red, green, blue, 255);
    effects.setupFlash(kind, windowWidth, windowHeight, frameTime, firstTime, holdTime, fadeTime);
    return 1;
}

int GameSystem::startShake(int direction, int strength)
{
    if (skipModeOn(*this))
        return 0;
    effects.setupShake(direction, strength, windowWidth, windowHeight, frameTime);
    return 1;
}

int GameSystem::drawFlash()
{
    if (!effects.flashActive)
        return 0;
    const bool additive = effects.flashKind != 0;
    if (additive) {
        renderer.drawer.setMode(SpriteDrawer::SpriteModeWorld);
        renderer.graphics.setAdditiveBlend();
    }
    drawSpriteTexture((int)effects.flashSlot, effects.flashSprite.current, 0);
    if (additive) {
        renderer.graphics.setAlphaBlend();
        renderer.drawer.setMode(SpriteDrawer::SpriteModeSprite);
    }
    return 1;
}

int GameSystem::updateEffects(uint32_t, int)
{
    const int skip = skipModeOn(*this);
    // In skip mode an ended effect lets the script on only where no screen
    // would be skipped past.
    if (effects.update(frameTime, skip) &&
        (!skip || screenMode == ScreenNone || screenMode == ScreenSelect))
        script.runRequest = 1;
    return 1;
}
