// The device object and buffer creation.
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/dsound/sound_objects.h"

// Interface identifiers, with their Windows values.
const GUID IID_IDirectSoundBuffer = {0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSoundBuffer8 = {0x6825A449, 0x7524, 0x4D82, {0x92, 0x0F, 0x50, 0xE3, 0x6A, 0xB3, 0xAB, 0x1E}};
const GUID IID_IDirectSoundNotify = {0xB0210783, 0x89CD, 0x11D0, {0xAF, 0x08, 0x00, 0xA0, 0xC9, 0x25, 0xCD, 0x16}};
// Copies the constant above, so it has to stay below it to be initialised after it.
const GUID IID_IDirectSoundNotify8 = IID_IDirectSoundNotify;

namespace {

HostDirectSound* self(IDirectSound8* object)
{
    return static_cast<HostDirectSound*>(object);
}

// Reads one test switch under the mixer's lock. That mutex is not recursive, so the caller must
// not hold it.
bool switchOn(int HostDsoundSwitches::*field)
{
    std::lock_guard<std::mutex> guard(hostMixerLock());
    return hostDsoundSwitches().*field != 0;
}

// The PCM formats the mixer plays, with consistent derived fields.
bool playableFormat(const WAVEFORMATEX& f)
{
    if (f.wFormatTag != WAVE_FORMAT_PCM || (f.nChannels != 1 && f.nChannels != 2))
        return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16)
        return false;
    if (f.nSamplesPerSec < DSBFREQUENCY_MIN || f.nSamplesPerSec > DSBFREQUENCY_MAX)
        return false;
    // Bytes per frame: 16-bit stereo gives 2 * 16 / 8 = 4, and at 22050 Hz the byte rate must then
    // be 88200.
    const DWORD align = (DWORD)f.nChannels * f.wBitsPerSample / 8;
    return f.nBlockAlign == align && f.nAvgBytesPerSec == align * f.nSamplesPerSec;
}

}  // namespace

HRESULT DirectSoundCreate8(const GUID* device, LPDIRECTSOUND8* directSound, void* outer)
{
    if (directSound == nullptr)
        return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (device != nullptr || outer != nullptr)
        return DSERR_INVALIDPARAM;
    // The switch is tested first, so a forced failure never counts as a user of the audio output.
    // A successful open is paired with the close in Release.
    if (switchOn(&HostDsoundSwitches::failCreate) || !hostAudioOutputOpen())
        return DSERR_NODRIVER;
    *directSound = new HostDirectSound();
    return DS_OK;
}

ULONG IDirectSound8::AddRef()
{
    return ++self(this)->refs;
}

ULONG IDirectSound8::Release()
{
    HostDirectSound* d = self(this);
    // The count is kept in a local because the object may be gone by the time it is returned.
    const ULONG left = --d->refs;
    if (left == 0) {
        delete d;
        hostAudioOutputClose();
    }
    return left;
}

HRESULT IDirectSound8::SetCooperativeLevel(HWND window, DWORD level)
{
    if (window == nullptr || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    // The range check above keeps this nonzero, and CreateSoundBuffer takes zero to mean that no
    // level was set.
    self(this)->level = level;
    return DS_OK;
}

HRESULT IDirectSound8::CreateSoundBuffer(LPCDSBUFFERDESC desc, IDirectSoundBuffer** buffer, void* outer)
{
    if (buffer == nullptr)
        return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    HostDirectSound* d = self(this);
    if (desc == nullptr || desc->dwSize != sizeof(DSBUFFERDESC) || outer != nullptr)
        return DSERR_INVALIDPARAM;
    if (d->level == 0)
        return DSERR_PRIOLEVELNEEDED;  // no cooperative level yet
    HostSoundBuffer* b = nullptr;
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        if (desc->dwBufferBytes != 0 || desc->lpwfxFormat != nullptr
            || (desc->dwFlags & (DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPOSITIONNOTIFY)))
            return DSERR_INVALIDPARAM;
        b = new HostSoundBuffer();
        b->primary = true;
        // A default of 22050 Hz 16-bit stereo: 4 bytes a frame, 88200 bytes a second.
        b->format = {WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    } else {
        if (desc->lpwfxFormat == nullptr || desc->dwBufferBytes < DSBSIZE_MIN
            || desc->dwBufferBytes > DSBSIZE_MAX)
            return DSERR_INVALIDPARAM;
        if (!playableFormat(*desc->lpwfxFormat))
            return DSERR_BADFORMAT;
        // Tested after the parameters, so a bad description still gets its own error while the
        // switch is on.
        if (switchOn(&HostDsoundSwitches::failCreateBuffer))
            return DSERR_OUTOFMEMORY;
        // Allocated before the buffer object, so running out of memory here leaves nothing to
        // undo.
        uint8_t* data = static_cast<uint8_t*>(std::calloc(desc->dwBufferBytes, 1));
        if (data == nullptr)
            return DSERR_OUTOFMEMORY;
        b = new HostSoundBuffer();
        b->format = *desc->lpwfxFormat;
        // Only the fixed part of the format is copied, so no extra bytes follow it.
        b->format.cbSize = 0;
        b->data = data;
        b->bytes = desc->dwBufferBytes;
        // Rounds down: 10 bytes at 4 bytes a frame play as 2 frames. DSBSIZE_MIN equals the
        // largest frame, so there is at least one.
        b->frames = b->bytes / b->format.nBlockAlign;
    }
    b->flags = desc->dwFlags;
    b->device = d;
    // The buffer holds a reference on its device, so the device is not deleted while that
    // reference stands.
    d->refs++;
    // The buffer is fully set up before the mixer can see it. A primary buffer has no data and
    // stays off the list.
    if (!b->primary)
        hostMixerAdd(b);
    *buffer = b;
    return DS_OK;
}
