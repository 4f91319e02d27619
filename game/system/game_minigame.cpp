// The card minigame inside the game object: its start from the script's
// section, its frame in place of the novel frame, and its end, after which
// the script runs on and reads the result from variable kind 2, index 0.
#include <cstdio>
#include <new>

#include "engine/files/resource_kinds.h"
#include "engine/platform/debug_print.h"
#include "game/minigame/card_minigame.h"
#include "game/system/game_system.h"

namespace {

// Runs a card game in place of the normal frame, with gameMode telling which of the two is active.
// startMinigame creates the table object and switches the mode only once its set-up has succeeded;
// minigameFrame then updates and draws it, and endMinigame frees its pictures, deletes it and sets
// the script going again. The minigame pointer is the shared state: it is null after a failed
// start and after the end, and minigameFrame does nothing then.
constexpr int SectionTextSlot = 4;
constexpr int SectionNameSize = 32;
constexpr int TextureCount = 20;
constexpr int TextSurfaceCount = 5;

// The effect slots drawn at one place of the drawing order.
void drawEffects(GameSystem& game, const CardMinigame& table, uint32_t layer)
{
    // drawTable asks for layers 0 to 3 at four points of its order, so an active effect with
    // another layer number is never drawn.
    for (const EffectSlot& slot : table.effects)
        if (slot.active && slot.layer == layer)
            game.drawSpriteTexture((int)slot.textureSlot, slot.sprite.current, 0);
}

// Later draws cover earlier ones, so the order of the calls is the stacking order. Texture slots
// count from textureBase: 0 and 1 are the backgrounds, 2 and 3 the characters, 4 the shared sheet
// of cards and buttons, 6 the message box, 7 the panel, 8 and 9 the retry panel and its buttons.
void drawTable(GameSystem& game, const CardMinigame& table)
{
    const int base = (int)table.textureBase;
    const int sheet = base + 4;
    for (int i = 0; i < 2; ++i)
        if (table.backgrounds[i].visible)
            game.drawSpriteTexture(base + i, table.backgrounds[i].pose, 0);
    game.renderer.drawer.setMode(SpriteDrawer::SpriteModeWorld);
    drawEffects(game, table, 0);
    // The mask keeps the index at 0 or 1. With front 0 the loop visits 1 and then 0, so the front
    // character is drawn last and overlaps the other.
    const uint32_t front = table.frontCharacter & 1;
    for (uint32_t i : {1 - front, front})
        if (table.characters[i].visible)
            game.drawSpriteTexture(base + 2 + (int)i, table.characters[i].sprite.current, 0);
    // Only the first half of the cards has backs, each drawn just before its own card. If HandSize
    // were 5, cards 0 to 4 would come with a back and 5 to 9 without.
    for (int k = 0; k < 2 * CardMinigame::HandSize; ++k) {
        if (k < CardMinigame::HandSize)
            game.drawSpriteTexture(sheet, table.cardBacks[k], 0);
        game.drawSpriteTexture(sheet, table.cards[k].sprite.current, 0);
    }
    game.drawSpriteTexture(sheet, table.highlight, 0);
    game.drawSpriteTexture(sheet, table.passButton.sprite.current, 0);
    uint32_t& colour = game.renderer.drawer.colour;
    const uint32_t saved = colour;
    const int textSurface = (int)table.textSurfaceBase;
    if (table.message.visible) {
        const SpriteState& box = table.message.sprite.current;
        game.drawSpriteTexture(base + 6, box, 0);
        colour = 0xFF000000;
        game.drawSpriteTextSurface(textSurface + 1, box);
        colour = saved;
        game.drawSpriteTextSurface(textSurface, box);
    }
    drawEffects(game, table, 1);
    if (table.duelMode != -1)
        for (int k = 0; k < 2; ++k) {
            game.drawSpriteTexture(sheet, table.duelBacks[k], 0);
            game.drawSpriteTexture(sheet, table.duelCards[k].current, 0);
        }
    drawEffects(game, table, 2);
    if (table.panel.visible) {
        game.drawSpriteTexture(base + 7, table.panel.sprite.current, 0);
        SpriteState columns = table.panel.sprite.current;
        // The panel's text lies 512 rows further down in its text surface than the panel does in
        // its picture: a panel starting at row 0 takes its text from row 512. The shift is made on
        // a copy, so the panel's own pose stays as it is.
        columns.sourceRect[1] += 512;
        colour = 0xFF000000;
        game.drawSpriteTextSurface(textSurface + 1, columns);
        colour = 0xFFFF0000;
        game.drawSpriteTextSurface(textSurface, columns);
        colour = saved;
    }
    drawEffects(game, table, 3);
    if (table.retryMode != 0) {
        game.drawSpriteTexture(base + 8, table.retryPanel.sprite.current, 0);
        game.drawSpriteTexture(base + 9, table.retryButton.sprite.current, 0);
        game.drawSpriteTexture(base + 9, table.endButton.sprite.current, 0);
    } else {
        game.drawSpriteTexture(sheet, table.restartButton.sprite.current, 0);
    }
    // The mode outlives the frame and has to be put back: loadSpriteImage, for one, centres
    // character pictures only while it is SpriteModeSprite.
    game.renderer.drawer.setMode(SpriteDrawer::SpriteModeSprite);
}

}  // namespace

