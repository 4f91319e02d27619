/*
 * Builds a fresh game out of one configuration section and puts the table in its starting
 * position. The ten lines are read first, and a section that lacks one stops the setup before a
 * picture is loaded. The hands must be filled before the cards are placed, because the cards'
 * picture offsets are worked out from the hand values. Resetting the play state comes near the end
 * and leaves state 1, from which the frame code takes over. A restart runs the same path on the
 * same object, so the steps must also work over the leftovers of a played game.
 */
#include "game/minigame/card_minigame.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/debug_print.h"
#include "engine/platform/text_utils.h"
#include "game/system/game_system.h"
#include "game/text/message_text.h"
#include "host/win32/crt.h"

namespace {

// Values are at most 259 bytes (the configuration reader's limit), so a whole
// entry always fits here.
constexpr size_t ValueSize = 512;
constexpr size_t NameValueSize = 64;

// A name that does not fit its field is refused whole: a cut name would
// silently pick another file.
void copyName(char* out, size_t outSize, const char* name, const char* key)
{
    // Emptied before the check, so a refused name leaves an empty string and not the name from an
    // earlier read. The comparison includes equality to keep room for the terminator: a 32-byte
    // voice field takes at most 31 characters.
    out[0] = '\0';
    if (std::strlen(name) >= outSize) {
        debugPrintf("minigame: %s: name too long: %s\n", key, name);
        return;
    }
    std::strcpy(out, name);
}

}  // namespace

void SoundCue::clear()
{
    active = 0;
    dueTime = 0;
    std::memset(name, 0, sizeof name);
}

CardMinigame::CardMinigame()
{
    for (BackgroundLayer& layer : backgrounds)
        layer.pose.init(1);
    for (SpriteState& back : cardBacks)
        back.init(1);
    highlight.init(1);
    for (SpriteState& back : duelBacks)
        back.init(1);
}

CardMinigame::~CardMinigame() {}

// Splits a value of the form picture,voice,text. The entry is marked available even when the key
// is missing; the returned flag is what lets readMessages reject the section.
int CardMinigame::readEntry(ConfigFile& reader, const char* section, const char* key, MessageEntry& entry)
{
    char value[ValueSize] = {};
    int found = reader.getString(section, key, value, sizeof value);
    entry.available = 1;
    // As large as the value itself, so a field arrives here uncut and the length checks below see
    // its real size.
    char field[ValueSize];
    getField(value, 0, ',', field, sizeof field);
    copyName(entry.picture, sizeof entry.picture, field, key);
    getField(value, 1, ',', field, sizeof field);
    copyName(entry.voice, sizeof entry.voice, field, key);
    getField(value, 2, ',', field, sizeof field);
    if (!copyWholeChars(entry.text, sizeof entry.text, field))
        debugPrintf("minigame: %s: text cut to %zu bytes\n", key, std::strlen(entry.text));
    return found;
}

int CardMinigame::readMessages(const char* section, const char* path, uint32_t offset, uint32_t entrySize)
{
    ConfigFile reader;
    if (!reader.open(path, offset, entrySize))
        return 0;
    // The flag is joined with a bitwise and, so a missing key does not stop the loop and later
    // entries are still overwritten. It also means that success has to be reported as an odd
    // number such as 1.
    int complete = 1;
    char key[8];
    for (int i = 1; i <= EntryCount; ++i) {
        std::snprintf(key, sizeof key, "OK%02d", i);
        complete &= readEntry(reader, section, key, okEntries[i - 1]);
    }
    for (int i = 1; i <= EntryCount; ++i) {
        std::snprintf(key, sizeof key, "NG%02d", i);
        complete &= readEntry(reader, section, key, ngEntries[i - 1]);
    }
    if (!complete)
        return 0;
    shuffleOpponentHand();
    // The order matters, since the rules go by position: cards 0 to 2 are the ordinary ones,
    // position 3 starts the showdown and position 4 leads to result 3.
    static const uint16_t playerValues[HandSize] = {1, 1, 1, 2, 3};
    for (int k = 0; k < HandSize; ++k) {
        playerHand[k].present = 1;
        playerHand[k].value = playerValues[k];
    }
    // Without the key the extra win stays off.
    extraSetting = 0;
    reader.getInt(section, "EXTRA_SETTING", &extraSetting);
    return 1;
}

