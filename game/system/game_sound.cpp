// The game's sound interface: finds each sound, keeps its channel record up
// to date, works out its volume from the channel, the caller's percent, the
// character's voice settings and the effect category, and drives the sound
// system; once a frame the fades, the random effects and the voice ducking.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/platform/text_utils.h"
#include "game/system/game_system.h"

namespace {

// Plays and stops music, voices and effects, with one SoundChannelState per channel as the shared
// record of name, kind, levels and fade. A play method finds the file through files.locate,
// rewrites the record, opens or loads the sound and sets its levels before starting it. Fades are
// merely noted in the record; updateSound, meant to run once a frame, carries them out, starts the
// next random effect and lowers effects while a voice speaks. Sound buffers are numbered one below
// their channel, and the voice is buffer 0.
constexpr uint32_t FileKindVoices = 6;
constexpr uint32_t FileKindEffects = 7;
constexpr uint32_t FileKindSystemSounds = 8;
constexpr uint32_t FileKindMusic = 9;
constexpr uint32_t OwnVolume = 100;
constexpr uint32_t OwnVolumeToo = 9999;
constexpr int32_t FadeStartVolume = -5000;
constexpr int32_t DuckedEffect2 = -3000;
constexpr int ChoiceListField = 64;
constexpr int ParamLineSize = 513;
constexpr float Percent = 0.01f;

struct CategoryPrefix {
    const char* prefix;
    uint32_t settingsByte;
};

// The settings screen's effect category switches show these same bytes. No prefix is the beginning
// of another, so the order of the rows does not matter.
constexpr CategoryPrefix CategoryPrefixes[] = {
    {"SEH_E", 170}, {"SEH_F", 171}, {"SEH_K", 172}, {"SEH_I", 173}, {"SEH_P", 174}, {"SEH_V", 175},
};

// A volume scaled about -5000, the zero point of the scale.
int32_t scaleVolume(int32_t volume, float factor)
{
    // A volume of -1000 at factor 0.5 becomes 4000 * 0.5 - 5000 = -3000, and a factor of 0 gives
    // -5000 for any volume.
    return (int32_t)(((double)volume + 5000.0) * factor) - 5000;
}

// The channel's volume, or scaled by the caller's percent.
int32_t percentVolume(const SoundChannelState& record, uint32_t percent)
{
    // Both numbers mean the record's volume unchanged; 9999 taken as a percent would scale it
    // almost a hundredfold. A percent of 50 on volume 0 gives -2500.
    if (percent == OwnVolume || percent == OwnVolumeToo)
        return record.volume;
    return scaleVolume(record.volume, (float)percent * Percent);
}

} // namespace

int GameSystem::loadCharacterVoices()
{
    if (voices.loaded)
        return 1;
    uint32_t lines = 0;
    config.getInt("CHARACTER", "CHR_MAX", &lines);
    // The table ignores lines past its fiftieth: no key beyond is worth reading.
    const uint32_t last = lines < CharacterVoiceTable::MaxEntries + 1 ? lines : CharacterVoiceTable::MaxEntries + 1;
    for (uint32_t n = 1; n <= last; ++n) {
        char key[32];
        std::snprintf(key, sizeof(key), "CHR_PARAM_%02u", n);
        char line[ParamLineSize] = "";
        // The result is not checked, so the table gets one call for each number up to the last,
        // even where a key is missing.
        config.getString("CHARACTER", key, line, sizeof(line));
        voices.addEntry(line);
    }
    voices.finishLoading();
    return 1;
}

int GameSystem::initMusicChannel(int setVolume)
{
    // The record takes over the levels that the sound system's own music buffer has, so the two
    // start out equal.
    const SoundBuffer& ring = sound.music.ring;
    channels[ChannelMusic].setLevels(ring.volume, ring.pan, ring.frequency, setVolume);
    return 1;
}

int GameSystem::playMusic(const char* name, uint32_t fadeTime, uint32_t percent)
{
    SoundChannelState& record = channels[ChannelMusic];
    // Music that is already on keeps running instead of starting over. While it fades out the same
    // name is accepted, so it can be started afresh.
    if (name == nullptr || (std::strcmp(name, record.name) == 0 && !record.fadingOut()))
        return 0;
    if (!files.locate(name, FileKindMusic, 1))
        return 0;
    // Comes after the file has been found, so an unknown name leaves the record of the present
    // music untouched.
    record.reset(1);
    record.setName(name);
    record.setKind(KindMusic);
    if (!sound.openBgm(files.path, files.offset, files.matchedPattern))
        return 0;
    int32_t volume = percentVolume(record, percent);
    // On a disabled channel the music still starts, but silently and without a fade in.
    if (!record.enabled) {
        volume = SoundChannelState::Silent;
    } else if (fadeTime != 0) {
        record.fadeState = FadeInPending;
        record.fadeDuration = fadeTime;
        volume = FadeStartVolume;
    }
    sound.setBgmVolume(volume);
    sound.setBgmPan(record.pan);
    sound.setBgmFrequency(record.frequency);
    sound.playBgm(1);
    return 1;
}

