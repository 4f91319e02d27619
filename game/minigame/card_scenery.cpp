// Everything around the cards: the drifting backgrounds and their
// cross-fades, the opponent's two picture sprites, the message box with her
// line, the hero's catchphrase panel, the effects and result banners, and the
// retry panel.
#include <cstring>

#include "game/minigame/card_minigame.h"
#include "game/minigame/minigame_sprites.h"
#include "game/system/game_system.h"
#include "game/text/message_text.h"

namespace {

constexpr uint32_t BackgroundKind = 1;
constexpr uint32_t CharacterKind = 2;
// Has to stay equal to FirstTextSurface, the surface that setup creates.
constexpr int MessageSurface = 55;
constexpr int OutlineMode = 102;  // outline of the whole 1024 x 1024 surface
constexpr int MessageFont = 24;
constexpr int CatchphraseFont = 30;
// 38 cells of 12 pixels, which matches the cells up to the last CellBack in layoutMessage.
constexpr int MessageTextWidth = 38 * 12;

// Each background drifts between these bounds, reflecting at both ends.
constexpr float DriftNear = -1.0f;
constexpr float DriftFarX = -223.0f;
constexpr float DriftFarY = -423.0f;

// Moves a value by its drift; past an end it is put back on the bound and the drift changes sign.
// At -223 with drift -1 it reaches -224, returns to -223 and moves on to -222 in the next frame.
// The far end must lie below the near one.
float driftAxis(float value, float* drift, float farEnd)
{
    value += *drift;
    if (value > DriftNear) {
        value = DriftNear;
        *drift = -*drift;
    }
    if (value < farEnd) {
        value = farEnd;
        *drift = -*drift;
    }
    return value;
}

// Reads the size of the loaded texture, so the picture has to be in its slot first.
void fullSource(Sprite& sprite, const Texture& texture)
{
    sprite.setSourceRect(0, 0, (int32_t)texture.width, (int32_t)texture.height);
}

// An effect slot taken for a picture at a drawing layer, its sprite cleared.
Sprite& takeEffect(EffectSlot& slot, uint32_t textureSlot, uint32_t layer)
{
    slot.active = 1;
    slot.textureSlot = textureSlot;
    slot.layer = layer;
    slot.sprite.reset(1);
    return slot.sprite;
}

// A fade in (or out) while growing to (or from) the given scale.
void keyFadeScale(Sprite& sprite, float alpha, float scale, uint32_t duration)
{
    SpriteState& key = beginKeyframe(sprite);
    keyAlpha(key, alpha);
    keyScale(key, scale);
    commitKeyframe(sprite, duration);
}

// The result banner of "MG_DrawText" row y: it spins in while it shrinks to
// its size, turns upright as it moves down to y = 200, and stays.
void showBanner(EffectSlot& slot, uint32_t textureSlot, int32_t row, uint32_t now)
{
    // The steps add up to 800 + 500 + 500 + 500 + 3000 = 5300. The slot counts as busy for that
    // long, and the result states wait for it before they go on.
    Sprite& sprite = takeEffect(slot, textureSlot, 2);
    sprite.setSourceRect(384, row, 500, 200);
    sprite.setScale(2.0f, 2.0f, 1.0f);
    // From 1800 to -20 degrees is a turn of 1820, a little over five rounds.
    sprite.setRotation(0.0f, 0.0f, 1800.0f);
    sprite.setAlphaWithMode(0.0f, 0);
    waitKeyframe(sprite, 800);
    SpriteState& grow = beginKeyframe(sprite);
    keyAlpha(grow, 1.0f);
    keyScale(grow, 1.0f);
    keyAngleZ(grow, -20.0f);
    commitKeyframe(sprite, 500);
    waitKeyframe(sprite, 500);
    SpriteState& settle = beginKeyframe(sprite);
    keyY(settle, 200.0f);
    keyAngleZ(settle, 0.0f);
    commitKeyframe(sprite, 500);
    waitKeyframe(sprite, 3000);
    sprite.setTime(now);
}

}  // namespace