// Deals the five fixed values in random order by drawing positions until a free one turns up, so
// the hand always holds three CardOk and two CardNg. For the last card one position of five is
// free, and the loop may draw several times before it hits it.
int CardMinigame::shuffleOpponentHand()
{
    static const uint16_t values[HandSize] = {CardOk, CardNg, CardOk, CardNg, CardOk};
    int taken[HandSize] = {};
    for (int k = 0; k < HandSize; ++k) {
        int j = crtRand() % HandSize;
        while (taken[j])
            j = crtRand() % HandSize;
        taken[j] = 1;
        opponentHand[k].present = 1;
        opponentHand[k].value = values[j];
    }
    return 1;
}

// Both hands share one array: 0 to 4 are the player's cards, 5 to 9 the opponent's. Card 7, for
// example, shows opponentHand[2] and stands in the third column, at x = -234 + 109 * 2 = -16.
void CardMinigame::setupCards()
{
    int openCards = game->vars.getValue(5, SettingOpenCards) > 0;
    for (int k = 0; k < 2 * HandSize; ++k) {
        Button& card = cards[k];
        int32_t x = -234 + 109 * (k % HandSize);
        card.reset(1);
        if (k < HandSize) {
            // The faces lie 80 pixels apart in the strip: value 1 starts at 0, value 2 at 80 and
            // value 3 at 160.
            int32_t stripX = 80 * (playerHand[k].value - 1);
            card.setup(x, 344, stripX, 0, 76, 106, ButtonPush, LayoutFreeStep, HitCentred, textureBase + 4, 256,
                       256, 0);
        } else {
            uint16_t value = opponentHand[k - HandSize].value;
            // This cell is the same for both card values, so a covered card does not give its
            // value away.
            int32_t stripX = 400;
            int32_t stripY = 0;
            if (openCards) {
                stripX = value == CardNg ? 240 : 320;
                stripY = 128;
            }
            card.setup(x, -344, stripX, stripY, 76, 106, ButtonInertShown, LayoutSlotPerState, HitNever,
                       textureBase + 4, 256, 256, 0);
        }
        card.stepX = 0;
        card.stepY = 128;
        card.sprite.setAlphaWithMode(0.0f, 0);
        // Face down until dealt.
        if (k < HandSize)
            card.sprite.setRotation(0.0f, 180.0f, 0.0f);
    }
}

void CardMinigame::setupButtons()
{
    passButton.reset(1);
    passButton.setup(319, 277, 480, 0, 144, 32, ButtonPush, LayoutFreeStep, HitCentred, textureBase + 4, 256, 256,
                     0);
    passButton.stepX = 0;
    passButton.stepY = 40;
    passButton.sprite.setAlphaWithMode(0.0f, 0);
    restartButton.reset(1);
    restartButton.setup(-319, 278, 640, 0, 146, 32, ButtonPush, LayoutFreeStep, HitCentred, textureBase + 4, 256,
                        256, 0);
    restartButton.stepX = 0;
    restartButton.stepY = 40;
    retryPanel.reset(1);
    retryPanel.setup(0, 0, 0, 0, 800, 600, ButtonInert, LayoutStackedDown, HitNever, textureBase + 8, 256, 256, 0);
    retryButton.reset(1);
    // The two answers are cut side by side from one picture, at columns 0 and 192; the result
    // banners begin at column 384 of the same picture.
    retryButton.setup(-162, 100, 0, 0, 192, 80, ButtonPush, LayoutStackedDown, HitCentred, textureBase + 9, 256,
                      256, 0);
    endButton.reset(1);
    endButton.setup(162, 100, 192, 0, 192, 80, ButtonPush, LayoutStackedDown, HitCentred, textureBase + 9, 256,
                    256, 0);
}