int GameSystem::startMinigame()
{
    delete minigame;
    minigame = new (std::nothrow) CardMinigame();
    if (minigame == nullptr)
        return 0;
    char section[SectionNameSize];
    // A longer name would be cut into another section's name.
    const int length = std::snprintf(section, sizeof section, "%s", textSlots[SectionTextSlot]);
    // snprintf returns the full length even when it cuts the text, so 31 characters pass and 32
    // are refused. locate has to succeed before setup runs, as it supplies the path, offset and
    // size passed there.
    int started = length < SectionNameSize && files.locate("_mg_sys", ResourceScript, 1);
    if (started) {
        minigame->textureBase = CardMinigame::FirstTexture;
        started = minigame->setup(section, files.path, files.offset, files.size, this);
    }
    if (!started) {
        debugPrintf("minigame: cannot start section %s\n", textSlots[SectionTextSlot]);
        delete minigame;
        minigame = nullptr;
        return 0;
    }
    gameMode = ModeMinigame;
    return 1;
}

int GameSystem::minigameFrame()
{
    if (minigame == nullptr || !minigame->update())
        return 0;
    const int target = (int)transition.bufferIndex;
    renderer.graphics.beginScene(1);
    uint32_t mode = composeMode;
    // When the render target cannot be started, the table is drawn straight to the screen instead.
    // Only the local mode changes; composeMode stays 1, which is how case 2 below knows that the
    // transition is still due.
    if (mode == 1 && !renderer.beginRenderTarget(target, 1))
        mode = 2;
    drawTable(*this, *minigame);
    switch (mode) {
    case 0:
        // In mode 0 the table is already on the back buffer, so it is captured into the target
        // first, and the transition is drawn after that.
        renderer.renderTargets[target].captureBackBuffer(renderer.graphics.device);
        drawTransition();
        break;
    case 1:
        renderer.endRenderTarget(target);
        drawTransition();
        break;
    case 2:
        if (composeMode == 1)
            drawTransition();
        break;
    default:
        break;
    }
    if (!renderer.graphics.endScene(presentFlag)) {
        // A recovered device has fresh screen targets without the mosaic.
        transition.mosaicBlock = ScreenTransition::mosaicStale;
        renderer.checkDevice(window.window, hInstance, windowWidth, windowHeight, vars.kind5[SettingScreenForm]);
    }
    return 1;
}

int GameSystem::endMinigame()
{
    for (int i = 0; i < TextureCount; ++i)
        renderer.textures[CardMinigame::FirstTexture + i].release();
    for (int i = 0; i < TextSurfaceCount; ++i)
        renderer.textSurfaces[CardMinigame::FirstTextSurface + i].release();
    delete minigame;
    minigame = nullptr;
    gameMode = ModeNovel;
    script.runRequest = 1;
    return 1;
}
