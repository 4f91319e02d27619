// The card game's rules and its life in the frame: the controls, the states
// from the deal to the result, the opponent's choice of card and line.
#include <cstdio>
#include <cstring>

#include "engine/platform/debug_print.h"
#include "engine/platform/input.h"
#include "engine/platform/text_utils.h"
#include "game/minigame/card_minigame.h"
#include "game/minigame/minigame_sprites.h"
#include "game/system/game_system.h"
#include "host/win32/crt.h"

namespace {

constexpr int EffectChannel = 2;
constexpr int ResultKind = 2;
constexpr int ResultIndex = 0;

// Where the state machine goes once the chosen control's duel is shown.
constexpr uint16_t AfterDuel[6] = {10, 10, 10, 12, 17, 20};

// The play buffers are at least as large as the entry's fields (64 for 64, 256 for 200, 64 for 32
// bytes), so nothing is cut as long as those sizes keep this relation.
void copyEntry(const MessageEntry& entry, char* picture, size_t pictureSize, char* text, size_t textSize,
               char* voice, size_t voiceSize)
{
    std::snprintf(picture, pictureSize, "%s", entry.picture);
    std::snprintf(text, textSize, "%s", entry.text);
    std::snprintf(voice, voiceSize, "%s", entry.voice);
}

}  // namespace

void CardMinigame::playSound(const char* name)
{
    game->playEffect(EffectChannel, name, 0, 9999, KindOnce, 0);
}

// The hover flags are shared out by number: 0 to 4 for the player's cards, 5 for pass, 6 for
// restart, 7 for retry and 8 for end. A new control needs a number of its own and a larger
// HoverCount.
int CardMinigame::control(Button& button, int hoverFlag, const char* hoverSound)
{
    const int left = Input::buttonState(Input::ButtonLeft);
    if (button.handleMouse(Input::mouseX(), Input::mouseY(), left, &game->renderer.textures[textureBase + 4]))
        return left == Input::StatePressed;
    // The flag is cleared in the normal state alone, so a pointer that rests on the button for
    // many frames sounds once, and passing through another state does not sound it again.
    if (button.state == ButtonNormal) {
        hovered[hoverFlag] = 0;
    } else if (button.state == ButtonHover && !hovered[hoverFlag]) {
        playSound(hoverSound);
        hovered[hoverFlag] = 1;
    }
    return 0;
}

void CardMinigame::leaveHand(CardSlot& slot, Button& card)
{
    slot.present = 0;
    card.sprite.setAlphaWithMode(0.0f, 0);
}

// Goes round the hand from the place after the last card shown and skips cards that have left.
// With the cursor at 3 and card 3 gone, it returns 4 and sets the cursor back to 0. Because
// cycleLength equals the number of cards she still holds, one cycle shows each of them once.
int CardMinigame::nextOpponentCard()
{
    for (int look = 0; look < HandSize; ++look) {
        const uint32_t c = opponentCursor % HandSize;
        opponentCursor = (c + 1) % HandSize;
        if (opponentHand[c].present)
            return (int)c;
    }
    // The rules leave her two cards at least; an empty hand still names a
    // position inside it.
    return 0;
}

// Gathers the indexes of the available entries and draws one of them. With entries 0, 2 and 3
// available, a random number of 7 gives 7 % 3 = 1 and so entry 2. Earlier draws are not excluded,
// so a line can come up again.
int CardMinigame::pickMessage(const MessageEntry* list)
{
    int available[EntryCount];
    int count = 0;
    for (int i = 0; i < EntryCount; ++i)
        if (list[i].available)
            available[count++] = i;
    if (count == 0)
        return 0;
    return available[crtRand() % count];
}

// Overwrites the picture and voice of the last presented card; the caller then loads the one and
// plays the other. It relies on the reader that setup opened.
void CardMinigame::readFinal(const char* key)
{
    char value[NameSize] = {};
    config.getString(sectionName, key, value, sizeof value);
    getField(value, 0, ',', picture, sizeof picture);
    getField(value, 1, ',', voice, sizeof voice);
}

