// The cards' animations: the deal, turning the player's cards face up,
// scattering and gathering them around a turn, the two large cards of the
// duel, and the effect sounds that follow them after a delay.
#include <cmath>
#include <cstring>

#include "game/minigame/card_minigame.h"
#include "game/minigame/minigame_sprites.h"
#include "game/system/game_system.h"
#include "game/text/message_text.h"

namespace {

// Turns the steps of a card turn into keyframes on sprites, which stepCards then plays.
// animateCards and animateDuel lay the keyframes from the given time, note the mode that is
// running and queue sounds, which playDueSounds starts when their time comes. stepCards must be
// called with later times: it moves the sprites, makes the backs and the highlight follow them,
// and resets the modes once the sprites are idle. Card indices run through the player's hand
// first, then the opponent's.
constexpr float PlayerRowY = 344.0f;
constexpr float Degrees = 3.14159265358979f / 180.0f;

// The remainder gives both rows the same columns, 109 apart: k = 2 lies at -234 + 218 = -16.
float homeX(int k)
{
    return -234.0f + 109.0f * (float)(k % CardMinigame::HandSize);
}

float homeY(int k)
{
    return k < CardMinigame::HandSize ? PlayerRowY : -PlayerRowY;
}

// The pass button's fade in or out over 500 ms.
void fadePassButton(Button& passButton, float from, float to, uint32_t now)
{
    restartSprite(passButton.sprite);
    // Sets the starting alpha outright, so the fade does not begin from whatever an earlier one
    // left.
    passButton.sprite.setAlphaWithMode(from, 0);
    fadeSprite(passButton.sprite, to, 500, now);
}

// Source rectangles of the large cards on the card sheet.
void largeCardRect(uint16_t value, int32_t* rect)
{
    // A value without a case below keeps x = 0, the leftmost card of the row.
    int32_t x = 0;
    switch (value) {
    case 2:
        x = 192;
        break;
    case 3:
        x = 384;
        break;
    case CardNg:
        x = 576;
        break;
    case CardOk:
        x = 768;
        break;
    default:
        break;
    }
    rect[0] = x;
    rect[1] = 384;
    // Width and height, not right and bottom edges.
    rect[2] = 162;
    rect[3] = 230;
}

}  // namespace

// Modes 1 to 4 deal, turn, scatter and gather the cards. Any other mode lays no keyframes but is
// still stored and returns 1.
int CardMinigame::animateCards(int mode, uint32_t now)
{
    switch (mode) {
    case 1: {
        uint32_t delay = 0;
        for (int k = 0; k < 2 * HandSize; ++k) {
            if (k == HandSize)
                delay = 200;
            Sprite& sprite = cards[k].sprite;
            restartSprite(sprite);
            // A copy, because the next lines change the current pose and the keyframe has to lead
            // back to this one.
            const SpriteState pose = sprite.current;
            sprite.setPosition(pose.x, pose.y - 100.0f, pose.z);
            sprite.setAlphaWithMode(0.0f, 0);
            if (delay > 0)
                waitKeyframe(sprite, delay);
            SpriteState& key = beginKeyframe(sprite);
            keyY(key, pose.y);
            keyAlpha(key, 1.0f);
            commitKeyframe(sprite, 300);
            sprite.setTime(now);
            // The same delay as the card's wait, so the sound falls on the start of its movement.
            queueSound("MG_SE_001", now, delay);
            delay += 400;
        }
        break;
    }
    case 2: {
        uint32_t delay = 0;
        for (int k = 0; k < HandSize; ++k) {
            Sprite& sprite = cards[k].sprite;
            restartSprite(sprite);
            if (delay > 0)
                waitKeyframe(sprite, delay);
            SpriteState& key = beginKeyframe(sprite);
            // Relative to the present angle, so playing this mode twice turns a card full circle.
            // Each turn lasts 1000 ms and the next starts after 400, so they overlap.
            keyAngleY(key, sprite.current.angleY - 180.0f);
            commitKeyframe(sprite, 1000);
            sprite.setTime(now);
            queueSound("MG_SE_002", now, delay);
            delay += 400;
        }
        fadePassButton(passButton, 0.0f, 1.0f, now);
        break;
    }
    case 3:
        for (int k = 0; k < 2 * HandSize; ++k) {
            const CardSlot& slot = k < HandSize ? playerHand[k] : opponentHand[k - HandSize];
            if (!slot.present)
                continue;
            // The player's angles grow from 30 degrees and the opponent's run the other way. The y
            // offset uses the angle less 90 degrees: for k = 0 the card moves by 100 sin 30 = 50
            // in x and 100 sin -60 = -86.6 in y.
            const float angle = (k < HandSize ? 30.0f * (float)(k + 1) : -30.0f * (float)(k - 4)) * Degrees;
            Sprite& sprite = cards[k].sprite;
            restartSprite(sprite);
            SpriteState& key = beginKeyframe(sprite);
            keyX(key, sprite.current.x + 100.0f * std::sin(angle));
            keyY(key, sprite.current.y + 100.0f * std::sin(angle - 90.0f * Degrees));
            keyAlpha(key, 0.0f);
            commitKeyframe(sprite, 500);
            sprite.setTime(now);
        }
        fadePassButton(passButton, 1.0f, 0.0f, now);
        break;
    case 4:
        for (int k = 0; k < 2 * HandSize; ++k) {
            const CardSlot& slot = k < HandSize ? playerHand[k] : opponentHand[k - HandSize];
            if (!slot.present)
                continue;
            Sprite& sprite = cards[k].sprite;
            restartSprite(sprite);
            SpriteState& key = beginKeyframe(sprite);
            // The targets are the fixed home places, not the scatter undone, so no error builds up
            // over the turns.
            keyX(key, homeX(k));
            keyY(key, homeY(k));
            keyAlpha(key, 1.0f);
            commitKeyframe(sprite, 500);
            sprite.setTime(now);
        }
        fadePassButton(passButton, 0.0f, 1.0f, now);
        break;
    default:
        break;
    }
    cardAnimMode = (uint32_t)mode;
    return 1;
}