int GameSystem::stopMusic()
{
    channels[ChannelMusic].reset(1);
    sound.stopBgm();
    return 1;
}

int GameSystem::fadeOutMusic(uint32_t time)
{
    // The sound does not change yet: updateSound finds the pending state and steps the volume from
    // there.
    channels[ChannelMusic].fadeState = FadeOutPending;
    channels[ChannelMusic].fadeDuration = time;
    return 1;
}

int GameSystem::isMusicPlaying(const char* name)
{
    const SoundChannelState& record = channels[ChannelMusic];
    // Answers from the record, not from the sound system. Null, an empty name and music that is
    // fading out all give 0.
    return name != nullptr && name[0] && std::strcmp(name, record.name) == 0 && !record.fadingOut() ? 1 : 0;
}

int GameSystem::playVoice(const char* name, int systemSound)
{
    if (name == nullptr || !files.locate(name, systemSound ? FileKindSystemSounds : FileKindVoices, 1))
        return 0;
    SoundChannelState& record = channels[ChannelVoice];
    record.reset(1);
    record.setName(name);
    record.setKind(KindOnce);
    // Skipping names the voice but does not play it.
    if (messageWindow.skipMode)
        return 1;
    // Loading comes before the settings are checked, so a voice that is switched off returns 1
    // with its sound loaded but not started.
    if (!sound.loadChannel(0, files.path, files.offset, files.size, files.matchedPattern))
        return 0;
    float factor = 1.0f;
    if (!systemSound) {
        // System sounds skip this test and play even when the voice channel is disabled.
        if (!record.enabled || !voices.settingsForVoice(name, &factor) || factor == 0.0f)
            return 1;
    }
    // A record volume of 0 with a character's factor of 0.8 gives 4000 - 5000 = -1000.
    sound.setChannelVolume(0, scaleVolume(record.volume, factor));
    sound.setChannelPan(0, record.pan);
    sound.setChannelFrequency(0, record.frequency);
    sound.playChannel(0, 0);
    return 1;
}

int GameSystem::stopVoice()
{
    channels[ChannelVoice].reset(1);
    sound.stopChannel(0);
    return 1;
}

int GameSystem::stopAndReleaseVoice()
{
    stopVoice();
    sound.releaseChannel(0);
    return 1;
}

int GameSystem::playEffect(int channel, const char* name, uint32_t fadeTime, uint32_t percent, uint16_t kind,
                           int systemSound)
{
    if (channel < ChannelVoice || channel > ChannelSystem || name == nullptr)
        return 0;
    const int buffer = channel - 1;
    uint32_t fileKind = FileKindEffects;
    // Tested before the voice channel, so a system sound played on that channel is looked up among
    // the system sounds.
    if (systemSound || channel == ChannelSystem)
        fileKind = FileKindSystemSounds;
    else if (channel == ChannelVoice)
        fileKind = FileKindVoices;
    if (!files.locate(name, fileKind, 1))
        return 0;
    SoundChannelState& record = channels[channel];
    // The choices in the record have to survive this reset: playRandomEffect passes one of them as
    // the name, and updateSound later picks from them again.
    record.reset(0);
    record.setName(name);
    record.setKind(kind);
    if (!sound.loadChannel(buffer, files.path, files.offset, files.size, files.matchedPattern))
        return 0;
    int32_t volume = percentVolume(record, percent);
    bool audible = record.enabled != 0;
    record.category = 0;
    // The other channels keep category 0, which isChannelCategoryOn takes as switched on.
    if (channel == ChannelEffect2 || channel == ChannelEffect3) {
        if (!effectCategory(name, &record.category))
            audible = false;
    }
    // An effect that is switched off is started silently, not skipped. For effects 2 and 3,
    // updateSound sets a volume again once both channel and category are on.
    if (!audible) {
        volume = SoundChannelState::Silent;
    } else if (fadeTime != 0) {
        record.fadeState = FadeInPending;
        record.fadeDuration = fadeTime;
        volume = FadeStartVolume;
    }
    sound.setChannelVolume(buffer, volume);
    sound.setChannelPan(buffer, record.pan);
    sound.setChannelFrequency(buffer, record.frequency);
    // A random effect plays a single time; updateSound picks the next one when the buffer falls
    // idle.
    sound.playChannel(buffer, kind == KindLoop ? 1 : 0);
    return 1;
}

