// The card minigame: one heap object that holds the two hands, the opponent's
// lines from its "_mg_sys" section, and every picture, button and sprite of
// the table. `setup` reads the section and prepares a fresh game; it runs at
// the start and again for every restart.
#pragma once

#include <cstdint>

#include "engine/files/config_file.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_state.h"
#include "engine/ui/button.h"
#include "game/text/backlog_entry.h"

class GameSystem;

// Face values of the opponent's cards; the player's are 1, 2 and 3.
enum CardValue : uint16_t {
    CardNg = 0x101,
    CardOk = 0x102,
};

class CardSlot {
public:
    uint32_t present = 0;
    uint16_t value = 0;
};

class MessageEntry {
public:
    static constexpr int PictureSize = 64;
    static constexpr int VoiceSize = 32;
    static constexpr int TextSize = 200;

    uint32_t available = 0;
    char picture[PictureSize] = {};
    char voice[VoiceSize] = {};
    char text[TextSize] = {};
};

class TurnRecord {
public:
    uint32_t isOk = 0;
    uint32_t messageIndex = 0;
    int32_t cardIndex = 0;
};

class SoundCue {
public:
    static constexpr int NameSize = 32;

    void clear();

    uint32_t active = 0;
    uint32_t dueTime = 0;
    char name[NameSize] = {};
};

class BackgroundLayer {
public:
    SpriteState pose;
    uint32_t visible = 0;
};

class CharacterPicture {
public:
    Sprite sprite;
    uint32_t visible = 0;
};

class EffectSlot {
public:
    Sprite sprite;
    uint32_t active = 0;
    uint32_t textureSlot = 0;
    uint32_t layer = 0;
};

class MinigameMessage {
public:
    static constexpr int CellCount = 100;

    uint32_t visible = 0;
    BacklogEntry page;
    Sprite sprite;
    uint32_t lineCount = 0;
    uint8_t cellTypes[CellCount] = {};
};

class CatchphrasePanel {
public:
    static constexpr int LineSize = 30;

    uint32_t visible = 0;
    char lines[2][LineSize] = {};
    Sprite sprite;
};

class CardMinigame {
public:
    static constexpr int HandSize = 5;
    static constexpr int EntryCount = 5;
    static constexpr int CueCount = 20;
    static constexpr int EffectCount = 10;
    static constexpr int HoverCount = 9;
    static constexpr int SectionSize = 64;
    static constexpr int PathSize = 1024;
    static constexpr int NameSize = 64;
    static constexpr int TextSize = 256;
    static constexpr uint32_t FirstTexture = 2268;
    static constexpr uint32_t FirstTextSurface = 55;
    // Settings byte (kind 5) that turns the opponent's cards face up.
    static constexpr int32_t SettingOpenCards = 200;

    CardMinigame();
    virtual ~CardMinigame();

    // The "_mg_sys" data is the entry of entrySize bytes at offset (0: the
    // file to its end). 0 when the section lacks one of its ten lines or its
    // name or path does not fit the fields that a restart reads them back from.
    int setup(const char* section, const char* path, uint32_t offset, uint32_t entrySize, GameSystem* owner);
    // 0 when one of OK01..OK05, NG01..NG05 is missing; the hands and
    // EXTRA_SETTING are then left as they were.
    int readMessages(const char* section, const char* path, uint32_t offset, uint32_t entrySize);
    int shuffleOpponentHand();

    // Cards, large cards and delayed sounds.
    int animateCards(int mode, uint32_t now);
    int animateDuel(int mode, uint32_t now);
    int queueSound(const char* name, uint32_t now, uint32_t delay);
    int playDueSounds(uint32_t now);
    int stepCards(uint32_t now);

    // Backgrounds, character pictures, message box, effects and retry panel.
    int loadBackground(const char* name, int atOnce);
    int loadCharacter(const char* name, int atOnce);
    int layoutMessage(const char* lineText);
    int animateMessageBox(int mode, uint32_t now, const char* lineText);
    int runEffect(int mode, uint32_t now);
    int animateRetryPanel(int mode, uint32_t now);
    int stepBackground();
    // The character sprites and the message box; the effects, the panel and
    // the retry panel.
    int stepCharacters(uint32_t now);
    int stepOverlays(uint32_t now);

    // The rules: one frame of the game, 0 in the frame in which it has closed.
    int update();
    int nextOpponentCard();
    int pickMessage(const MessageEntry* list);

    GameSystem* game = nullptr;
    ConfigFile config;
    char sectionName[SectionSize] = {};
    char configPath[PathSize] = {};
    uint32_t configOffset = 0;
    uint32_t configSize = 0;
    uint32_t textureBase = FirstTexture;
    uint32_t textSurfaceBase = FirstTextSurface;
    int32_t result = -1;
    uint32_t extraSetting = 0;
    MessageEntry okEntries[EntryCount];
    MessageEntry ngEntries[EntryCount];
    TurnRecord history[HandSize];
    MinigameMessage message;
    CatchphrasePanel panel;
    uint32_t replay = 0;
    uint32_t turn = 0;
    uint16_t state = 0;
    uint16_t opponentValue = 0;
    int32_t opponentIndex = -1;
    int32_t extraCounter = 0;
    int32_t messageIndex = 0;
    uint32_t opponentCursor = 0;
    uint32_t cycleLength = HandSize;
    uint32_t passCount = 0;
    CardSlot playerHand[HandSize];
    CardSlot opponentHand[HandSize];
    uint32_t backgroundIndex = 0;
    uint32_t backgroundFade = 0;
    float driftX = 1.0f;
    float driftY = 1.0f;
    BackgroundLayer backgrounds[2];
    uint32_t characterIndex = 0;
    uint32_t characterFading = 0;
    CharacterPicture characters[2];
    Button cards[2 * HandSize];
    Button passButton;
    Button restartButton;
    SpriteState cardBacks[HandSize];
    SpriteState highlight;
    int32_t duelMode = -1;
    Sprite duelCards[2];
    SpriteState duelBacks[2];
    uint32_t effectMode = 0;
    EffectSlot effects[EffectCount];
    uint32_t retryMode = 0;
    Button retryPanel;
    Button retryButton;
    Button endButton;
    char picture[NameSize] = {};
    char text[TextSize] = {};
    char voice[NameSize] = {};
    uint32_t cardAnimMode = 0;
    int32_t selected = 0;
    uint32_t frontCharacter = 0;
    SoundCue cues[CueCount];
    uint32_t hovered[HoverCount] = {};

private:
    int readEntry(ConfigFile& reader, const char* section, const char* key, MessageEntry& entry);
    void setupCards();
    void setupButtons();
    void resetPlayState();
    void playSound(const char* name);
    // 1 when the control was clicked this frame; otherwise its hover sound
    // plays once each time the pointer enters it.
    int control(Button& button, int hoverFlag, const char* hoverSound);
    int stepState(uint32_t now);
    void presentCard(uint32_t now);
    void playerChooses(uint32_t now);
    void takeCards(uint32_t now);
    void showdown(uint32_t now);
    void showResult(uint32_t now);
    void pass(uint32_t now);
    void retryQuestion(uint32_t now);
    void readFinal(const char* key);
    void leaveHand(CardSlot& slot, Button& card);
};
