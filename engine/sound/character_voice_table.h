// The characters whose voices the player can switch and make louder or
// softer: read once from section CHARACTER of "_system", found again for each
// voice by the start of its file name, and saved raw in the system save.
#pragma once

#include <cstdint>

struct VoiceEntry {
    static constexpr int NameSize = 32;
    static constexpr int PrefixSize = 16;
    static constexpr uint32_t PrefixTooLong = 1;
    char name[NameSize];
    char prefix[PrefixSize];
    // 0xFFFFFF as built; PrefixTooLong when the configured prefix did not fit
    // `prefix`: the entry then matches no voice file (a cut or empty prefix
    // would take other characters' voices).
    uint32_t prefixState;
    uint32_t reserved;
    uint32_t enabled;
    int32_t volume;  // percent
};
static_assert(sizeof(VoiceEntry) == 64, "a voice entry is saved raw");

class CharacterVoiceTable {
public:
    static constexpr int MaxEntries = 50;
    static constexpr uint32_t RecordSize = 3280;

    CharacterVoiceTable();
    virtual ~CharacterVoiceTable();

    int addEntry(const char* line);
    int finishLoading();
    int indexForFile(const char* file) const;
    int indexForVoice(const char* file) const;
    int voiceSettings(int index, float* factor) const;
    int settingsForVoice(const char* file, float* factor) const;
    int32_t voiceVolume(int index) const;
    int32_t voiceAttenuation(const char* file, int32_t volume, int32_t offset) const;
    // Entry index 0 .. total - 1; the others entry of a full table, index 50,
    // is defaultEntry. Null for any other index.
    VoiceEntry* entryAt(int index);

    // The 3280 saved bytes, the type word written as zero.
    void write(uint8_t* out) const;
    // 0, and the table left as it was, when the counts cannot be the table's;
    // an entry's volume beyond 0..100 keeps the entry's own.
    int read(const uint8_t* in);

    uint32_t loaded;
    VoiceEntry entries[MaxEntries];
    VoiceEntry defaultEntry;
    uint32_t count;
    uint32_t total;

private:
    const VoiceEntry& entryOrDefault(int index) const;
};
