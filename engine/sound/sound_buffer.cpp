// Creation, locking, play and controls of a SoundBuffer.
#include "engine/sound/sound_buffer.h"

#include <algorithm>

SoundBuffer::SoundBuffer()
    : buffer(nullptr), volume(0), pan(0), frequency(0), baseVolume(0), basePan(0), baseFrequency(0),
      bufferBytes(0), channels(0), samplesPerSecond(0), bitsPerSample(0), bytesPerSample(0), locked(0),
      lockPtr1(nullptr), lockBytes1(0), lockPtr2(nullptr), lockBytes2(0)
{
}

SoundBuffer::~SoundBuffer()
{
    release();
}

int SoundBuffer::create(IDirectSound8* directSound, int sizeMode, DWORD size, WORD formatTag,
                        DWORD samplesPerSecond_, WORD channels_, WORD bitsPerSample_, DWORD flags)
{
    if (directSound == nullptr)
        return 0;
    // The old buffer goes before the new one is made, so a failed create leaves the object empty.
    // A null device returns earlier and keeps the old buffer.
    release();
    WAVEFORMATEX format = {};
    format.wFormatTag = formatTag;
    format.nChannels = channels_;
    format.nSamplesPerSec = samplesPerSecond_;
    format.wBitsPerSample = bitsPerSample_;
    // One frame across all channels: 16 bits and 2 channels give 4 bytes, at 44100 Hz 176400 bytes
    // a second. With sizeMode 1 a size of 2 then asks for 352800 bytes.
    format.nBlockAlign = (WORD)(bitsPerSample_ / 8 * channels_);
    format.nAvgBytesPerSec = format.nBlockAlign * samplesPerSecond_;
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = flags != 0 ? flags : soundBufferDefaultFlags;
    desc.dwBufferBytes = sizeMode == 1 ? size * format.nAvgBytesPerSec : size;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* first = nullptr;
    if (FAILED(directSound->CreateSoundBuffer(&desc, &first, nullptr)))
        return 0;
    void* second = nullptr;
    const HRESULT query = first->QueryInterface(IID_IDirectSoundBuffer8, &second);
    // The queried interface holds its own reference, so this first one is dropped either way; when
    // the query failed, that frees the buffer.
    first->Release();
    if (FAILED(query))
        return 0;
    buffer = static_cast<IDirectSoundBuffer8*>(second);
    bufferBytes = desc.dwBufferBytes;
    channels = channels_;
    samplesPerSecond = samplesPerSecond_;
    bitsPerSample = bitsPerSample_;
    bytesPerSample = bitsPerSample_ / 8;
    return 1;
}

// Clears the base values too, so they must be set or read back again after the next create.
void SoundBuffer::release()
{
    if (buffer != nullptr) {
        // The unlock needs the stored regions, so it comes before they are cleared and while the
        // buffer still exists.
        unlock();
        buffer->Release();
    }
    buffer = nullptr;
    volume = pan = baseVolume = basePan = 0;
    frequency = baseFrequency = bufferBytes = samplesPerSecond = 0;
    channels = bitsPerSample = bytesPerSample = 0;
    locked = 0;
    lockPtr1 = lockPtr2 = nullptr;
    lockBytes1 = lockBytes2 = 0;
}

HRESULT SoundBuffer::lockRaw(DWORD offset, DWORD bytes, LPVOID* region1, DWORD* bytes1, LPVOID* region2,
                             DWORD* bytes2)
{
    HRESULT result = buffer->Lock(offset, bytes, region1, bytes1, region2, bytes2, 0);
    // A lost buffer has to get its memory back before it can be locked. One retry follows, and its
    // result goes to the caller.
    if (result == DSERR_BUFFERLOST) {
        buffer->Restore();
        result = buffer->Lock(offset, bytes, region1, bytes1, region2, bytes2, 0);
    }
    return result;
}

int SoundBuffer::lock(DWORD offset, DWORD bytes)
{
    // One lock at a time: a second would overwrite the regions that unlock() must hand back.
    if (buffer == nullptr || locked)
        return 0;
    if (FAILED(lockRaw(offset, bytes, &lockPtr1, &lockBytes1, &lockPtr2, &lockBytes2)))
        return 0;
    locked = 1;
    return 1;
}

int SoundBuffer::lockFromStart(DWORD bytes, LPVOID* region1, DWORD* bytes1, LPVOID* region2, DWORD* bytes2)
{
    if (buffer == nullptr || locked)
        return 0;
    if (FAILED(lockRaw(0, bytes, &lockPtr1, &lockBytes1, &lockPtr2, &lockBytes2)))
        return 0;
    // The regions stay in the object as well as going to the caller, so unlock() works without
    // arguments. The second region is null unless the locked range wraps past the buffer's end.
    locked = 1;
    *region1 = lockPtr1;
    *bytes1 = lockBytes1;
    *region2 = lockPtr2;
    *bytes2 = lockBytes2;
    return 1;
}