int GameSystem::playRandomEffect(int channel, const char* list, int setList)
{
    if (channel < ChannelVoice || channel > ChannelSystem)
        return 0;
    SoundChannelState& record = channels[channel];
    // With setList, a text such as a,b,c is split at its commas and stored. Without it the stored
    // names are used again, which is how updateSound carries on.
    if (setList) {
        char names[3][ChoiceListField] = {};
        for (uint32_t i = 0; i < 3; ++i)
            getField(list != nullptr ? list : "", i, ',', names[i], sizeof(names[i]));
        record.setChoices(3, names[0], names[1], names[2]);
    }
    const int index = record.pickChoice();
    playEffect(channel, record.choiceName(index), 0, OwnVolume, KindRandom, 0);
    return 1;
}

int GameSystem::stopEffect(int channel)
{
    if (channel < ChannelVoice || channel > ChannelSystem)
        return 0;
    // The record has to lose KindRandom here, or updateSound would find the buffer idle and start
    // another choice.
    channels[channel].reset(1);
    sound.stopChannel(channel - 1);
    return 1;
}

int GameSystem::effectCategory(const char* name, uint32_t* settingsIndex)
{
    uint32_t ignored = 0;
    uint32_t& index = settingsIndex != nullptr ? *settingsIndex : ignored;
    // Index 0 stands for no category, so a name without a known prefix returns 1. SEH_K01 gives
    // index 172 and returns whether that byte is non-zero. The name must not be null.
    index = 0;
    for (const CategoryPrefix& category : CategoryPrefixes) {
        if (std::strncmp(name, category.prefix, std::strlen(category.prefix)) == 0) {
            index = category.settingsByte;
            return vars.kind5[index] != 0 ? 1 : 0;
        }
    }
    return 1;
}

int GameSystem::isChannelCategoryOn(int channel)
{
    // The byte is read anew at each call, so a switch changed while the effect plays counts from
    // the next frame. The channel is not checked, and callers must keep it in range.
    const uint32_t category = channels[channel].category;
    if (category == 0 || category >= sizeof(vars.kind5))
        return 1;
    return vars.kind5[category] != 0 ? 1 : 0;
}

int GameSystem::updateSound()
{
    const uint32_t now = frameTime;
    // A fade runs on while its channel is switched off, but is not heard.
    SoundChannelState& music = channels[ChannelMusic];
    // The order of the two tests matters: with enabled first, && would skip stepFade and the fade
    // would stand still.
    if ((music.stepFade(now) & SoundChannelState::StepVolumeChanged) && music.enabled)
        sound.setBgmVolume(music.currentVolume);

    // The voice channel is left out, since playVoice sets up no fade.
    for (int channel = ChannelEffect1; channel <= ChannelSystem; ++channel) {
        SoundChannelState& record = channels[channel];
        const int step = record.stepFade(now);
        if (record.kind == KindRandom && sound.isChannelIdle(channel - 1))
            playRandomEffect(channel, nullptr, 0);
        if ((step & SoundChannelState::StepVolumeChanged) && record.enabled && isChannelCategoryOn(channel))
            sound.setChannelVolume(channel - 1, record.currentVolume);
    }

    // A speaking voice lowers effect 2, never above the player's own volume
    // for it, and silences effect 3.
    const bool speaking = !sound.isChannelIdle(0);
    const SoundChannelState& effect2 = channels[ChannelEffect2];
    const SoundChannelState& effect3 = channels[ChannelEffect3];
    if (effect2.enabled && isChannelCategoryOn(ChannelEffect2)) {
        // A player's volume of -1000 becomes -3000 during speech, while -4000 stays as it is. Once
        // the voice has ended, the next call puts the record's volume back.
        const int32_t lowered = std::min(DuckedEffect2, effect2.volume);
        sound.setChannelVolume(ChannelEffect2 - 1, speaking ? lowered : effect2.volume);
    }
    if (effect3.enabled && isChannelCategoryOn(ChannelEffect3))
        sound.setChannelVolume(ChannelEffect3 - 1, speaking ? SoundChannelState::Silent : effect3.volume);
    return 1;
}