// Plays the opponent's half of a turn. In a first cycle it draws a card and a line and records
// both; in a replay it takes them from the record, so the player hears the same lines in the same
// order and can compare them.
void CardMinigame::presentCard(uint32_t now)
{
    opponentIndex = -1;
    std::memset(highlight.sourceRect, 0, sizeof highlight.sourceRect);
    // Keeps the index inside the history, which has one record for each card of a full hand.
    if (turn >= (uint32_t)HandSize)
        turn = 0;
    TurnRecord& record = history[turn];
    if (!replay) {
        opponentIndex = nextOpponentCard();
        opponentValue = opponentHand[opponentIndex].value;
        record.cardIndex = opponentIndex;
        record.isOk = opponentValue == CardOk;
        messageIndex = pickMessage(record.isOk ? okEntries : ngEntries);
        record.messageIndex = (uint32_t)messageIndex;
    } else {
        opponentIndex = record.cardIndex;
        messageIndex = (int32_t)record.messageIndex;
        opponentValue = record.isOk ? CardOk : CardNg;
    }
    copyEntry(record.isOk ? okEntries[messageIndex] : ngEntries[messageIndex], picture, sizeof picture, text,
              sizeof text, voice, sizeof voice);
    // Counted up before the player answers, so from here on turn is the number of cards shown in
    // this cycle, starting at 1. Both pass and the choice of the pass sound depend on that.
    ++turn;
    loadCharacter(picture, 0);
    animateMessageBox(1, now, text);
    if (voice[0] != '\0')
        game->playVoice(voice, 0);
    // The frame is 77 by 107, one pixel larger each way than a card.
    highlight.sourceRect[0] = 400;
    highlight.sourceRect[1] = 128;
    highlight.sourceRect[2] = 77;
    highlight.sourceRect[3] = 107;
}

// A click stores the position in selected, with 5 standing for pass, and the later states branch
// on that number. The first clicked card ends the search, so one frame cannot yield two choices.
void CardMinigame::playerChooses(uint32_t now)
{
    for (int k = 0; k < HandSize; ++k) {
        if (!control(cards[k], k, "MG_SE_003"))
            continue;
        selected = k;
        animateCards(3, now);
        animateDuel(0, now);
        animateDuel(1, now);
        animateMessageBox(2, now, nullptr);
        state = 7;
        playSound("MG_SE_004");
        return;
    }
    if (control(passButton, 5, "MG_SE_005")) {
        selected = 5;
        animateCards(3, now);
        animateMessageBox(2, now, nullptr);
        state = 7;
        playSound(turn == 5 ? "MG_SE_007" : "MG_SE_006");
    }
}

void CardMinigame::takeCards(uint32_t now)
{
    if (opponentValue == CardOk) {
        // Held at 1 because the showdown asks just whether it is at least 1; a second CardOk would
        // otherwise count to 2 and miss the test below.
        extraCounter = extraCounter + 1 > 1 ? 1 : extraCounter + 1;
        if (extraSetting == 0)
            extraCounter = 0;
        if (extraCounter == 1) {
            loadBackground("MG_Base_03", 0);
            queueSound("MG_SE_022", now, 0);
        }
    }
    // She loses a card, so a cycle is one turn shorter. The recorded cycle still contains that
    // card, which is why the replay ends and the history is wiped before the next turn.
    --cycleLength;
    turn = 0;
    replay = 0;
    for (TurnRecord& record : history)
        record = TurnRecord();
    leaveHand(opponentHand[opponentIndex], cards[HandSize + opponentIndex]);
    leaveHand(playerHand[selected], cards[selected]);
    passCount = 0;
    animateCards(4, now);
    animateDuel(3, now);
}

// Settles the game by the card she has presented: CardNg gives 0, CardOk gives 1, or 2 when the
// extra counter was raised by an earlier CardOk. Result 3 does not come from here but from state
// 18.
void CardMinigame::showdown(uint32_t now)
{
    if (opponentValue == CardOk) {
        result = extraCounter >= 1 ? 2 : 1;
        queueSound("MG_SE_013", now, 3000);
    } else {
        result = 0;
        queueSound("MG_SE_012", now, 3000);
    }
    game->vars.setValue(ResultKind, ResultIndex, result);
    animateDuel(22, now);
    runEffect(2, now);
}

