/*
 * Holds the settings of one sound channel and works out its random picks and fade levels, without
 * touching a sound buffer itself. `volume`, `pan` and `frequency` are the set levels, the
 * `current` fields those in force now. stepFade must be called repeatedly with the time: it moves
 * currentVolume between Silent and `volume`. pickChoice shares `choiceUsed` between calls so that
 * names do not repeat within a cycle. For saving, the fields are copied to fixed byte offsets, and
 * the shorter piece is cut from such a full record.
 */
#include "engine/sound/sound_channel_state.h"

#include <cstring>

#include "host/win32/crt.h"

namespace {

constexpr float Percent = 0.01f;
// Draws before a pick stops relying on chance and takes the first eligible choice.
constexpr int PickDraws = 64;
constexpr uint32_t CategoryFirst = 170;
constexpr uint32_t CategoryLast = 175;

// Byte offsets of the saved record; the type word takes bytes 0..3.
constexpr uint32_t NameAt = 4;
constexpr uint32_t ChoicesAt = 36;
constexpr uint32_t EnabledAt = 196;
constexpr uint32_t KindAt = 200;
constexpr uint32_t CountAt = 202;
constexpr uint32_t VolumeAt = 204;
constexpr uint32_t PanAt = 208;
constexpr uint32_t FrequencyAt = 212;
constexpr uint32_t FadeStateAt = 216;
// The two-byte fade state before it puts this field at 218, off four-byte alignment, as are those
// after it. put and take therefore copy bytes instead of casting pointers.
constexpr uint32_t CurrentVolumeAt = 218;
constexpr uint32_t CurrentPanAt = 222;
constexpr uint32_t CurrentFrequencyAt = 226;
constexpr uint32_t FadeStartAt = 230;
constexpr uint32_t FadeDurationAt = 234;
constexpr uint32_t CategoryAt = 238;
// Five flags of four bytes end the record: 242 + 20 = 262, RecordSize.
constexpr uint32_t UsedAt = 242;

void copyName(char* out, const char* text)
{
    // Clearing the whole field first ends the name after at most 31 characters and keeps old bytes
    // out of the saved record. Null gives an empty name.
    std::memset(out, 0, SoundChannelState::NameSize);
    if (text != nullptr)
        std::strncpy(out, text, SoundChannelState::NameSize - 1);
}

template <typename T>
void put(uint8_t* out, uint32_t at, const T& value)
{
    std::memcpy(out + at, &value, sizeof(T));
}

template <typename T>
void take(const uint8_t* in, uint32_t at, T& value)
{
    std::memcpy(&value, in + at, sizeof(T));
}

} // namespace

// resetAll leaves `category` and `choiceUsed` alone, so they get their first values here.
SoundChannelState::SoundChannelState() : category(0), choiceUsed()
{
    resetAll();
}

SoundChannelState::~SoundChannelState() = default;

void SoundChannelState::resetAll()
{
    std::memset(name, 0, sizeof(name));
    std::memset(choices, 0, sizeof(choices));
    kind = KindNone;
    choiceCount = 0;
    enabled = 1;
    volume = 0;
    pan = 0;
    frequency = 0;
    // Comes last because reset copies the set levels into the current ones.
    reset(0);
}

// Without `full` the choices and their used marks survive, so a random effect goes on with its
// cycle. Set levels, switch and category are kept in both cases.
void SoundChannelState::reset(int full)
{
    std::memset(name, 0, sizeof(name));
    kind = KindNone;
    if (full) {
        std::memset(choices, 0, sizeof(choices));
        choiceCount = 0;
        std::memset(choiceUsed, 0, sizeof(choiceUsed));
    }
    currentVolume = volume;
    currentPan = pan;
    currentFrequency = frequency;
    fadeState = FadeNone;
    fadeStart = 0;
    fadeDuration = 0;
}

void SoundChannelState::setName(const char* text)
{
    copyName(name, text);
}

void SoundChannelState::setKind(uint16_t value)
{
    kind = value;
}

void SoundChannelState::setLevels(int32_t newVolume, int32_t newPan, uint32_t newFrequency, int setVolume)
{
    // With setVolume 0 both volumes stay as they are, so a running fade keeps its level and
    // target.
    if (setVolume) {
        volume = newVolume;
        currentVolume = newVolume;
    }
    pan = newPan;
    currentPan = newPan;
    frequency = newFrequency;
    currentFrequency = newFrequency;
}