// Uses the two layers in turn. A picture loaded into layer 1 is faded in, and one loaded into
// layer 0 appears as layer 1 is faded out. If loading fails, the index and the running fade stay
// as they were, so the next call tries the same layer.
int CardMinigame::loadBackground(const char* name, int atOnce)
{
    const uint32_t i = backgroundIndex;
    const int slot = (int)(textureBase + i);
    if (!game->loadImageSlot(name, slot, BackgroundKind))
        return 0;
    BackgroundLayer& layer = backgrounds[i];
    layer.visible = 1;
    layer.pose.init(1);
    layer.pose.sourceRect[2] = (int32_t)game->renderer.textures[slot].width;
    layer.pose.sourceRect[3] = (int32_t)game->renderer.textures[slot].height;
    if (i == 0) {
        backgroundFade = 1;
        // Even at once means a fade, but of layer 0 itself, from nothing up to full; state 1 waits
        // for it to finish. For layer 1 the flag has no effect.
        if (atOnce) {
            backgroundFade = 3;
            backgrounds[0].pose.alpha = 0.0f;
        }
    } else {
        backgroundFade = 2;
        backgrounds[1].pose.alpha = 0.0f;
    }
    backgroundIndex = 1 - i;
    return 1;
}

// Drift and fades advance by a fixed amount each frame and not by time: at 0.1 a frame, a full
// fade takes about ten frames, whatever the frame rate.
int CardMinigame::stepBackground()
{
    SpriteState& first = backgrounds[0].pose;
    SpriteState& second = backgrounds[1].pose;
    first.x = driftAxis(first.x, &driftX, DriftFarX);
    // The drift is added a second time here, so the picture moves twice as fast down its height as
    // across its width.
    first.y = driftAxis(first.y, &driftY, DriftFarY) + driftY;
    // The second layer has no drift of its own. Both pictures stay aligned, and a cross-fade shows
    // no jump.
    second.x = first.x;
    second.y = first.y;
    switch (backgroundFade) {
    case 1:
        second.alpha -= 0.1f;
        if (second.alpha < 0.0f) {
            second.alpha = 0.0f;
            backgroundFade = 0;
        }
        break;
    case 2:
    case 3: {
        SpriteState& layer = backgroundFade == 2 ? second : first;
        layer.alpha += 0.1f;
        // The sum of the steps need not hit 1 exactly, so it is set to 1 once it has passed it.
        if (layer.alpha > 1.0f) {
            layer.alpha = 1.0f;
            backgroundFade = 0;
        }
        break;
    }
    case 99:
        // The layers may start from different alphas. One that is already at 0 goes on below it
        // until the other arrives, and then both are set back to 0.
        first.alpha -= 0.1f;
        second.alpha -= 0.1f;
        if (first.alpha <= 0.0f && second.alpha <= 0.0f) {
            first.alpha = second.alpha = 0.0f;
            backgroundFade = 0;
        }
        break;
    default:
        break;
    }
    return 1;
}

// Works like the backgrounds with two sprites in turn, but the fades are keyframes and follow the
// clock. A failed load leaves both sprites and the index untouched.
int CardMinigame::loadCharacter(const char* name, int atOnce)
{
    const uint32_t i = characterIndex;
    const int slot = (int)(textureBase + 2 + i);
    if (!game->loadImageSlot(name, slot, CharacterKind))
        return 0;
    characters[i].visible = 1;
    fullSource(characters[i].sprite, game->renderer.textures[slot]);
    characters[i].sprite.reset(0);
    // The cross-fade starts at the frame time that animates it: begun at a
    // later clock reading it would be over before its first frame.
    const uint32_t now = game->frameTime;
    Sprite& incoming = characters[i].sprite;
    Sprite& outgoing = characters[1 - i].sprite;
    // Hides both sprites and sets no keyframes: the opening character remains invisible until
    // state 1 slides it in.
    if (i == 0 && atOnce) {
        characterFading = 3;
        incoming.setAlphaWithMode(0.0f, 0);
        outgoing.setAlphaWithMode(0.0f, 0);
    } else {
        characterFading = i == 0 ? 1 : 2;
        incoming.setAlphaWithMode(0.0f, 0);
        fadeSprite(incoming, 1.0f, 500, now);
        // Reset to full alpha before it fades, so the old picture leaves from the same starting
        // point even when an earlier cross-fade was still running.
        outgoing.reset(0);
        outgoing.setAlphaWithMode(1.0f, 0);
        fadeSprite(outgoing, 0.0f, 500, now);
    }
    frontCharacter = i;
    characterIndex = 1 - i;
    return 1;
}

