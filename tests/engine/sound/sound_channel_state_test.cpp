// SoundChannelState: percent volumes, fades, random choices and the saved record.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/sound/sound_channel_state.h"
#include "host/win32/crt.h"

namespace {

// Pins both directions of the volume scale. The non-zero rows lie on 50 * percent - 5001, so 50
// gives 2500 - 5001 = -2501 and 1 gives -4951. Zero leaves that line and drops to -10000, and 150
// goes on above zero to 2499 because the setter does not clamp.
TEST(SoundChannelStateTest, PercentsMapToVolumesAndReadBack)
{
    const struct {
        uint32_t percent;
        int32_t volume;
    } cases[] = {{0, -10000}, {1, -4951}, {50, -2501}, {100, -1}, {150, 2499}};
    for (const auto& c : cases) {
        SoundChannelState record;
        record.setVolumePercent(c.percent);
        EXPECT_EQ(c.volume, record.volume) << c.percent << " %";
    }
    // Reading back must undo the mapping exactly for the whole percents 0 to 100, including the
    // jump between 0 and 1, so a rounding slip of one percent shows here.
    for (uint32_t percent = 0; percent <= 100; ++percent) {
        SoundChannelState record;
        record.setVolumePercent(percent);
        EXPECT_EQ(percent, record.volumePercent());
    }
}

TEST(SoundChannelStateTest, FadesStepTowardTheirEndAndStopJustPastIt)
{
    // A fading step reports the volume bit together with the bit for the record's kind, here a
    // loop. The test expects both even on the step that ends the fade.
    constexpr int Changed = SoundChannelState::StepVolumeChanged | SoundChannelState::StepKindOther;
    const struct {
        uint16_t state;
        uint32_t duration;
        // The first call turns a pending fade into a running one and fixes its start, so 1500
        // means 500 of 1000 elapsed: -10000 + 8000 / 2 = -6000. At 2000 the end level is reached
        // but the fade still runs; only 2001, past the duration, ends it. A duration of 0 ends
        // within the first call.
        uint32_t now;  // the first step is at 1000
        int32_t current;
        uint16_t stateAfter;
    } cases[] = {
        {FadeInPending, 1000, 1000, -10000, FadingIn},  {FadeInPending, 1000, 1500, -6000, FadingIn},
        {FadeInPending, 1000, 2000, -2000, FadingIn},   {FadeInPending, 1000, 2001, -2000, FadeNone},
        {FadeOutPending, 1000, 1500, -6000, FadingOut}, {FadeOutPending, 1000, 2001, -10000, FadeNone},
        {FadeOutPending, 0, 1000, -10000, FadeNone},    {FadeInPending, 0, 1000, -2000, FadeNone},
    };
    for (const auto& c : cases) {
        SoundChannelState record;
        // The set volume of -2000 is where a fade-in arrives and where a fade-out begins; -10000
        // is the other end of both.
        record.setLevels(-2000, 0, 0, 1);
        record.setKind(KindLoop);
        record.fadeState = c.state;
        record.fadeDuration = c.duration;
        EXPECT_EQ(Changed, record.stepFade(1000));
        // Rows judged at 1000 get one call only. The zero-duration fades are over by then, and
        // another step would no longer report a volume change.
        if (c.now != 1000) {
            EXPECT_EQ(Changed, record.stepFade(c.now));
        }
        EXPECT_EQ(c.current, record.currentVolume) << "state " << c.state << " at " << c.now;
        EXPECT_EQ(c.stateAfter, record.fadeState) << "state " << c.state << " at " << c.now;
    }
}

TEST(SoundChannelStateTest, StepsWithoutAFadeReportTheKindOnly)
{
    const struct {
        uint16_t kind;
        uint16_t fade;
        // With no fade running only the kind is reported: 0 for none, 1 for once or music, 0x11
        // for random. The fade state 7 in the last row is unknown and counts as no fade.
        int result;
    } cases[] = {{KindNone, FadeNone, 0}, {KindOnce, FadeNone, 1}, {KindRandom, FadeNone, 0x11},
                 {KindMusic, 7, 1}};
    for (const auto& c : cases) {
        SoundChannelState record;
        record.setLevels(-500, 0, 0, 1);
        record.setKind(c.kind);
        record.fadeState = c.fade;
        EXPECT_EQ(c.result, record.stepFade(5000));
        // The current volume stays at the set level, so a step without a fade moves nothing.
        EXPECT_EQ(-500, record.currentVolume);
    }
}

// Covers the two depths of reset: argument 0 clears what is playing but keeps the random choices
// and their used marks, argument 1 drops those as well. The levels, the enabled flag and the
// category outlive both.
TEST(SoundChannelStateTest, ResetsKeepTheUserSettingsAndFullResetsDropTheChoices)
{
    SoundChannelState record;
    record.setLevels(-700, 300, 22050, 1);
    record.enabled = 0;
    record.category = 172;
    record.setName("se01");
    record.setKind(KindRandom);
    record.setChoices(3, "a", "b", "c");
    record.choiceUsed[1] = 1;
    // An unfinished fade-out is imitated by moving the current volume away from the set -700, so
    // the check after the reset proves that the set level is copied back.
    record.currentVolume = -9000;
    record.fadeState = FadingOut;

    record.reset(0);
    EXPECT_STREQ("", record.name);
    EXPECT_EQ(KindNone, record.kind);
    EXPECT_EQ(3, record.choiceCount);
    EXPECT_EQ(1u, record.choiceUsed[1]);
    EXPECT_EQ(-700, record.currentVolume);
    EXPECT_EQ(FadeNone, record.fadeState);

    record.reset(1);
    EXPECT_EQ(0, record.choiceCount);
    EXPECT_EQ(0u, record.choiceUsed[1]);
    // The count is 0 now, so even index 0 has no name and gives null rather than an old string.
    EXPECT_EQ(nullptr, record.choiceName(0));
    EXPECT_EQ(0u, record.enabled);
    EXPECT_EQ(172u, record.category);
    EXPECT_EQ(-700, record.volume);
    EXPECT_EQ(300, record.currentPan);
    EXPECT_EQ(22050u, record.currentFrequency);
}

// Plays the picks one after the other, as the channel does: each becomes the name playing.
std::string playPicks(SoundChannelState& record, int picks)
{
    std::string order;
    for (int i = 0; i < picks; ++i) {
        const int index = record.pickChoice();
        EXPECT_NE(nullptr, record.choiceName(index));
        // EXPECT_NE does not leave the function, so this break keeps a null name out of setName
        // and the string.
        if (record.choiceName(index) == nullptr)
            break;
        // The next pick avoids the name that is playing, so the pick has to be stored in the
        // record before pickChoice runs again.
        record.setName(record.choiceName(index));
        order += record.name;
    }
    return order;
}

TEST(SoundChannelStateTest, RandomChoicesComeInCyclesAndNeverRepeatThePlayingName)
{
    // A fixed seed makes the random order the same on every run, so a failure can be repeated.
    crtSrand(12345);
    SoundChannelState record;
    record.setChoices(3, "X", "Y", "Z");
    record.setName("Y");
    const std::string order = playPicks(record, 30);
    ASSERT_EQ(30u, order.size());
    // "Y" was already playing before the first pick, so the very first choice has to avoid it too.
    EXPECT_NE('Y', order[0]);
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_NE(order[i - 1], order[i]) << order;
    // Thirty picks are ten cycles of three, and each block of three must hold three different
    // names. The loop above also covers the seams, such as picks 2 and 3, where a new cycle could
    // otherwise open with the name that closed the last one.
    for (size_t cycle = 0; cycle < order.size(); cycle += 3)
        EXPECT_EQ(3u, std::set<char>(order.begin() + cycle, order.begin() + cycle + 3).size()) << order;

    SoundChannelState two;
    // With two names, avoiding the playing one leaves a single candidate, so the order is fixed
    // whatever the random numbers are: X is playing, hence Y, X, Y and so on.
    two.setChoices(2, "X", "Y", "");
    two.setName("X");
    EXPECT_EQ("YXYXYXYX", playPicks(two, 8));
}

// Guards against a search that goes on forever when no other name is left: the playing name may
// then repeat.
TEST(SoundChannelStateTest, ListsThatCannotAvoidThePlayingNameStillEnd)
{
    crtSrand(7);
    const struct {
        const char* names[3];
        const char* playing;
        // In the last row "b" is picked first because "a" plays, then one "a". The other "a" is
        // still unpicked but equals the playing name, so the third pick is "b" again. In the first
        // row the empty names are passed over although the count is 3.
        const char* expected;  // the picks, each replacing the playing name
    } cases[] = {
        {{"a", "", ""}, "a", "aaaa"},
        {{"a", "a", "a"}, "a", "aaaa"},
        {{"a", "a", "b"}, "a", "baba"},
    };
    for (const auto& c : cases) {
        SoundChannelState record;
        record.setChoices(3, c.names[0], c.names[1], c.names[2]);
        record.setName(c.playing);
        const std::string order = playPicks(record, 4);
        EXPECT_EQ(c.expected, order);
    }
    SoundChannelState empty;
    // A record without choices answers -1, which choiceName turns into null. Three empty names
    // still count as choices, so below the index is valid and its name is an empty string.
    EXPECT_EQ(-1, empty.pickChoice());
    empty.setChoices(3, "", "", "");
    const int index = empty.pickChoice();
    EXPECT_STREQ("", empty.choiceName(index));
}

TEST(SoundChannelStateTest, ChoiceNamesExistOnlyBelowTheCount)
{
    SoundChannelState record;
    record.setChoices(3, "a", "b", "c");
    EXPECT_STREQ("c", record.choiceName(2));
    EXPECT_EQ(nullptr, record.choiceName(3));
    EXPECT_EQ(nullptr, record.choiceName(-1));
}

TEST(SoundChannelStateTest, TheSavedRecordKeepsItsOffsetsAndDamageIsContained)
{
    SoundChannelState record;
    record.setName("bgm01");
    record.setKind(KindMusic);
    record.setLevels(-1234, -50, 44100, 1);
    record.category = 172;
    record.choiceUsed[4] = 1;
    uint8_t bytes[SoundChannelState::RecordSize];
    // The buffer is filled with a non-zero pattern first, so the zero check on the first four
    // bytes can pass only if writeRecord really wrote them.
    std::memset(bytes, 0xAA, sizeof(bytes));
    record.writeRecord(bytes);
    int32_t volume = 0;
    uint32_t category = 0;
    uint32_t used = 0;
    // The fields are copied out because 238 and 258 are not multiples of four, and reading through
    // a cast pointer would be misaligned. The mark checked at 258 is number 4: the category ends
    // at 242, and four marks of 4 bytes precede it.
    std::memcpy(&volume, bytes + 204, 4);
    std::memcpy(&category, bytes + 238, 4);
    std::memcpy(&used, bytes + 258, 4);
    EXPECT_EQ(0, bytes[0] | bytes[1] | bytes[2] | bytes[3]);
    EXPECT_STREQ("bgm01", reinterpret_cast<const char*>(bytes + 4));
    EXPECT_EQ(KindMusic, bytes[200]);
    EXPECT_EQ(-1234, volume);
    EXPECT_EQ(172u, category);
    EXPECT_EQ(1u, used);

    uint8_t piece[SoundChannelState::PieceSize];
    record.writePiece(piece);
    // The piece is the same layout without the first four bytes, so both forms must stay in step
    // when a field moves.
    EXPECT_EQ(0, std::memcmp(piece, bytes + 4, sizeof(piece)));
    SoundChannelState fromPiece;
    fromPiece.readPiece(piece);
    EXPECT_STREQ("bgm01", fromPiece.name);
    EXPECT_EQ(-1234, fromPiece.volume);
    EXPECT_EQ(44100u, fromPiece.frequency);
    // The category lies behind the end of the piece, so reading one leaves the fresh record's 0 in
    // place.
    EXPECT_EQ(0u, fromPiece.category);

    // A name without its end, a count, kind and category out of range.
    std::memset(bytes + 4, 'n', 32);
    // Values out of range fall back one by one: kind 9 becomes none, count 6 becomes 0 and
    // category 300 becomes 0.
    bytes[200] = 9;
    bytes[202] = 6;
    category = 300;
    std::memcpy(bytes + 238, &category, 4);
    SoundChannelState damaged;
    damaged.readRecord(bytes);
    // The name field has 32 bytes and all were overwritten, so the reader must put the terminator
    // in the last one, leaving 31 characters.
    EXPECT_EQ(31u, std::strlen(damaged.name));
    EXPECT_EQ(KindNone, damaged.kind);
    EXPECT_EQ(0, damaged.choiceCount);
    EXPECT_EQ(0u, damaged.category);
    // The undamaged volume is still taken: a bad field does not cost the rest of the record.
    EXPECT_EQ(-1234, damaged.volume);
}

// Levels that no buffer takes keep the record's own: the settings screen
// would place a slider far off its track, and the buffer refuse the level.
TEST(SoundChannelStateTest, ASavedLevelNoBufferTakesKeepsTheRecordsOwn)
{
    const struct {
        uint32_t offset;
        int32_t stored;
        // Whether the reader accepts the value. The rows mark the limits: volume -10000 to 0, pan
        // down to -10000 and no further than 10000, frequency 100 to 200000 or exactly 0.
        bool taken;
    } cases[] = {
        {204, 1, false},      {204, -10001, false}, {204, 0, true},       {204, -10000, true},
        {208, 10001, false},  {208, -10001, false}, {208, -10000, true},  {222, 20000, false},
        {212, 99, false},     {212, 200001, false}, {212, 0, true},       {212, 100, true},
        {218, 5000, false},   {226, 7, false},
    };
    SoundChannelState saved;
    uint8_t bytes[SoundChannelState::RecordSize];
    saved.writeRecord(bytes);
    for (const auto& c : cases) {
        uint8_t damaged[SoundChannelState::RecordSize];
        std::memcpy(damaged, bytes, sizeof(damaged));
        std::memcpy(damaged + c.offset, &c.stored, 4);
        SoundChannelState record;
        // Distinct levels are set before reading, so a kept value can be told from the defaults in
        // the saved bytes.
        record.setLevels(-700, 300, 22050, 1);
        record.readRecord(damaged);
        int32_t now = 0;
        uint8_t written[SoundChannelState::RecordSize];
        // Writing the record out again lets one offset serve for both the damage and the check,
        // whichever field it belongs to.
        record.writeRecord(written);
        std::memcpy(&now, written + c.offset, 4);
        // Offsets 204 and 218 hold volumes, 212 and 226 frequencies, and the remaining 208 and 222
        // pans.
        const int32_t own = c.offset == 204 || c.offset == 218 ? -700 : c.offset == 212 || c.offset == 226 ? 22050 : 300;
        EXPECT_EQ(c.taken ? c.stored : own, now) << "offset " << c.offset << " value " << c.stored;
    }
}

} // namespace