// 1 to 100 percent map to about -4951..-1 in steps of 50, while 0 jumps down to Silent. 50 gives
// -2501. currentVolume does not follow here.
void SoundChannelState::setVolumePercent(uint32_t percent)
{
    // In double with the single-precision constant: 100 % gives -1, not 0.
    if (percent == 0)
        volume = Silent;
    else
        volume = -5000 - (int32_t)((double)percent * (double)Percent * -5000.0);
}

uint32_t SoundChannelState::volumePercent() const
{
    if (volume == Silent)
        return 0;
    const double percent = ((double)volume + 5000.0) / 50.0;
    // Rounding undoes the small loss of setVolumePercent: -2501 gives 49.98 and so 50.
    return percent <= 0 ? 0 : (uint32_t)(percent + 0.5);
}

void SoundChannelState::setChoices(uint16_t count, const char* first, const char* second, const char* third)
{
    copyName(choices[0], first);
    copyName(choices[1], second);
    copyName(choices[2], third);
    choiceCount = count < ChoiceMax ? count : ChoiceMax;
}

const char* SoundChannelState::choiceName(int index) const
{
    // The -1 that pickChoice returns for an empty list ends up here as null.
    if (index < 0 || index >= choiceCount || index >= ChoiceMax)
        return nullptr;
    return choices[index];
}

bool SoundChannelState::choiceEligible(int index, bool allowPlaying) const
{
    if (choices[index][0] == '\0')
        return false;
    if (allowPlaying)
        return true;
    return !choiceUsed[index] && (name[0] == '\0' || std::strcmp(choices[index], name) != 0);
}

bool SoundChannelState::anyEligible(int count, bool allowPlaying) const
{
    for (int i = 0; i < count; ++i)
        if (choiceEligible(i, allowPlaying))
            return true;
    return false;
}

int SoundChannelState::pickChoice()
{
    const int count = choiceCount < ChoiceMax ? choiceCount : ChoiceMax;
    if (count == 0)
        return -1;
    // A list whose only unused names are empty or the one playing now would
    // keep the draw going for ever: such a cycle ends early, and a list that
    // holds nothing but the name playing now plays it again.
    bool allowPlaying = false;
    // With A used and B playing, nothing is eligible; clearing the marks makes A eligible again.
    // With B as the sole name, clearing does not help and B may repeat.
    if (!anyEligible(count, false)) {
        std::memset(choiceUsed, 0, sizeof(choiceUsed));
        allowPlaying = !anyEligible(count, false);
    }
    int index = crtRand() % count;
    if (!anyEligible(count, allowPlaying))
        return index;  // only empty names
    for (int draw = 1; !choiceEligible(index, allowPlaying) && draw < PickDraws; ++draw)
        index = crtRand() % count;
    // Reached without an eligible index only when all draws missed; the scan then stops at the
    // first eligible one, which the check above proved to exist.
    for (int i = 0; i < count && !choiceEligible(index, allowPlaying); ++i)
        index = i;
    choiceUsed[index] = 1;
    bool allUsed = true;
    for (int i = 0; i < count; ++i)
        allUsed = allUsed && choiceUsed[i];
    // A finished cycle starts over at once. An empty name is never marked, so a list holding one
    // starts over through the check at the top instead.
    if (allUsed)
        std::memset(choiceUsed, 0, sizeof(choiceUsed));
    return index;
}

