/*
 * Holds voice settings per character, finds an entry by matching a voice file's name against
 * prefixes, and turns its volume into a factor or an attenuation. addEntry fills the array line by
 * line; finishLoading then sets total, which bounds the lookups by index and is 0 until then. The
 * prefix search runs over count instead. write and read move the whole table to and from a fixed
 * binary record.
 */
#include "engine/sound/character_voice_table.h"

#include <cstring>

#include "engine/platform/text_utils.h"

namespace {

constexpr float Percent = 0.01f;
constexpr uint32_t Reserved = 0xFFFFFF;
constexpr uint32_t LoadedAt = 4;
constexpr uint32_t EntriesAt = 8;
// The offsets leave 3200 bytes for the entries and 64 for the default entry, room for 50 entries
// of 64 bytes. A change to the layout of VoiceEntry must be matched here.
constexpr uint32_t DefaultAt = 3208;
constexpr uint32_t CountAt = 3272;
constexpr uint32_t TotalAt = 3276;

void clearEntry(VoiceEntry& entry)
{
    // VoiceEntry must stay a plain struct: it is cleared here, and saved and restored, as raw
    // bytes.
    std::memset(&entry, 0, sizeof(entry));
    entry.prefixState = Reserved;
    entry.reserved = Reserved;
    entry.enabled = 1;
    entry.volume = 100;
}

} // namespace

CharacterVoiceTable::CharacterVoiceTable() : loaded(0), count(0), total(0)
{
    for (VoiceEntry& entry : entries)
        clearEntry(entry);
    clearEntry(defaultEntry);
}

CharacterVoiceTable::~CharacterVoiceTable() = default;

int CharacterVoiceTable::addEntry(const char* line)
{
    if (count >= MaxEntries)
        return 0;
    VoiceEntry& entry = entries[count];
    getField(line, 0, ',', entry.name, sizeof(entry.name));
    // The field is there but too long for `prefix`.
    if (!getField(line, 1, ',', entry.prefix, sizeof(entry.prefix)) && line != nullptr && countChar(line, ',') >= 1)
        entry.prefixState = VoiceEntry::PrefixTooLong;
    // Starts from the entry's own volume, since a missing field leaves the variable untouched:
    // "A,ab" keeps it, while "A,ab," has an empty third field and sets 0.
    uint32_t volume = (uint32_t)entry.volume;
    getFieldU32(line, 2, ',', &volume);
    entry.volume = (int32_t)volume;
    ++count;
    return 1;
}

int CharacterVoiceTable::finishLoading()
{
    if (total >= MaxEntries)
        return 0;
    // One position more than the entries: with 3 entries total is 4, and index 3 is what
    // indexForVoice returns for an unmatched file.
    total = count + 1;
    loaded = 1;
    return 1;
}

int CharacterVoiceTable::indexForFile(const char* file) const
{
    if (file == nullptr || file[0] == '\0' || count == 0)
        return -1;
    // The first match wins, so a prefix "ab" placed before "abc" also takes the files meant for
    // "abc".
    for (uint32_t i = 0; i < count; ++i) {
        // getField left this prefix empty, and an empty prefix would match every file.
        if (entries[i].prefixState == VoiceEntry::PrefixTooLong)
            continue;
        const char* prefix = entries[i].prefix;
        if (std::strncmp(file, prefix, std::strlen(prefix)) == 0)
            return (int)i;
    }
    return -1;
}

int CharacterVoiceTable::indexForVoice(const char* file) const
{
    const int index = indexForFile(file);
    return index < 0 ? (int)count : index;
}

// Only the upper bound is checked, so callers must rule out negative indices first.
const VoiceEntry& CharacterVoiceTable::entryOrDefault(int index) const
{
    return index < MaxEntries ? entries[index] : defaultEntry;
}

int CharacterVoiceTable::voiceSettings(int index, float* factor) const
{
    if (index < 0)
        return 0;
    const VoiceEntry& entry = (uint32_t)index < total ? entryOrDefault(index) : defaultEntry;
    if (factor != nullptr)
        *factor = (float)entry.volume * Percent;
    return (int)entry.enabled;
}

// indexForVoice gives no negative index, so a non-null factor is set even for an unmatched file.
int CharacterVoiceTable::settingsForVoice(const char* file, float* factor) const
{
    return voiceSettings(indexForVoice(file), factor);
}

int32_t CharacterVoiceTable::voiceVolume(int index) const
{
    if (index < 0)
        return 0;
    return (uint32_t)index < total ? entryOrDefault(index).volume : defaultEntry.volume;
}

int32_t CharacterVoiceTable::voiceAttenuation(const char* file, int32_t volume, int32_t offset) const
{
    const int index = indexForFile(file);
    // The factor scales volume + offset, and the offset is then taken off again. With volume
    // -1000, offset 10000 and an entry at 50 percent, 9000 becomes 4500 and the result is -5500.
    const float factor = (float)(index < 0 ? defaultEntry : entries[index]).volume * Percent;
    if (factor == 0.0f)
        return -10000;
    return (int32_t)(((double)volume + (double)offset) * factor) - offset;
}

// The pointer leads into the table itself, so changes made through it show in later lookups and in
// write.
VoiceEntry* CharacterVoiceTable::entryAt(int index)
{
    if (index < 0 || (uint32_t)index >= total)
        return nullptr;
    return index < MaxEntries ? &entries[index] : &defaultEntry;
}

void CharacterVoiceTable::write(uint8_t* out) const
{
    std::memset(out, 0, RecordSize);
    std::memcpy(out + LoadedAt, &loaded, sizeof(loaded));
    std::memcpy(out + EntriesAt, entries, sizeof(entries));
    std::memcpy(out + DefaultAt, &defaultEntry, sizeof(defaultEntry));
    std::memcpy(out + CountAt, &count, sizeof(count));
    std::memcpy(out + TotalAt, &total, sizeof(total));
}

int CharacterVoiceTable::read(const uint8_t* in)
{
    uint32_t savedCount = 0;
    uint32_t savedTotal = 0;
    std::memcpy(&savedCount, in + CountAt, sizeof(savedCount));
    std::memcpy(&savedTotal, in + TotalAt, sizeof(savedTotal));
    // Both counts are checked before any member changes, so a refused record leaves the table as
    // it was. The limit on total matches what finishLoading sets.
    if (savedCount > MaxEntries || savedTotal > savedCount + 1)
        return 0;
    std::memcpy(&loaded, in + LoadedAt, sizeof(loaded));
    // The last element holds the default entry, so one loop restores all of them.
    VoiceEntry saved[MaxEntries + 1];
    std::memcpy(saved, in + EntriesAt, sizeof(entries));
    std::memcpy(&saved[MaxEntries], in + DefaultAt, sizeof(defaultEntry));
    count = savedCount;
    total = savedTotal;
    for (int i = 0; i <= MaxEntries; ++i) {
        VoiceEntry& entry = i < MaxEntries ? entries[i] : defaultEntry;
        // Names and prefixes are compared and shown as text; a volume beyond
        // the slider's percent keeps the entry's own.
        const int32_t volume = entry.volume;
        entry = saved[i];
        // Forcing the terminators keeps the strlen in indexForFile inside the array.
        entry.name[VoiceEntry::NameSize - 1] = '\0';
        entry.prefix[VoiceEntry::PrefixSize - 1] = '\0';
        // A saved volume of 150 over an entry at 80 leaves 80.
        if (entry.volume < 0 || entry.volume > 100)
            entry.volume = volume;
    }
    return 1;
}