// The result picks the closing line, the banner and the next state. Result 0 goes to state 16,
// which offers a retry, while 1 and 2 go to states that close the game.
void CardMinigame::showResult(uint32_t now)
{
    switch (result) {
    case 0:
        readFinal("FIN_CHARA_01");
        loadBackground("MG_Base_05", 0);
        runEffect(3, now);
        state = 16;
        queueSound("MG_SE_017", now, 1000);
        break;
    case 1:
        readFinal("FIN_CHARA_02");
        runEffect(4, now);
        state = 14;
        queueSound("MG_SE_015", now, 1000);
        break;
    default:
        readFinal("FIN_CHARA_03");
        runEffect(5, now);
        state = 15;
        queueSound("MG_SE_016", now, 1000);
        break;
    }
    if (voice[0] != '\0')
        game->playVoice(voice, 0);
    loadCharacter(picture, 0);
    animateDuel(3, now);
}

void CardMinigame::pass(uint32_t now)
{
    // She has shown every card she holds, so the next turn starts the same sequence again from the
    // records.
    if (turn == cycleLength) {
        turn = 0;
        replay = 1;
    }
    // The fifth pass in a row costs the first ordinary card still in hand; takeCards sets the
    // count back. Cards 3 and 4 are not taken this way, and with no ordinary card left nothing is
    // lost. The cycle keeps its length, as her hand has not changed.
    if (++passCount == 5) {
        passCount = 0;
        for (int k = 0; k < 3; ++k) {
            if (playerHand[k].present) {
                leaveHand(playerHand[k], cards[k]);
                break;
            }
        }
    }
    animateCards(4, now);
}

// Both answers first close the panel. States 22 and 23 wait until it has gone before they restart
// or end the game.
void CardMinigame::retryQuestion(uint32_t now)
{
    if (control(retryButton, 7, "MG_SE_008")) {
        animateRetryPanel(2, now);
        state = 22;
        playSound("MG_SE_009");
    }
    if (control(endButton, 8, "MG_SE_008")) {
        animateRetryPanel(2, now);
        state = 23;
        playSound("MG_SE_009");
    }
}

