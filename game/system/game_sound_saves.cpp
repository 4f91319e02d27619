// The sound blocks of the save files: the six channel records and the voice
// table of the system file, and the channel pieces of a game slot, which
// restart what was playing.
#include <cstdio>
#include <cstring>

#include "game/system/game_system.h"

int GameSystem::writeSoundRecords(uint8_t* channelBlock, uint8_t* voiceBlock)
{
    for (int c = 0; c < SoundChannelCount; ++c)
        channels[c].writeRecord(channelBlock + c * SoundChannelState::RecordSize);
    voices.write(voiceBlock);
    return 1;
}

int GameSystem::readSoundRecords(const uint8_t* channelBlock, const uint8_t* voiceBlock)
{
    // The switches, volumes, pans and frequencies carry over; what played
    // last time is not replayed.
    for (int c = 0; c < SoundChannelCount; ++c) {
        SoundChannelState& record = channels[c];
        record.readRecord(channelBlock + c * SoundChannelState::RecordSize);
        std::memset(record.name, 0, sizeof(record.name));
        std::memset(record.choices, 0, sizeof(record.choices));
        record.kind = KindNone;
        record.choiceCount = 0;
    }
    // A table whose counts are damaged leaves the configuration's in place.
    voices.read(voiceBlock);
    return 1;
}

int GameSystem::writeChannelPieces(uint8_t* block)
{
    for (int c = 0; c < SoundChannelCount; ++c) {
        SoundChannelState piece = channels[c];
        // Music that fades out is over: the slot does not bring it back.
        if (c == ChannelMusic && piece.fadingOut())
            piece.kind = KindNone;
        piece.writePiece(block + c * SoundChannelState::PieceSize);
    }
    return 1;
}

int GameSystem::replayChannelPieces(const uint8_t* block)
{
    for (int c = 0; c < SoundChannelCount; ++c) {
        SoundChannelState saved;
        saved.readPiece(block + c * SoundChannelState::PieceSize);
        if (saved.kind == KindLoop) {
            playEffect(c, saved.name, 0, 100, KindLoop, 0);
        } else if (saved.kind == KindRandom) {
            char list[3 * SoundChannelState::NameSize + 3];
            std::snprintf(list, sizeof(list), "%s,%s,%s", saved.choices[0], saved.choices[1], saved.choices[2]);
            playRandomEffect(c, list, 1);
        } else if (saved.kind == KindMusic) {
            playMusic(saved.name, 0, 100);
        }
    }
    return 1;
}