// The voice is left alone on purpose, and so is the history: with replay at 0, presentCard writes
// a record before it uses it.
void CardMinigame::resetPlayState()
{
    opponentIndex = -1;
    duelMode = -1;
    result = -1;
    replay = 0;
    turn = 0;
    cardAnimMode = 0;
    opponentValue = 0;
    extraCounter = 0;
    messageIndex = 0;
    opponentCursor = 0;
    effectMode = 0;
    retryMode = 0;
    passCount = 0;
    cycleLength = HandSize;
    // State 0 would run the whole setup again in the next frame.
    state = 1;
    std::memset(picture, 0, sizeof picture);
    std::memset(text, 0, sizeof text);
    for (Sprite& card : duelCards)
        card.reset(1);
    for (SpriteState& back : duelBacks)
        back.init(1);
    for (EffectSlot& effect : effects)
        effect.active = 0;
    message.visible = 0;
    panel.visible = 0;
    for (SoundCue& cue : cues)
        cue.clear();
    std::memset(hovered, 0, sizeof hovered);
}

int CardMinigame::setup(const char* section, const char* path, uint32_t offset, uint32_t entrySize,
                        GameSystem* owner)
{
    // A restart reads the section again from these fields, so they must hold
    // the names whole.
    if (section == nullptr || path == nullptr || owner == nullptr || std::strlen(section) >= sizeof sectionName ||
        std::strlen(path) >= sizeof configPath) {
        debugPrintf("minigame: section or path does not fit\n");
        return 0;
    }
    game = owner;
    if (!readMessages(section, path, offset, entrySize))
        return 0;

    if (section != sectionName)
        std::strcpy(sectionName, section);
    if (path != configPath)
        std::strcpy(configPath, path);
    configOffset = offset;
    configSize = entrySize;
    for (int i = 0; i < 2; ++i)
        copyWholeChars(panel.lines[i], sizeof panel.lines[i], game->textSlots[i]);
    // This reader serves the later keys, among them the FIN_CHARA lines at the end of a game;
    // readMessages used one of its own.
    config.open(configPath, configOffset, configSize);

    // Both indexes start over too: a restart must put the first pictures
    // into the layers that the opening animation shows.
    backgroundIndex = 0;
    characterIndex = 0;
    for (BackgroundLayer& layer : backgrounds) {
        layer.pose.init(1);
        layer.visible = 0;
    }
    for (CharacterPicture& character : characters) {
        character.sprite.reset(1);
        character.visible = 0;
    }

    loadBackground("MG_Base_01", 1);
    char value[NameValueSize] = {};
    config.getString(sectionName, "START_CHARA", value, sizeof value);
    // The picture name has to be used before resetPlayState, which clears it.
    getField(value, 0, ',', picture, sizeof picture);
    getField(value, 1, ',', voice, sizeof voice);
    loadCharacter(picture, 1);
    // Loading left 3 here; 0 means that no fade is running, which states 2 and 25 test.
    characterFading = 0;

    // Slots count from textureBase: 0 and 1 take the backgrounds, 2 and 3 the characters, 4 the
    // cards, 6 to 9 the pictures loaded below, 10 and 11 the effects.
    game->loadImageSlot("mg_card01", (int)(textureBase + 4), 2);
    setupCards();
    setupButtons();
    game->loadImageSlot("MG_MessageBox", (int)(textureBase + 6), 2);
    game->loadImageSlot("MG_Message", (int)(textureBase + 7), 2);
    game->loadImageSlot("MG_Retry", (int)(textureBase + 8), 2);
    game->loadImageSlot("MG_DrawText", (int)(textureBase + 9), 2);
    game->setupTextSlot(FirstTextSurface, "ＭＳ　ゴシック", 24, 0, 1024, 1024);
    game->setupTextSlot(FirstTextSurface + 1, "ＭＳ　ゴシック", 24, 0, 1024, 1024);
    textSurfaceBase = FirstTextSurface;

    // START_CHARA's voice stays for the opening state to play.
    resetPlayState();

    config.getString(sectionName, "BGM", value, sizeof value);
    game->stopMusic();
    game->playMusic(value, 0, 9999);
    return 1;
}