int CardMinigame::layoutMessage(const char* lineText)
{
    // An empty line still replaces the one before: the box must not repeat
    // the previous card's line.
    if (lineText == nullptr)
        return 0;
    message.page.clear();
    // Cells 0 and 1 are the front margin, 2 to 35 the body, 36 and 37 the back margin, and the
    // remaining ones up to 99 lie beyond the line.
    for (int cell = 0; cell < MinigameMessage::CellCount; ++cell)
        message.cellTypes[cell] = cell < 2 ? CellFront : cell < 36 ? CellBody : cell < 38 ? CellBack : CellBeyond;
    message.lineCount = (uint32_t)layoutMessageText(message.cellTypes, lineText, message.page.lines);

    const Texture& box = game->renderer.textures[textureBase + 6];
    const Texture& panelPicture = game->renderer.textures[textureBase + 7];
    // Centres the text block in the box: a box 800 wide gives (800 - 456) / 2 = 172. A box
    // narrower than the text starts at 0 instead of a negative column.
    int x = ((int)box.width - MessageTextWidth) / 2;
    if (x < 0)
        x = 0;
    // 90 is the height of three lines at the spacing of 30 used below.
    const int y = ((int)box.height - 90) / 2;
    TextSurface& surface = game->renderer.textSurfaces[MessageSurface];
    surface.fillAlpha(0);
    surface.openFont(game->window.window, MessageFont);
    game->drawTextLines(MessageSurface, x, y, 30, (int)message.lineCount, message.page.lines);
    surface.openFont(game->window.window, CatchphraseFont);
    // The catchphrase shares the surface with the message, so it is drawn anew with each line. Its
    // second column stands 48 to the left of the first, as vertical text reads from right to left.
    const int columnX = (int)((panelPicture.width + 18) / 2);
    surface.drawVerticalText(columnX, 587, panel.lines[0]);
    surface.drawVerticalText(columnX - 48, 587, panel.lines[1]);
    surface.closeFont();
    // Comes last, when both the message and the catchphrase are on the surface.
    game->copyTextSurface(MessageSurface, OutlineMode);
    return 1;
}

// Mode 1 lays out the line and lets the box grow from nothing as it moves to y = 200; mode 2 plays
// the way back and does not use the line, so callers may pass null. Other modes change nothing.
int CardMinigame::animateMessageBox(int mode, uint32_t now, const char* lineText)
{
    Sprite& sprite = message.sprite;
    if (mode == 1) {
        layoutMessage(lineText);
        message.visible = 1;
        sprite.reset(1);
        fullSource(sprite, game->renderer.textures[textureBase + 6]);
        sprite.setAlphaWithMode(0.0f, 0);
        sprite.setPosition(0.0f, 0.0f, 0.0f);
        sprite.setScale(0.0f, 0.0f, 1.0f);
        SpriteState& key = beginKeyframe(sprite);
        keyAlpha(key, 1.0f);
        keyY(key, 200.0f);
        keyScale(key, 1.0f);
        commitKeyframe(sprite, 500);
        sprite.setTime(now);
    } else if (mode == 2) {
        message.visible = 1;
        restartSprite(sprite);
        SpriteState& key = beginKeyframe(sprite);
        keyAlpha(key, 0.0f);
        keyY(key, 0.0f);
        keyScale(key, 0.0f);
        commitKeyframe(sprite, 500);
        sprite.setTime(now);
    }
    return 1;
}