// Mode 0 picks the pictures, 1 slides both cards in, 2, 12 and 22 turn them face up, 3 sends them
// out and 4 holds them. An unknown mode sets duelMode to -1 and returns 0.
int CardMinigame::animateDuel(int mode, uint32_t now)
{
    switch (mode) {
    case 0: {
        for (SpriteState& back : duelBacks) {
            back.init(1);
            back.sourceRect[0] = 0;
            back.sourceRect[1] = 639;
            back.sourceRect[2] = 162;
            back.sourceRect[3] = 230;
        }
        int32_t rect[4];
        const uint16_t played = selected >= 0 && selected < HandSize ? playerHand[selected].value : 1;
        // A selection outside the hand, or a card value other than 2 or 3, is shown as card 1.
        largeCardRect(played == 2 || played == 3 ? played : 1, rect);
        duelCards[0].reset(1);
        duelCards[0].setSourceRect(rect[0], rect[1], rect[2], rect[3]);
        largeCardRect(opponentValue == CardOk ? CardOk : CardNg, rect);
        duelCards[1].reset(1);
        duelCards[1].setSourceRect(rect[0], rect[1], rect[2], rect[3]);
        break;
    }
    case 1:
        for (int k = 0; k < 2; ++k) {
            // Mirrors the two cards: the first slides from 324 to 162, the second from -324 to
            // -162. Both start half turned, and stepCards keeps each back another 180 degrees on.
            const float side = k == 0 ? 1.0f : -1.0f;
            Sprite& sprite = duelCards[k];
            sprite.reset(0);
            sprite.setPosition(324.0f * side, 0.0f, 0.0f);
            sprite.setRotation(0.0f, 180.0f * side, 0.0f);
            sprite.setScale(1.0f, 1.0f, 1.0f);
            sprite.setAlphaWithMode(0.0f, 0);
            SpriteState& key = beginKeyframe(sprite);
            keyX(key, 162.0f * side);
            keyAlpha(key, 1.0f);
            commitKeyframe(sprite, 200);
            sprite.setTime(now);
        }
        break;
    case 2:
    case 12:
    case 22:
        for (int k = 0; k < 2; ++k) {
            // Mode 12 turns the first card alone and mode 22 the second; mode 2 turns both.
            if ((mode == 12 && k != 0) || (mode == 22 && k != 1))
                continue;
            Sprite& sprite = duelCards[k];
            restartSprite(sprite);
            keyAngleY(beginKeyframe(sprite), 0.0f);
            commitKeyframe(sprite, mode == 2 ? 1000 : mode == 12 ? 300 : 3000);
            sprite.setTime(now);
        }
        queueSound("MG_SE_002", now, 0);
        break;
    case 3:
        for (int k = 0; k < 2; ++k) {
            Sprite& sprite = duelCards[k];
            restartSprite(sprite);
            SpriteState& key = beginKeyframe(sprite);
            keyAlpha(key, 0.0f);
            keyX(key, k == 0 ? 324.0f : -324.0f);
            keyScale(key, 2.0f);
            key.scaleMode[2] = AnimLinear;
            key.scaleZ = 2.0f;
            commitKeyframe(sprite, 500);
            sprite.setTime(now);
        }
        break;
    case 4:
        for (Sprite& sprite : duelCards) {
            restartSprite(sprite);
            // A keyframe that only waits, so duelMode stays 4 for three seconds before stepCards
            // resets it.
            waitKeyframe(sprite, 3000);
            sprite.setTime(now);
        }
        break;
    default:
        duelMode = -1;
        return 0;
    }
    duelMode = mode;
    return 1;
}