int SoundChannelState::stepFade(uint32_t now)
{
    const int kindCode = kind == KindNone ? StepKindNone : kind == KindRandom ? StepKindRandom : StepKindOther;
    // A fade state read from a save is not checked there; a value beyond the known ones counts as
    // no fade here.
    if (fadeState == FadeNone || fadeState > FadeOutPending)
        return kindCode;
    if (fadeState == FadeInPending) {
        fadeState = FadingIn;
        // The fade is timed from its first step, so the wait between request and step does not
        // shorten it.
        fadeStart = now;
    } else if (fadeState == FadeOutPending) {
        fadeState = FadingOut;
        fadeStart = now;
    }
    // A fade of no length is over at once; at exactly its length a fade
    // stays on for one more step.
    const double t = fadeDuration == 0 ? 2.0 : (double)(uint32_t)(now - fadeStart) / (double)fadeDuration;
    // The elapsed time is an unsigned difference and stays right when the clock wraps: start
    // 0xFFFFFFF0 and now 0x10 give 32.
    if (t > 1.0) {
        const bool in = fadeState == FadingIn;
        fadeState = FadeNone;
        currentVolume = in ? volume : Silent;
        return kindCode | StepVolumeChanged;
    }
    // The fade is linear between -10000 and `volume`. For volume -2000 the range is 8000: at a
    // quarter of the time a fade-in stands at -8000 and a fade-out at -4000.
    const double range = (double)volume + 10000.0;
    if (fadeState == FadingIn)
        currentVolume = (int32_t)(range * t) - 10000;
    else
        currentVolume = (int32_t)(range * (1.0 - t)) - 10000;
    return kindCode | StepVolumeChanged;
}

bool SoundChannelState::fadingOut() const
{
    // An ended fade-out leaves the sound at silence below a volume that is not.
    return fadeState == FadingOut || fadeState == FadeOutPending
           || (fadeState == FadeNone && currentVolume == Silent && volume != Silent);
}

void SoundChannelState::writeRecord(uint8_t* out) const
{
    // Also gives the type word its zero, since nothing below writes bytes 0..3.
    std::memset(out, 0, RecordSize);
    std::memcpy(out + NameAt, name, sizeof(name));
    std::memcpy(out + ChoicesAt, choices, sizeof(choices));
    put(out, EnabledAt, enabled);
    put(out, KindAt, kind);
    put(out, CountAt, choiceCount);
    put(out, VolumeAt, volume);
    put(out, PanAt, pan);
    put(out, FrequencyAt, frequency);
    put(out, FadeStateAt, fadeState);
    put(out, CurrentVolumeAt, currentVolume);
    put(out, CurrentPanAt, currentPan);
    put(out, CurrentFrequencyAt, currentFrequency);
    put(out, FadeStartAt, fadeStart);
    put(out, FadeDurationAt, fadeDuration);
    put(out, CategoryAt, category);
    std::memcpy(out + UsedAt, choiceUsed, sizeof(choiceUsed));
}

void SoundChannelState::readRecord(const uint8_t* in)
{
    std::memcpy(name, in + NameAt, sizeof(name));
    std::memcpy(choices, in + ChoicesAt, sizeof(choices));
    // The terminators let strcmp and other string calls stop inside a field that was saved full.
    name[NameSize - 1] = '\0';
    for (char* choice : choices)
        choice[NameSize - 1] = '\0';
    take(in, EnabledAt, enabled);
    take(in, KindAt, kind);
    take(in, CountAt, choiceCount);
    take(in, VolumeAt, volume);
    take(in, PanAt, pan);
    take(in, FrequencyAt, frequency);
    take(in, FadeStateAt, fadeState);
    take(in, CurrentVolumeAt, currentVolume);
    take(in, CurrentPanAt, currentPan);
    take(in, CurrentFrequencyAt, currentFrequency);
    take(in, FadeStartAt, fadeStart);
    take(in, FadeDurationAt, fadeDuration);
    take(in, CategoryAt, category);
    std::memcpy(choiceUsed, in + UsedAt, sizeof(choiceUsed));
    if (kind > KindMusic)
        kind = KindNone;
    // Dropped to none rather than cut to the maximum, so pickChoice returns -1.
    if (choiceCount > ChoiceMax)
        choiceCount = 0;
    // The category indexes the settings bytes.
    if (category != 0 && (category < CategoryFirst || category > CategoryLast))
        category = 0;
}

void SoundChannelState::writePiece(uint8_t* out) const
{
    uint8_t record[RecordSize];
    writeRecord(record);
    // Bytes 4..215 run from the name to the frequency and stop just before the fade state, so
    // fade, current levels, category and used marks are left out.
    std::memcpy(out, record + PieceOffset, PieceSize);
}

void SoundChannelState::readPiece(const uint8_t* in)
{
    uint8_t record[RecordSize];
    // A fresh state supplies what the piece lacks: no fade, category 0, no used marks, and current
    // levels of 0 whatever levels the piece sets.
    SoundChannelState().writeRecord(record);
    std::memcpy(record + PieceOffset, in, PieceSize);
    readRecord(record);
}