// Starts an effect and stores its mode, which stays set until stepOverlays finds the slots idle;
// the states use that to wait. Mode 1 leads into the showdown and 2 clears it away, 3 to 5 are the
// banners for results 0 to 2, 6 belongs to result 3, and 99 fades everything out. An unknown mode
// clears the stored one and returns 0.
int CardMinigame::runEffect(int mode, uint32_t now)
{
    const uint32_t effectPicture = textureBase + 10;
    const uint32_t flashPicture = textureBase + 11;
    switch (mode) {
    case 0:
        for (EffectSlot& slot : effects)
            slot.active = 0;
        break;
    case 1: {
        game->loadImageSlot("MG_Effect_01", (int)effectPicture, CharacterKind);
        if (game->renderer.createTexture((int)flashPicture, 1024, 1024, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED))
            game->renderer.textures[flashPicture].fill(255, 255, 255, 255);
        for (int k = 0; k < 2; ++k) {
            Sprite& sprite = takeEffect(effects[k], effectPicture, 0);
            fullSource(sprite, game->renderer.textures[effectPicture]);
            sprite.setScale(1.5f, 1.5f, 1.0f);
            sprite.setRotation(0.0f, 0.0f, 1.0f);
            sprite.setRotationModes(0, 0, k == 0 ? AnimSpinForward : AnimSpinBackward);
            sprite.setAlphaWithMode(0.0f, 0);
            keyFadeScale(sprite, 1.0f, 1.0f, 300);
            sprite.setTime(now);
        }
        // A white sheet that flashes twice. With 500 before the pulses, 600 for them and 3000
        // after, it keeps the effect busy for 4100, and so decides how long state 12 holds back
        // the showdown.
        Sprite& flash = takeEffect(effects[2], flashPicture, 3);
        flash.setSourceRect(0, 0, 1024, 1024);
        flash.setAlphaWithMode(0.0f, 0);
        waitKeyframe(flash, 500);
        const float pulses[4] = {1.0f, 0.0f, 1.0f, 0.0f};
        const uint32_t pulseTimes[4] = {100, 200, 100, 200};
        for (int p = 0; p < 4; ++p) {
            keyAlpha(beginKeyframe(flash), pulses[p]);
            commitKeyframe(flash, pulseTimes[p]);
        }
        waitKeyframe(flash, 3000);
        flash.setTime(now);

        panel.visible = 1;
        Sprite& panelSprite = panel.sprite;
        panelSprite.reset(1);
        fullSource(panelSprite, game->renderer.textures[textureBase + 7]);
        panelSprite.setPosition(-162.0f, 0.0f, 0.0f);
        panelSprite.setScale(2.0f, 2.0f, 1.0f);
        panelSprite.setAlphaWithMode(0.0f, 0);
        keyFadeScale(panelSprite, 1.0f, 1.0f, 500);
        panelSprite.setTime(now);
        queueSound("MG_SE_018", now, 500);
        break;
    }
    case 2: {
        // Continues with the two sprites that mode 1 set up in these slots, so mode 1 has to come
        // first.
        for (int k = 0; k < 2; ++k) {
            Sprite& sprite = effects[k].sprite;
            restartSprite(sprite);
            sprite.setScale(1.0f, 1.0f, 1.0f);
            sprite.setRotation(0.0f, 0.0f, 1.0f);
            sprite.setRotationModes(0, 0, k == 0 ? AnimSpinForward : AnimSpinBackward);
            keyFadeScale(sprite, 0.0f, 2.0f, 300);
            sprite.setTime(now);
        }
        panel.visible = 1;
        Sprite& panelSprite = panel.sprite;
        restartSprite(panelSprite);
        panelSprite.setPosition(-162.0f, 0.0f, 0.0f);
        panelSprite.setScale(1.0f, 1.0f, 1.0f);
        keyFadeScale(panelSprite, 0.0f, 2.0f, 500);
        panelSprite.setTime(now);
        break;
    }
    case 3:
    case 4:
    case 5:
        // Result rows are 200 high: mode 3 takes row 0, mode 4 row 200 and mode 5 row 400. Row 600
        // is used by mode 6.
        showBanner(effects[1], textureBase + 9, 200 * (mode - 3), now);
        break;
    case 6: {
        game->loadImageSlot("MG_Effect_02", (int)effectPicture, CharacterKind);
        Sprite& sprite = takeEffect(effects[0], effectPicture, 2);
        fullSource(sprite, game->renderer.textures[effectPicture]);
        sprite.setScale(0.5f, 0.5f, 1.0f);
        sprite.setAlphaWithMode(0.0f, 0);
        waitKeyframe(sprite, 500);
        keyFadeScale(sprite, 1.0f, 1.0f, 500);
        sprite.setTime(now);
        showBanner(effects[1], textureBase + 9, 600, now);
        break;
    }
    case 99:
        // Running keyframes are dropped first, so an unfinished effect cannot delay the fade or
        // bring its sprite back.
        for (EffectSlot& slot : effects) {
            slot.sprite.clearKeyframes();
            fadeSprite(slot.sprite, 0.0f, 500, now);
        }
        break;
    default:
        effectMode = 0;
        return 0;
    }
    effectMode = (uint32_t)mode;
    return 1;
}

