#include <algorithm>

#include "engine/platform/text_utils.h"
#include "game/system/game_system.h"

namespace {

constexpr int SettingTextSpeedIndex = 20;
constexpr int SettingAutoSpeedIndex = 30;
constexpr int SettingVolumesFirst = 155;  // music, voice, effects 2 and 5, effects 3 and 4
constexpr int SettingEffectSwitchesFirst = 170;
constexpr int EffectSwitchCount = 6;

struct DefaultKey {
    const char* key;
    int settingsByte;
};

// In the order they are read; a missing key leaves its byte as it was.
constexpr DefaultKey DefaultKeys[] = {
    {"SYS_DEF_GRAPHIC", 10},   {"SYS_DEF_R_CLICK", 60},       {"SYS_DEF_BWHEEL", 61},
    {"SYS_DEF_TEXTSPEED", SettingTextSpeedIndex}, {"SYS_DEF_AUTOSPEED", SettingAutoSpeedIndex},     {"SYS_DEF_SKIP", 40},
    {"SYS_DEF_S_SKIP", 41},    {"SYS_DEF_E_SKIP", 42},        {"SYS_DEF_H_SKIP", 43},
    {"SYS_DEF_FINISH_EFFECT", 11}, {"SYS_DEF_VOICE_CUT", 164},
};

// Volume field 0 sets the music, 1 the voice, 2 effect channels 2 and 5,
// 3 effect channels 3 and 4; each channel's buffer takes it at once.
void applyDefaultVolume(GameSystem& game, uint32_t field, uint8_t percent)
{
    constexpr int FieldChannels[4][2] = {{ChannelMusic, -1},
                                         {ChannelVoice, -1},
                                         {ChannelEffect1, ChannelSystem},
                                         {ChannelEffect2, ChannelEffect3}};
    for (int channel : FieldChannels[field]) {
        if (channel < 0)
            continue;
        game.channels[channel].setVolumePercent(percent);
        if (channel == ChannelMusic)
            game.sound.setBgmVolume(game.channels[channel].volume);
        else
            game.sound.setChannelVolume(channel - 1, game.channels[channel].volume);
    }
}

} // namespace

int GameSystem::loadSystemDefaults()
{
    vars.kind5[SettingAutoSpeedIndex] = messageWindow.autoSpeed;
    vars.kind5[SettingTextSpeedIndex] = messageWindow.textSpeed;
    vars.kind5[SettingSaveAllowed] = 1;
    if (!files.locate("_system", 0, 1))
        return 0;
    config.open(files.path, files.offset, files.size);
    for (const DefaultKey& entry : DefaultKeys)
        config.getByte("SYSTEM", entry.key, &vars.kind5[entry.settingsByte]);
    // The window types at the speeds the settings screen shows, from the first
    // start on; a system save brings its own later.
    applySavedSpeeds();

    // A missing field repeats the one before it; a missing key gives 0 for all four.
    char volumes[128] = "";
    config.getString("SYSTEM", "SYS_DEF_SOUND_VOLUME", volumes, sizeof(volumes));
    uint32_t percent = 0;
    for (uint32_t field = 0; field < 4; ++field) {
        getFieldU32(volumes, field, ',', &percent);
        vars.kind5[SettingVolumesFirst + field] = (uint8_t)percent;
        applyDefaultVolume(*this, field, (uint8_t)percent);
    }
    for (int i = 0; i < EffectSwitchCount; ++i)
        vars.kind5[SettingEffectSwitchesFirst + i] = 1;
    return 1;
}

int GameSystem::applySavedSpeeds()
{
    // The window indexes its speed tables with these: a damaged save must not
    // reach past them.
    messageWindow.textSpeed = std::min<uint8_t>(vars.kind5[SettingTextSpeedIndex], MessageWindow::MaxTextSpeed);
    messageWindow.autoSpeed = std::min<uint8_t>(vars.kind5[SettingAutoSpeedIndex], MessageWindow::MaxAutoSpeed);
    vars.kind5[SettingSaveAllowed] = 1;
    return 1;
}