int SoundBuffer::unlock()
{
    return unlockRegions(lockPtr1, lockBytes1, lockPtr2, lockBytes2);
}

int SoundBuffer::unlockRegions(LPVOID region1, DWORD bytes1, LPVOID region2, DWORD bytes2)
{
    if (buffer == nullptr || !locked)
        return 0;
    // When this fails `locked` stays set, and new locks are refused until an unlock succeeds or
    // the buffer is released.
    if (FAILED(buffer->Unlock(region1, bytes1, region2, bytes2)))
        return 0;
    locked = 0;
    return 1;
}

int SoundBuffer::play(int loop)
{
    if (buffer == nullptr)
        return 0;
    return SUCCEEDED(buffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0)) ? 1 : 0;
}

int SoundBuffer::stop()
{
    if (buffer == nullptr)
        return 0;
    return SUCCEEDED(buffer->Stop()) ? 1 : 0;
}

int SoundBuffer::rewind()
{
    if (buffer == nullptr)
        return 0;
    // Setting the position does not stop a playing buffer, so it is stopped first; the result
    // tells of the position alone.
    buffer->Stop();
    return SUCCEEDED(buffer->SetCurrentPosition(0)) ? 1 : 0;
}

int SoundBuffer::setVolume(LONG value)
{
    if (buffer == nullptr)
        return 0;
    value = std::clamp<LONG>(value, DSBVOLUME_MIN, DSBVOLUME_MAX);
    // Compared after clamping with the value last applied, so `volume` must match the buffer. A
    // new buffer plays at full volume, 0, which is what release() leaves here.
    if (value == volume)
        return 1;
    if (FAILED(buffer->SetVolume(value)))
        return 0;
    volume = value;
    return 1;
}

int SoundBuffer::setPan(LONG value)
{
    if (buffer == nullptr)
        return 0;
    value = std::clamp<LONG>(value, DSBPAN_LEFT, DSBPAN_RIGHT);
    if (FAILED(buffer->SetPan(value)))
        return 0;
    pan = value;
    return 1;
}

int SoundBuffer::setFrequency(DWORD hz)
{
    if (buffer == nullptr)
        return 0;
    // DSBFREQUENCY_ORIGINAL is 0 and asks for the buffer's own rate; clamping would turn it into
    // the lowest frequency. `frequency` then holds 0, not the rate.
    if (hz != DSBFREQUENCY_ORIGINAL)
        hz = std::clamp<DWORD>(hz, DSBFREQUENCY_MIN, DSBFREQUENCY_MAX);
    if (FAILED(buffer->SetFrequency(hz)))
        return 0;
    frequency = hz;
    return 1;
}

// The base keeps the value as given while `volume` holds the clamped one: 300 leaves baseVolume
// 300 and volume 0. The base is stored even without a buffer, and the result is 1 whatever
// setVolume returned.
int SoundBuffer::setBaseVolume(LONG value)
{
    baseVolume = value;
    setVolume(value);
    return 1;
}

int SoundBuffer::setBasePan(LONG value)
{
    basePan = value;
    setPan(value);
    return 1;
}

int SoundBuffer::setBaseFrequency(DWORD value)
{
    baseFrequency = value;
    setFrequency(value);
    return 1;
}

int SoundBuffer::isAtStart()
{
    // No buffer counts as being at the start, but a failed query does not.
    if (buffer == nullptr)
        return 1;
    DWORD play = 0;
    if (FAILED(buffer->GetCurrentPosition(&play, nullptr)))
        return 0;
    return play == 0 ? 1 : 0;
}

int SoundBuffer::isPlaying()
{
    if (buffer == nullptr)
        return 0;
    DWORD status = 0;
    if (FAILED(buffer->GetStatus(&status)))
        return 0;
    return (status & DSBSTATUS_PLAYING) ? 1 : 0;
}

void SoundBuffer::readBackControls()
{
    // Needs a buffer, so the loaders call it after create has succeeded. The zeros stand for a
    // value whose query fails.
    LONG v = 0;
    LONG p = 0;
    DWORD f = 0;
    buffer->GetVolume(&v);
    buffer->GetPan(&p);
    buffer->GetFrequency(&f);
    baseVolume = volume = v;
    basePan = pan = p;
    baseFrequency = frequency = f;
}