// Runs one state a frame. The opening is 1 to 4, a turn is 5 to 8, and from there the choice
// branches off; state 9 leads back to 5 for the next turn. States start an animation and then wait
// for its mode to return to 0, which the step methods do once the sprites are idle.
int CardMinigame::stepState(uint32_t now)
{
    switch (state) {
    case 0: {
        // Copies keep the arguments apart from the fields that setup writes, and the name stays at
        // hand for the message below.
        char section[SectionSize];
        char path[PathSize];
        std::memcpy(section, sectionName, sizeof section);
        std::memcpy(path, configPath, sizeof path);
        // A section that no longer reads ends the game instead of trying
        // again in every frame.
        if (!setup(section, path, configOffset, configSize, game)) {
            debugPrintf("minigame: restart of %s failed\n", section);
            result = 0;
            game->vars.setValue(ResultKind, ResultIndex, result);
            state = 24;
        }
        break;
    }
    case 1:
        // At least full: a restart during the first fade must not wait forever.
        if (backgrounds[0].pose.alpha >= 1.0f) {
            state = 2;
            Sprite& sprite = characters[0].sprite;
            // A copy, because moving the sprite changes its current pose. The character starts 200
            // to the left, invisible, and slides back to this x.
            const SpriteState pose = sprite.current;
            sprite.setAlphaWithMode(0.0f, 0);
            sprite.setPosition(pose.x - 200.0f, pose.y, pose.z);
            SpriteState& key = beginKeyframe(sprite);
            keyX(key, pose.x);
            keyAlpha(key, 1.0f);
            commitKeyframe(sprite, 100);
            sprite.setTime(now);
        }
        break;
    case 2:
        if (characterFading == 0) {
            state = 3;
            animateCards(1, now);
            if (voice[0] != '\0')
                game->playVoice(voice, 0);
        }
        break;
    case 3:
        if (cardAnimMode == 0) {
            state = 4;
            animateCards(2, now);
        }
        break;
    case 4:
        if (cardAnimMode == 0)
            state = 5;
        break;
    case 5:
        presentCard(now);
        state = 6;
        break;
    case 6:
        playerChooses(now);
        break;
    case 7:
        if (cardAnimMode == 0 && duelMode == 0) {
            if (selected == 3) {
                loadBackground("MG_Base_04", 0);
                animateDuel(12, now);
                runEffect(1, now);
            } else {
                animateDuel(2, now);
                if (selected == 4)
                    queueSound("MG_SE_014", now, 1000);
                else if (selected < 3)
                    queueSound(opponentValue == CardOk ? "MG_SE_011" : "MG_SE_010", now, 1000);
            }
            state = 8;
        }
        break;
    case 8:
        if (duelMode == 0 && selected >= 0 && selected <= 5) {
            // Ordinary cards 0 to 2 go on to 10, card 3 to the showdown at 12, card 4 to 17 and
            // pass to 20. The range test above guards this index.
            state = AfterDuel[selected];
            Button& chosen = selected == 5 ? passButton : cards[selected];
            // The controls are no longer polled after the choice, so the chosen one gets an update
            // here with no mouse button down.
            chosen.handleMouse(-1, -1, 0, &game->renderer.textures[textureBase + 4]);
        }
        break;
    case 9:
        if (cardAnimMode == 0 && (duelMode == 0 || duelMode == -1))
            state = 5;
        break;
    case 10:
        animateDuel(4, now);
        state = 11;
        break;
    case 11:
        if (duelMode == 0) {
            takeCards(now);
            state = 9;
        }
        break;
    case 12:
        if (effectMode == 0) {
            showdown(now);
            state = 13;
        }
        break;
    case 13:
        if (duelMode == 0)
            showResult(now);
        break;
    case 14:
    case 15:
    case 19:
        if (effectMode == 0)
            state = 24;
        break;
    case 16:
        if (effectMode == 0) {
            animateRetryPanel(1, now);
            state = 21;
        }
        break;
    case 17:
        animateDuel(4, now);
        readFinal("FIN_CHARA_04");
        loadCharacter(picture, 0);
        if (voice[0] != '\0')
            game->playVoice(voice, 0);
        state = 18;
        // State 17 does its work once; 18 repeats until the duel animation is over.
        [[fallthrough]];
    case 18:
        if (duelMode == 0) {
            result = 3;
            game->vars.setValue(ResultKind, ResultIndex, result);
            animateDuel(3, now);
            runEffect(6, now);
            state = 19;
            queueSound("MG_SE_023", now, 1800);
        }
        break;
    case 20:
        pass(now);
        state = 9;
        break;
    case 21:
        retryQuestion(now);
        break;
    case 22:
        if (retryMode == 0)
            state = 0;
        break;
    case 23:
        if (retryMode == 0)
            state = 24;
        break;
    case 24: {
        // Starts all the closing fades together. State 25 then waits for them, and it is the one
        // state that makes the game report its end.
        runEffect(99, now);
        backgroundFade = 99;
        Sprite* const fading[3] = {&characters[0].sprite, &characters[1].sprite, &restartButton.sprite};
        for (Sprite* sprite : fading) {
            sprite->clearKeyframes();
            fadeSprite(*sprite, 0.0f, 500, now);
        }
        state = 25;
        game->fadeOutMusic(500);
        game->stopEffect(1);
        game->stopEffect(4);
        break;
    }
    case 25:
        if (backgroundFade == 0 && characterFading == 0 && effectMode == 0) {
            game->stopMusic();
            return 0;
        }
        break;
    default:
        break;
    }
    return 1;
}

int CardMinigame::update()
{
    const uint32_t now = game->frameTime;
    // The retry panel has its own restart, so this button is not polled while the panel is up. It
    // is polled before the state step, so a click restarts in the same frame.
    if (retryMode == 0 && control(restartButton, 6, "MG_SE_008")) {
        state = 0;
        playSound("MG_SE_009");
    }
    if (!stepState(now))
        return 0;
    // The animations run after the state step and with the same time, so keyframes set in this
    // frame start from its beginning.
    stepBackground();
    stepCharacters(now);
    stepCards(now);
    passButton.sprite.animate(now, 0);
    restartButton.sprite.animate(now, 0);
    stepOverlays(now);
    playDueSounds(now);
    return 1;
}
