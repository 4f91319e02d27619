// CharacterVoiceTable: prefix lookups, the others and default entries,
// attenuation, and the saved table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/sound/character_voice_table.h"

namespace {

// Builds a finished table from configuration lines. finishLoading has to come after the last line,
// because it adds the others entry behind the configured ones.
CharacterVoiceTable tableOf(std::initializer_list<const char*> lines)
{
    CharacterVoiceTable table;
    for (const char* line : lines)
        EXPECT_EQ(1, table.addEntry(line));
    EXPECT_EQ(1, table.finishLoading());
    return table;
}

// The order of the lines decides: with "ka" listed before "kana", "kana_001" belongs to entry 0,
// Kaori. Case counts, so "KA_001" matches nothing. For such a file indexForFile gives -1, while
// indexForVoice gives the others entry, whose index equals the number of configured lines, 3 here.
TEST(CharacterVoiceTableTest, VoicesFindTheirCharacterByTheFirstMatchingPrefix)
{
    const CharacterVoiceTable kaFirst = tableOf({"Kaori,ka,80", "Kanako,kana,60", "Mio,mi,100"});
    const CharacterVoiceTable kanaFirst = tableOf({"Kanako,kana,60", "Kaori,ka,80"});
    // A prefix of 16 bytes does not fit: that entry matches nothing, not every voice.
    const CharacterVoiceTable tooLong = tableOf({"Long,abcdefghijklmnop,50", "Kaori,ka,80"});
    const struct {
        const CharacterVoiceTable& table;
        const char* file;
        int index;
        int voice;
    } cases[] = {
        {kaFirst, "kana_001", 0, 0}, {kanaFirst, "kana_001", 0, 0}, {kanaFirst, "ka_001", 1, 1},
        {kaFirst, "mi_002", 2, 2},   {kaFirst, "KA_001", -1, 3},    {kaFirst, "xx_001", -1, 3},
        {kaFirst, "", -1, 3},
        {tooLong, "ka_001", 1, 1},   {tooLong, "abcdefghijklmnop_01", -1, 2}, {tooLong, "zz_001", -1, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.index, c.table.indexForFile(c.file)) << c.file;
        EXPECT_EQ(c.voice, c.table.indexForVoice(c.file)) << c.file;
    }
    EXPECT_STREQ("Kanako", kaFirst.entries[1].name);
    EXPECT_EQ(60, kaFirst.entries[1].volume);
    // Three configured lines and the others entry.
    EXPECT_EQ(4u, kaFirst.total);
}

TEST(CharacterVoiceTableTest, SettingsComeFromTheEntryTheOthersEntryOrTheDefault)
{
    CharacterVoiceTable table = tableOf({"A,a_,80", "B,b_,60", "C,c_,40"});
    table.entries[3].volume = 30;  // the others entry
    table.entries[3].enabled = 0;
    table.defaultEntry.volume = 25;
    // The factor is the volume over 100. Index 3 is the others entry. 4 and 60 lie beyond it and
    // take the default entry. -1 is refused with 0 and leaves the factor at its marker value.
    const struct {
        int index;
        int enabled;
        float factor;
        int32_t volume;
    } cases[] = {{1, 1, 0.6f, 60}, {3, 0, 0.3f, 30}, {4, 1, 0.25f, 25}, {60, 1, 0.25f, 25}, {-1, 0, -1.0f, 0}};
    for (const auto& c : cases) {
        float factor = -1.0f;
        EXPECT_EQ(c.enabled, table.voiceSettings(c.index, &factor)) << c.index;
        EXPECT_FLOAT_EQ(c.factor, factor) << c.index;
        EXPECT_EQ(c.volume, table.voiceVolume(c.index)) << c.index;
    }
    float factor = 0;
    EXPECT_EQ(0, table.settingsForVoice("zz_01", &factor));  // the others entry
    EXPECT_FLOAT_EQ(0.3f, factor);

    // Attenuation scales about the offset; no match takes the default entry.
    table.entries[0].volume = 50;
    table.entries[1].volume = 0;
    // With offset 5000 and volume 50: (-1000 + 5000) * 0.5 - 5000 = -3000.
    EXPECT_EQ(-3000, table.voiceAttenuation("a_01", -1000, 5000));
    // Volume 0 does not follow the formula, which would give -5000. It goes straight to -10000,
    // the DirectSound value for silence.
    EXPECT_EQ(-10000, table.voiceAttenuation("b_01", -1000, 5000));
    // The default's 25 percent gives 4000 * 0.25 - 5000 = -4000. The others entry's 30 would give
    // -3800, so this call differs from settingsForVoice, which used the others entry for the same
    // kind of name.
    EXPECT_EQ(-4000, table.voiceAttenuation("zz_01", -1000, 5000));
}

TEST(CharacterVoiceTableTest, AnEmptyConfigurationLeavesOnlyTheOthersEntry)
{
    CharacterVoiceTable table;
    EXPECT_EQ(1, table.finishLoading());
    EXPECT_EQ(0u, table.count);
    EXPECT_EQ(1u, table.total);
    // The others entry starts enabled at full volume, so without any configuration each voice
    // plays unchanged.
    float factor = 0;
    EXPECT_EQ(1, table.settingsForVoice("v_001", &factor));
    EXPECT_FLOAT_EQ(1.0f, factor);
    EXPECT_EQ(0xFFFFFFu, table.entries[0].prefixState);
}

// All 50 slots are taken by configured lines, so the others entry has no slot of its own. It still
// counts in total, 51, and index 50 is answered with defaultEntry.
TEST(CharacterVoiceTableTest, AFullTableRefusesMoreLinesAndItsOthersEntryIsTheDefault)
{
    CharacterVoiceTable table;
    for (int i = 0; i < CharacterVoiceTable::MaxEntries; ++i)
        ASSERT_EQ(1, table.addEntry(std::string("N").append(std::to_string(i)).append(",p").append(std::to_string(i))
                                        .append("_,90").c_str()));
    EXPECT_EQ(0, table.addEntry("late,late_,10"));
    EXPECT_EQ(1, table.finishLoading());
    EXPECT_EQ(51u, table.total);
    EXPECT_EQ(50, table.indexForVoice("late_01"));
    // Switching the default off silences unmatched voices here, since both are the same entry in a
    // full table. The null pointer asks for the enabled flag without the factor.
    table.defaultEntry.enabled = 0;
    EXPECT_EQ(0, table.settingsForVoice("late_01", nullptr));
    EXPECT_EQ(&table.defaultEntry, table.entryAt(50));
    EXPECT_EQ(&table.entries[49], table.entryAt(49));
    // 50 is the last valid index, and anything at total or beyond gives null.
    EXPECT_EQ(nullptr, table.entryAt(51));
    // The table is already finished, and a second call is refused.
    EXPECT_EQ(0, table.finishLoading());
}

TEST(CharacterVoiceTableTest, TheSavedTableRoundTripsAndDamagedCountsAreRefused)
{
    CharacterVoiceTable table = tableOf({"A,a_,80", "B,b_,60"});
    table.entries[1].enabled = 0;
    uint8_t bytes[CharacterVoiceTable::RecordSize];
    // The filler makes any byte that write leaves alone stand out. The first four must come out as
    // zero.
    std::memset(bytes, 0xAA, sizeof(bytes));
    table.write(bytes);
    uint32_t count = 0;
    std::memcpy(&count, bytes + 3272, 4);
    EXPECT_EQ(2u, count);
    // Entries start at byte 8 and take 64 bytes each, with the prefix 32 bytes in, so this is the
    // prefix of entry 1.
    EXPECT_STREQ("b_", reinterpret_cast<const char*>(bytes + 8 + 64 + 32));
    EXPECT_EQ(0, bytes[0] | bytes[1] | bytes[2] | bytes[3]);

    // The record alone is enough: no lines are added and finishLoading is not called, yet the
    // lookups work and total is 3.
    CharacterVoiceTable loaded;
    ASSERT_EQ(1, loaded.read(bytes));
    EXPECT_EQ(1, loaded.indexForFile("b_7"));
    EXPECT_EQ(0, loaded.settingsForVoice("b_7", nullptr));
    EXPECT_EQ(3u, loaded.total);

    // The count at 3272 may not exceed 50, and the total at 3276 must agree with it: 2 entries
    // make 3, not 4.
    const struct {
        uint32_t offset;
        uint32_t value;
    } damage[] = {{3272, 51}, {3276, 4}};
    for (const auto& d : damage) {
        uint8_t bad[CharacterVoiceTable::RecordSize];
        std::memcpy(bad, bytes, sizeof(bad));
        std::memcpy(bad + d.offset, &d.value, 4);
        // A refused record must leave the table that was there in use, not half overwritten.
        CharacterVoiceTable kept = tableOf({"K,k_,10"});
        EXPECT_EQ(0, kept.read(bad)) << d.offset;
        EXPECT_EQ(1u, kept.count);
        EXPECT_STREQ("k_", kept.entries[0].prefix);
    }
}

// A volume beyond the percent the slider gives keeps the entry's own, the
// configuration's; the rest of the saved table is taken.
TEST(CharacterVoiceTableTest, ASavedVolumeOutOfItsPercentKeepsTheEntrysOwn)
{
    CharacterVoiceTable table = tableOf({"A,a_,80", "B,b_,60"});
    uint8_t bytes[CharacterVoiceTable::RecordSize];
    table.write(bytes);
    // 101 and -1 lie just outside 0 to 100 and are dropped. 55 and 0 are valid and taken.
    const int32_t volumes[] = {101, -1, 55, 0};  // entry 0, entry 1, the others entry, defaultEntry
    // The volume sits 60 bytes into an entry. The default entry follows the 50 slots: 8 + 50 * 64
    // = 3208.
    const uint32_t offsets[] = {8 + 60, 8 + 64 + 60, 8 + 2 * 64 + 60, 3208 + 60};
    for (int i = 0; i < 4; ++i)
        std::memcpy(bytes + offsets[i], &volumes[i], 4);
    bytes[8 + 64 + 56] = 0;  // B's voice switched off
    // These volumes differ from the saved 80 and 60, so the checks can tell a kept value from a
    // loaded one.
    CharacterVoiceTable loaded = tableOf({"A,a_,30", "B,b_,40"});
    ASSERT_EQ(1, loaded.read(bytes));
    EXPECT_EQ(30, loaded.voiceVolume(0));
    EXPECT_EQ(40, loaded.voiceVolume(1));
    EXPECT_EQ(55, loaded.voiceVolume(2));
    EXPECT_EQ(0, loaded.defaultEntry.volume);
    EXPECT_EQ(0u, loaded.entries[1].enabled) << "the entry's other fields are taken";
}

} // namespace
