/*
 * Routes calls to one music stream and five channel buffers that share a single DirectSound
 * device. init must succeed before a channel is loaded, because the loaders are handed the
 * device's directSound pointer. For music and channels alike the file type picks the reader first,
 * and play, volume and pan calls then go to the ring or buffer that was filled.
 */
#include "engine/sound/sound_system.h"

SoundSystem::SoundSystem() = default;

SoundSystem::~SoundSystem() = default;

int SoundSystem::init(HWND window)
{
    if (!device.init(window))
        return 0;
    // The result is dropped, so init still returns 1 when the music stream could not be set up.
    music.init(device.directSound);
    for (SoundBuffer& buffer : channelBuffers)
        buffer.release();
    return 1;
}

void SoundSystem::shutdown()
{
    for (SoundBuffer& buffer : channelBuffers)
        buffer.release();
    // Waits for the refill thread and releases the ring, so it has to come before the device that
    // created the ring is released.
    music.close();
    device.release();
}

int SoundSystem::openBgm(const char* path, uint32_t offset, uint32_t fileType)
{
    if (fileType == SoundFileWave)
        return music.openWav(path, offset);
    // Types 1 to 7 share the LoopingPcmFile reader. A type of 8 or more returns 1 without touching
    // the current source.
    if (fileType <= SoundFileArchiveLast)
        return music.openRaw(path, offset);
    return 1;
}

void SoundSystem::playBgm(int loop)
{
    music.play(loop);
}

void SoundSystem::stopBgm()
{
    music.stop();
}

void SoundSystem::setBgmVolume(int32_t value)
{
    music.ring.setVolume(value);
}

void SoundSystem::setBgmPan(int32_t value)
{
    music.ring.setPan(value);
}

void SoundSystem::setBgmFrequency(uint32_t hz)
{
    music.ring.setFrequency(hz);
}

int SoundSystem::loadChannel(int channel, const char* path, uint32_t offset, uint32_t size, uint32_t fileType)
{
    SoundBuffer& buffer = channelBuffers[channel];
    if (fileType == SoundFileWave)
        return buffer.loadWav(device.directSound, path, offset);
    // A loose Ogg is a whole file and needs only its path; an archive entry below also needs its
    // offset and size.
    if (fileType == SoundFileLoose)
        return buffer.loadOggFile(device.directSound, path);
    if (fileType <= SoundFileArchiveLast)
        return buffer.loadOggMemory(device.directSound, path, size, offset);
    return 1;
}

void SoundSystem::releaseChannel(int channel)
{
    channelBuffers[channel].release();
}

void SoundSystem::playChannel(int channel, int loop)
{
    channelBuffers[channel].play(loop);
}

void SoundSystem::stopChannel(int channel)
{
    channelBuffers[channel].stop();
}

void SoundSystem::setChannelVolume(int channel, int32_t value)
{
    channelBuffers[channel].setVolume(value);
}

void SoundSystem::setChannelPan(int channel, int32_t value)
{
    channelBuffers[channel].setPan(value);
}

void SoundSystem::setChannelFrequency(int channel, uint32_t hz)
{
    channelBuffers[channel].setFrequency(hz);
}

int SoundSystem::isChannelIdle(int channel)
{
    // Idle means not playing: a sound stopped half-way is idle although its
    // cursor is not at the start, and one started this frame is not idle
    // although its cursor has not moved yet.
    return channelBuffers[channel].isPlaying() ? 0 : 1;
}

int SoundSystem::isBgmPlaying()
{
    // After a single-pass source has ended, the ring goes on looping over silence, so this stays 1
    // until the music is stopped or another source is opened.
    return music.ring.isPlaying();
}