// Mode 1 opens the panel and mode 2 closes it. An open panel rests at full alpha, so its mode
// stays 1 and keeps the restart button out of use; after closing, stepOverlays sets it to 0.
int CardMinigame::animateRetryPanel(int mode, uint32_t now)
{
    Sprite* const buttonSprites[2] = {&retryButton.sprite, &endButton.sprite};
    if (mode == 1) {
        Sprite& panelSprite = retryPanel.sprite;
        panelSprite.reset(0);
        panelSprite.setAlphaWithMode(0.0f, 0);
        panelSprite.setScale(2.0f, 2.0f, 1.0f);
        keyFadeScale(panelSprite, 1.0f, 1.0f, 500);
        panelSprite.setTime(now);
        for (int k = 0; k < 2; ++k) {
            Sprite& sprite = *buttonSprites[k];
            sprite.reset(0);
            sprite.setAlphaWithMode(0.0f, 0);
            // The same places that setupButtons gave the two buttons.
            sprite.setPosition(k == 0 ? -162.0f : 162.0f, 100.0f, 0.0f);
            sprite.setScale(0.0f, 0.0f, 1.0f);
            keyFadeScale(sprite, 1.0f, 1.0f, 500);
            sprite.setTime(now);
        }
    } else if (mode == 2) {
        retryPanel.sprite.clearKeyframes();
        keyFadeScale(retryPanel.sprite, 0.0f, 2.0f, 500);
        retryPanel.sprite.setTime(now);
        for (Sprite* sprite : buttonSprites) {
            sprite->clearKeyframes();
            keyFadeScale(*sprite, 0.0f, 0.0f, 500);
            sprite->setTime(now);
        }
    }
    retryMode = (uint32_t)mode;
    return 1;
}

int CardMinigame::stepCharacters(uint32_t now)
{
    int idle = 0;
    for (CharacterPicture& character : characters)
        idle += character.sprite.animate(now, 0) == Sprite::AnimateIdle;
    if (idle == 2)
        characterFading = 0;
    // Idle alone is not enough: an open box waiting for the player is idle too, but at full alpha.
    if (message.sprite.animate(now, 0) == Sprite::AnimateIdle && message.sprite.current.alpha == 0.0f)
        message.visible = 0;
    return 1;
}

int CardMinigame::stepOverlays(uint32_t now)
{
    int idle = 0;
    // A slot that is not active counts as idle and is not animated. An active one stays active
    // when its keyframes run out, so the count asks the sprite itself.
    for (EffectSlot& slot : effects)
        idle += !slot.active || slot.sprite.animate(now, 0) == Sprite::AnimateIdle;
    if (idle == EffectCount)
        effectMode = 0;
    if (panel.sprite.animate(now, 0) == Sprite::AnimateIdle && panel.sprite.current.alpha == 0.0f)
        panel.visible = 0;
    int retryIdle = retryPanel.sprite.animate(now, 0) == Sprite::AnimateIdle;
    // Joined with a bitwise and so that all three sprites are animated in each frame; a logical
    // one would leave the buttons still while the panel moves.
    retryIdle &= retryButton.sprite.animate(now, 0) == Sprite::AnimateIdle;
    retryIdle &= endButton.sprite.animate(now, 0) == Sprite::AnimateIdle;
    if (retryIdle && retryPanel.sprite.current.alpha == 0.0f)
        retryMode = 0;
    return 1;
}
