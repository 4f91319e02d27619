// Sound commands (group 0x30): music, voice and the effect channels 2 to 4
// that the script controls. None of them waits for a sound, and a sound that
// cannot be played is simply not heard: the run always goes on.
#include "game/script/script_payload.h"
#include "game/system/game_system.h"

namespace {

// Names, and the whole list of a random effect, are at most 31 bytes.
const size_t NameSize = 32;

// The x00, x01 and x04 forms: fade at 0, percent at 2, name at 4.
void playEffectAt(GameSystem& game, int channel, const ScriptRecord& record, uint16_t kind)
{
    char name[NameSize];
    payloadText(record, 4, name, sizeof(name));
    game.playEffect(channel, name, payloadU16(record, 0), payloadU16(record, 2), kind, 0);
}

// Codes 200..204, 300..304 and 400..404: the hundreds pick the channel.
void effectCommand(GameSystem& game, const ScriptRecord& record)
{
    const int channel = record.code / 100;
    switch (record.code % 100) {
    case 0:
        playEffectAt(game, channel, record, KindOnce);
        break;
    case 1:
        playEffectAt(game, channel, record, KindLoop);
        break;
    case 2:
        game.stopEffect(channel);
        break;
    case 3: {
        char list[NameSize];
        payloadText(record, 0, list, sizeof(list));
        game.playRandomEffect(channel, list, 1);
        break;
    }
    case 4:
        if (game.vars.kind5[SettingFinishEffect])
            playEffectAt(game, channel, record, KindOnce);
        break;
    default:
        break;
    }
}

}  // namespace

int GameSystem::execSoundCommand(const ScriptRecord& record)
{
    char name[NameSize];
    switch (record.code) {
    case 0:
        payloadText(record, 4, name, sizeof(name));
        playMusic(name, payloadU16(record, 0), payloadU16(record, 2));
        break;
    case 1:
        stopMusic();
        break;
    case 2:
        fadeOutMusic(payloadU16(record, 0));
        break;
    case 100:
        payloadText(record, 0, name, sizeof(name));
        playVoice(name, 0);
        break;
    case 101:
        stopVoice();
        break;
    default:
        if (record.code >= 200 && record.code < 500)
            effectCommand(*this, record);
        break;
    }
    return 1;
}
