// The engine's one sound object: the DirectSound device, the music stream and
// the five channel buffers, driven by channel index and file type.
#pragma once

#include <cstdint>

#include "engine/sound/sound_buffer.h"
#include "engine/sound/sound_device.h"
#include "engine/sound/stream_player.h"
#include "host/win32/types.h"

// Where the file locator found a sound, which picks its reader: 0 the first
// loose pattern (WAVE), 1 the second (Ogg for channels, LoopingPcmFile for
// music), 2..7 an archive entry (Ogg for channels, LoopingPcmFile for music).
enum SoundFileType : uint32_t {
    SoundFileWave = 0,
    SoundFileLoose = 1,
    SoundFileArchiveFirst = 2,
    SoundFileArchiveLast = 7,
};

class SoundSystem {
public:
    static constexpr int ChannelCount = 5;

    SoundSystem();
    virtual ~SoundSystem();

    int init(HWND window);
    void shutdown();

    int openBgm(const char* path, uint32_t offset, uint32_t fileType);
    void playBgm(int loop);
    void stopBgm();
    void setBgmVolume(int32_t value);
    void setBgmPan(int32_t value);
    void setBgmFrequency(uint32_t hz);
    // 1 while the music ring plays (its clock then advances).
    int isBgmPlaying();

    // Channels 0..4; callers never pass another index.
    int loadChannel(int channel, const char* path, uint32_t offset, uint32_t size, uint32_t fileType);
    void releaseChannel(int channel);
    void playChannel(int channel, int loop);
    void stopChannel(int channel);
    void setChannelVolume(int channel, int32_t value);
    void setChannelPan(int channel, int32_t value);
    void setChannelFrequency(int channel, uint32_t hz);
    int isChannelIdle(int channel);

    SoundDevice device;
    StreamPlayer music;
    SoundBuffer channelBuffers[ChannelCount];
};