// Takes the first free cue. When all are in use the sound is dropped and 0 returned, which the
// animations here ignore.
int CardMinigame::queueSound(const char* name, uint32_t now, uint32_t delay)
{
    for (SoundCue& cue : cues) {
        if (cue.active)
            continue;
        cue.active = 1;
        cue.dueTime = now + delay;
        copyWholeChars(cue.name, sizeof cue.name, name);
        return 1;
    }
    return 0;
}

int CardMinigame::playDueSounds(uint32_t now)
{
    for (SoundCue& cue : cues) {
        // A cue due between two calls plays late rather than being lost: one due at 1400 waits at
        // 1399 and plays at 1416.
        if (!cue.active || cue.dueTime > now)
            continue;
        playSound(cue.name);
        // Cleared after playing, because the name handed to playSound is stored in the cue.
        cue.clear();
    }
    return 1;
}

int CardMinigame::stepCards(uint32_t now)
{
    int idle = 0;
    for (int k = 0; k < 2 * HandSize; ++k) {
        Sprite& sprite = cards[k].sprite;
        if (sprite.animate(now, 0) == Sprite::AnimateIdle)
            ++idle;
        if (k < HandSize) {
            SpriteState& back = cardBacks[k];
            // Takes the whole state of the front, then turns it half round and moves the source
            // rectangle to x = 400, keeping its y, width and height.
            back = sprite.current;
            back.angleY += 180.0f;
            back.sourceRect[0] = 400;
        } else if (opponentIndex < 0) {
            highlight.init(1);
            highlight.alpha = 0.0f;
        } else if (k - HandSize == opponentIndex) {
            // opponentIndex counts within the opponent's row, hence the subtraction above. The
            // highlight sits one unit up and left of that card and shares its alpha, so it fades
            // along with it.
            highlight.x = sprite.current.x - 1.0f;
            highlight.y = sprite.current.y - 1.0f;
            highlight.alpha = sprite.current.alpha;
        }
    }
    // One card still moving keeps the mode, so a nonzero cardAnimMode means the animation has not
    // ended.
    if (idle == 2 * HandSize)
        cardAnimMode = 0;

    int duelIdle = 0;
    for (int k = 0; k < 2; ++k) {
        Sprite& sprite = duelCards[k];
        if (sprite.animate(now, 0) == Sprite::AnimateIdle)
            ++duelIdle;
        SpriteState& back = duelBacks[k];
        // Copied field by field, so that the back keeps the source rectangle animateDuel gave it
        // in mode 0.
        back.x = sprite.current.x;
        back.y = sprite.current.y;
        back.alpha = sprite.current.alpha;
        back.angleY = sprite.current.angleY + 180.0f;
    }
    // -1 marks the end of the outward flight and 0 the end of any other step. If both cards are
    // still idle at the next call, -1 becomes 0 as well, so it has to be read in between.
    if (duelIdle == 2)
        duelMode = duelMode == 3 ? -1 : 0;
    return 1;
}
