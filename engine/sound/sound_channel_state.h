// What one of the game's six sound channels plays and how the user set it:
// file name, kind, the names of a random effect, switch, volume, pan,
// frequency, and the running fade. Saved raw in the system and slot saves.
#pragma once

#include <cstdint>

// Index of a channel record: 0 music, 1 voice, 2..4 effects, 5 system sounds.
enum SoundChannel : int {
    ChannelMusic = 0,
    ChannelVoice = 1,
    ChannelEffect1 = 2,
    ChannelEffect2 = 3,
    ChannelEffect3 = 4,
    ChannelSystem = 5,
    SoundChannelCount = 6,
};

enum ChannelKind : uint16_t { KindNone = 0, KindOnce = 1, KindLoop = 2, KindRandom = 3, KindMusic = 4 };

enum FadeState : uint16_t {
    FadeNone = 0,
    FadingIn = 1,
    FadeInPending = 2,
    FadingOut = 3,
    FadeOutPending = 4,
};

class SoundChannelState {
public:
    static constexpr int NameSize = 32;
    static constexpr int ChoiceMax = 5;
    static constexpr int32_t Silent = -10000;
    static constexpr uint32_t RecordSize = 262;
    // The slot save keeps bytes PieceOffset .. PieceOffset + PieceSize - 1.
    static constexpr uint32_t PieceOffset = 4;
    static constexpr uint32_t PieceSize = 212;
    // stepFade's result: the kind code in the low byte, and this bit when
    // the step computed a new currentVolume.
    static constexpr int StepKindNone = 0;
    static constexpr int StepKindOther = 1;
    static constexpr int StepKindRandom = 0x11;
    static constexpr int StepVolumeChanged = 0x100;

    SoundChannelState();
    virtual ~SoundChannelState();

    void resetAll();
    void reset(int full);
    void setName(const char* text);
    void setKind(uint16_t value);
    void setLevels(int32_t newVolume, int32_t newPan, uint32_t newFrequency, int setVolume);
    void setVolumePercent(uint32_t percent);
    uint32_t volumePercent() const;
    void setChoices(uint16_t count, const char* first, const char* second, const char* third);
    int pickChoice();
    const char* choiceName(int index) const;
    int stepFade(uint32_t now);
    // A fade-out was asked, runs or has ended: the sound plays on toward
    // silence or silently, and counts as over.
    bool fadingOut() const;

    // The record's 262 saved bytes, the type word written as zero.
    void writeRecord(uint8_t* out) const;
    // Reads a saved record; names are cut to their fields and a count, kind
    // or category that no record can hold is taken as none.
    void readRecord(const uint8_t* in);
    void writePiece(uint8_t* out) const;
    // The piece over a record that is otherwise in its construction state.
    void readPiece(const uint8_t* in);

    char name[NameSize];
    char choices[ChoiceMax][NameSize];
    uint32_t enabled;
    uint16_t kind;
    uint16_t choiceCount;
    int32_t volume;
    int32_t pan;
    uint32_t frequency;
    uint16_t fadeState;
    int32_t currentVolume;
    int32_t currentPan;
    uint32_t currentFrequency;
    uint32_t fadeStart;
    uint32_t fadeDuration;
    uint32_t category;
    uint32_t choiceUsed[ChoiceMax];

private:
    // Not empty, and unless allowPlaying, not used in this cycle and not the
    // name playing now.
    bool choiceEligible(int index, bool allowPlaying) const;
    bool anyEligible(int count, bool allowPlaying) const;
};
