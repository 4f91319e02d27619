// What the settings screen's buttons do: each id writes its settings byte,
// and the sound ids also bring the channels that play now to the new levels.
#include <algorithm>

#include "game/system/game_system.h"

namespace {

enum SettingsActionId : uint32_t {
    ActionScreenForm = 0x700001,
    ActionSound = 0x700501,
    ActionSoundVolume = 0x700502,
    ActionCategory = 0x700503,
    ActionSoundCheck = 0x700504,
    ActionSpot = 0x700601,
    ActionVoiceSwitch = 0x701001,
    ActionVoiceVolume = 0x701002,
    ActionCatchphrase = 0x10000100,
    ActionTextSpeed = 0x700201,
    ActionAutoSpeed = 0x700301,
};

// Ids that only store the chosen option in one settings byte.
struct ByteAction {
    uint32_t id;
    uint8_t settingsByte;
};

constexpr ByteAction ByteActions[] = {
    {0x700002, 10}, {0x700003, 11}, {0x700004, 12}, {0x700005, 13}, {0x700101, 60},  {0x700102, 61},
    {0x700401, 40}, {0x700402, 41}, {0x700403, 42}, {0x700404, 43}, {0x700506, 164}, {0x10000001, 200},
};

constexpr int GroupCount = 4;
constexpr uint32_t GroupSwitchBytes = 150;
constexpr uint32_t GroupVolumeBytes = 155;
constexpr uint32_t CategoryBytes = 170;
constexpr uint32_t SpotBytes = 110;
constexpr int CategoryGroup = 3;
constexpr uint16_t VoiceToggleKind = 0x500;
constexpr int32_t OffsetOfScale = 5000;

// Sound group g: its channel records (-1 none).
constexpr int GroupChannels[GroupCount][2] = {{ChannelMusic, -1}, {ChannelVoice, -1}, {2, ChannelSystem}, {3, 4}};

const char* const TestSounds[] = {"sse_990", "sse_991", "sse_992"};

// The level a channel plays at now: its record's volume, a voice scaled by
// its character, silent while the channel or its effect category is off;
// music that fades out stays where its fade has brought it.
int32_t liveVolume(GameSystem& game, int channel)
{
    const SoundChannelState& record = game.channels[channel];
    if (!record.enabled)
        return SoundChannelState::Silent;
    if (channel == ChannelMusic && record.fadingOut())
        return record.currentVolume;
    if (channel == ChannelVoice) {
        if (!game.voices.settingsForVoice(record.name, nullptr))
            return SoundChannelState::Silent;
        return game.voices.voiceAttenuation(record.name, record.volume, OffsetOfScale);
    }
    return record.volume;
}

void setLiveVolume(GameSystem& game, int channel, int32_t volume)
{
    if (channel == ChannelMusic)
        game.sound.setBgmVolume(volume);
    else
        game.sound.setChannelVolume(channel - 1, volume);
}

// Every channel of the group at its level now; in the effects group only
// the channels whose effect category is on.
void refreshGroup(GameSystem& game, int group)
{
    for (int channel : GroupChannels[group]) {
        if (channel < 0 || (group == CategoryGroup && !game.isChannelCategoryOn(channel)))
            continue;
        setLiveVolume(game, channel, liveVolume(game, channel));
    }
}

}  // namespace

int GameSystem::applySettingsAction(Button& button, int option, int dragged, float dragValue)
{
    // A toggle has no option: its own switch is the value.
    const int value = option >= 0 ? option : button.selected;
    const uint32_t low = button.value & 0xFFu;
    const uint32_t percent = (uint32_t)(std::clamp(dragValue, 0.0f, 1.0f) * 100.0f);
    for (const ByteAction& action : ByteActions) {
        if (action.id == button.id) {
            vars.kind5[action.settingsByte] = (uint8_t)value;
            return 1;
        }
    }
    switch (button.id) {
    case ActionScreenForm:
        // The switch writes byte 0 itself once the display has changed; a
        // switch that did not happen leaves the form in force pressed.
        createWindow((uint8_t)value, 0);
        if (vars.kind5[SettingScreenForm] != value)
            selectRadioButton(button.type, button.value, button.id, vars.kind5[SettingScreenForm], 1);
        break;
    case ActionTextSpeed:
        vars.kind5[20] = (uint8_t)std::min(value, (int)MessageWindow::MaxTextSpeed);
        messageWindow.setTextSpeed(vars.kind5[20]);
        break;
    case ActionAutoSpeed:
        vars.kind5[30] = (uint8_t)std::min(value, (int)MessageWindow::MaxAutoSpeed);
        messageWindow.setAutoSpeed(vars.kind5[30]);
        break;
    case ActionSound:
        if (low < (uint32_t)GroupCount) {
            vars.kind5[GroupSwitchBytes + low] = value != 0;
            for (int channel : GroupChannels[low]) {
                if (channel >= 0)
                    channels[channel].enabled = value != 0;
            }
            refreshGroup(*this, (int)low);
        }
        break;
    case ActionSoundVolume:
        if (dragged && low < (uint32_t)GroupCount) {
            vars.kind5[GroupVolumeBytes + low] = (uint8_t)percent;
            for (int channel : GroupChannels[low]) {
                if (channel >= 0)
                    channels[channel].setVolumePercent(percent);
            }
            if (channels[GroupChannels[low][0]].enabled)
                refreshGroup(*this, (int)low);
        }
        break;
    case ActionCategory:
        if (CategoryBytes + low < sizeof(vars.kind5)) {
            const uint32_t category = CategoryBytes + low;
            vars.kind5[category] = (uint8_t)value;
            if (channels[3].enabled && (value == 0 || value == 1)) {
                for (int channel = 3; channel <= 4; ++channel) {
                    if (channels[channel].category == category)
                        setLiveVolume(*this, channel, value ? channels[channel].volume : SoundChannelState::Silent);
                }
            }
        }
        break;
    case ActionSoundCheck:
        if ((button.value & 0xFu) < 3)
            playVoice(TestSounds[button.value & 0xFu], 1);
        break;
    case ActionSpot:
        if (SpotBytes + low < sizeof(vars.kind5))
            vars.kind5[SpotBytes + low] = (uint8_t)value;
        break;
    case ActionVoiceSwitch:
        if (VoiceEntry* entry = voices.entryAt((int)low)) {
            entry->enabled = (button.value & 0xF00u) == VoiceToggleKind ? !entry->enabled : value != 0;
        }
        break;
    case ActionVoiceVolume:
        if (VoiceEntry* entry = voices.entryAt((int)low); entry && dragged) {
            entry->volume = (int32_t)percent;
            if (voices.indexForVoice(channels[ChannelVoice].name) == (int)low)
                setLiveVolume(*this, ChannelVoice, liveVolume(*this, ChannelVoice));
        }
        break;
    case ActionCatchphrase:
        editCatchphrase();
        break;
    default:
        return 0;
    }
    return 1;
}
