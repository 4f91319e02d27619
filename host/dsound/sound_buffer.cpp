// Secondary and primary buffers, and the notification object of a buffer.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/dsound/sound_objects.h"

namespace {

HostSoundBuffer* self(IDirectSoundBuffer* object)
{
    return static_cast<HostSoundBuffer*>(object);
}

bool sameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

using Guard = std::lock_guard<std::mutex>;

// Inside the buffer's bytes: a region that Lock handed out.
bool insideData(const HostSoundBuffer& b, LPVOID audio, DWORD bytes)
{
    // The empty second region that Lock reports as null and 0 bytes passes here; null with a
    // length does not.
    if (audio == nullptr)
        return bytes == 0;
    const uint8_t* p = static_cast<const uint8_t*>(audio);
    // The length is compared with the room left after p rather than added to p, so a huge value
    // cannot wrap. In a 1000-byte buffer, a region at offset 900 may have up to 100 bytes, and one
    // at the very end only 0.
    return p >= b.data && p <= b.data + b.bytes && bytes <= (DWORD)(b.data + b.bytes - p);
}

// SetVolume and SetPan share this; the member pointers pick the field to store and the counter to
// raise. The counter goes up before the checks, so refused calls count too. A missing capability
// is reported ahead of a value out of range.
HRESULT setControl(HostSoundBuffer* b, DWORD capability, LONG value, LONG low, LONG high,
                   LONG HostSoundBuffer::*field, int HostDsoundSwitches::*counter)
{
    Guard guard(hostMixerLock());
    hostDsoundSwitches().*counter += 1;
    if (!(b->flags & capability))
        return DSERR_CONTROLUNAVAIL;
    if (value < low || value > high)
        return DSERR_INVALIDPARAM;
    b->*field = value;
    return DS_OK;
}

}  // namespace

HRESULT IDirectSoundBuffer::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    HostSoundBuffer* b = self(this);
    // The primary buffer does not answer to the version 8 interface, only to the base one.
    if (sameGuid(iid, IID_IDirectSoundBuffer)
        || (sameGuid(iid, IID_IDirectSoundBuffer8) && !b->primary)) {
        AddRef();
        *object = static_cast<IDirectSoundBuffer8*>(b);
        return S_OK;
    }
    if (sameGuid(iid, IID_IDirectSoundNotify) && (b->flags & DSBCAPS_CTRLPOSITIONNOTIFY)) {
        HostSoundNotify* n = new HostSoundNotify();
        n->buffer = b;
        // The notification object starts with one reference, which goes to the caller. This extra
        // reference on the buffer belongs to its buffer pointer and is given back by the last
        // IDirectSoundNotify::Release.
        AddRef();
        *object = static_cast<IDirectSoundNotify*>(n);
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG IDirectSoundBuffer::AddRef()
{
    Guard guard(hostMixerLock());
    return ++self(this)->refs;
}

ULONG IDirectSoundBuffer::Release()
{
    HostSoundBuffer* b = self(this);
    {
        // The guard ends with this block because hostMixerRemove takes the same non-recursive
        // mutex.
        Guard guard(hostMixerLock());
        if (--b->refs != 0)
            return b->refs;
    }
    if (!b->primary)
        hostMixerRemove(b);
    // The device pointer is read before the buffer is deleted, and the reference it stands for is
    // dropped last.
    HostDirectSound* device = b->device;
    std::free(b->data);
    delete b;
    device->Release();
    return 0;
}

HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor)
{
    HostSoundBuffer* b = self(this);
    if (b->primary)
        return DSERR_PRIOLEVELNEEDED;
    Guard guard(hostMixerLock());
    const DWORD align = b->format.nBlockAlign;
    // The upper 32 bits of position are whole frames, so the fraction is dropped: 100.5 frames of
    // 4 bytes give byte 400. At 44100 Hz the lead is 441 frames, or 1764 bytes; a 1000-byte buffer
    // limits it to 996, one frame short of a full lap.
    const DWORD play = (DWORD)(b->position >> 32) * align;
    // The write cursor runs about 10 ms ahead while the buffer plays.
    const DWORD lead = b->playing ? std::min<DWORD>(b->format.nSamplesPerSec / 100 * align, b->bytes - align) : 0;
    if (playCursor != nullptr)
        *playCursor = play;
    if (writeCursor != nullptr)
        *writeCursor = (play + lead) % b->bytes;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, DWORD* sizeWritten)
{
    if (format == nullptr && sizeWritten == nullptr)
        return DSERR_INVALIDPARAM;
    // A null format with sizeWritten set is a size query. A larger sizeAllocated is accepted, but
    // just a WAVEFORMATEX is written.
    if (format != nullptr) {
        if (sizeAllocated < sizeof(WAVEFORMATEX))
            return DSERR_INVALIDPARAM;
        Guard guard(hostMixerLock());
        *format = self(this)->format;
    }
    if (sizeWritten != nullptr)
        *sizeWritten = sizeof(WAVEFORMATEX);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* volume)
{
    if (volume == nullptr)
        return DSERR_INVALIDPARAM;
    Guard guard(hostMixerLock());
    *volume = self(this)->volume;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetPan(LONG* pan)
{
    if (pan == nullptr)
        return DSERR_INVALIDPARAM;
    Guard guard(hostMixerLock());
    *pan = self(this)->pan;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFrequency(DWORD* frequency)
{
    HostSoundBuffer* b = self(this);
    if (frequency == nullptr)
        return DSERR_INVALIDPARAM;
    if (b->primary)
        return DSERR_CONTROLUNAVAIL;
    // A stored frequency of 0 means the buffer's own rate, so the caller gets the rate from the
    // format instead of 0.
    Guard guard(hostMixerLock());
    *frequency = b->frequency != 0 ? b->frequency : b->format.nSamplesPerSec;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* status)
{
    if (status == nullptr)
        return DSERR_INVALIDPARAM;
    HostSoundBuffer* b = self(this);
    // Stop leaves the looping flag set, so looping is reported only together with playing.
    Guard guard(hostMixerLock());
    *status = (b->playing ? DSBSTATUS_PLAYING : 0) | (b->playing && b->looping ? DSBSTATUS_LOOPING : 0)
              | (b->lost ? DSBSTATUS_BUFFERLOST : 0);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* audio1, DWORD* bytes1,
                                 LPVOID* audio2, DWORD* bytes2, DWORD flags)
{
    HostSoundBuffer* b = self(this);
    if (audio1 == nullptr || bytes1 == nullptr)
        return DSERR_INVALIDPARAM;
    *audio1 = nullptr;
    *bytes1 = 0;
    if (audio2 != nullptr)
        *audio2 = nullptr;
    if (bytes2 != nullptr)
        *bytes2 = 0;
    if (b->primary)
        return DSERR_PRIOLEVELNEEDED;
    {
        // The lock is released before the cursor is read below, since GetCurrentPosition takes it
        // again and the mutex is not recursive.
        Guard guard(hostMixerLock());
        if (b->lost)
            return DSERR_BUFFERLOST;
    }
    // The caller's offset is replaced by the write cursor. Combined with DSBLOCK_ENTIREBUFFER this
    // gives the whole buffer, starting at that cursor and wrapping.
    if (flags & DSBLOCK_FROMWRITECURSOR)
        GetCurrentPosition(nullptr, &offset);
    if (flags & DSBLOCK_ENTIREBUFFER)
        bytes = b->bytes;
    if (offset >= b->bytes || bytes == 0 || bytes > b->bytes)
        return DSERR_INVALIDPARAM;
    // A region that runs past the end continues at the start. With 1000 bytes, offset 900 and a
    // length of 300, the first part has 100 bytes and the second 200.
    const DWORD first = std::min(bytes, b->bytes - offset);
    // A wrapping region needs both second outputs. The call fails before any pointer is handed
    // out, so the outputs stay null and 0.
    if (first < bytes && (audio2 == nullptr || bytes2 == nullptr))
        return DSERR_INVALIDPARAM;
    *audio1 = b->data + offset;
    *bytes1 = first;
    if (first < bytes) {
        *audio2 = b->data;
        *bytes2 = bytes - first;
    }
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags)
{
    HostSoundBuffer* b = self(this);
    if (reserved != 0 || priority != 0)
        return DSERR_INVALIDPARAM;
    int resume = 0;
    {
        Guard guard(hostMixerLock());
        if (b->lost)
            return DSERR_BUFFERLOST;
        // Playing a buffer that already plays just updates its looping flag; the position is not
        // touched, so a stopped buffer continues where it was.
        b->looping = (flags & DSBPLAY_LOOPING) != 0;
        b->playing = true;
        // The idle mark is taken under the same lock that sets playing, so no mix can come between
        // the two. The output is resumed after the lock is released.
        resume = hostMixerTakeIdle();
    }
    if (resume)
        hostAudioOutputResume();
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD position)
{
    HostSoundBuffer* b = self(this);
    if (b->primary)
        return DSERR_INVALIDCALL;
    if (position >= b->bytes)
        return DSERR_INVALIDPARAM;
    Guard guard(hostMixerLock());
    // The offset is rounded down to a whole frame and the fraction cleared: byte 10 with 4-byte
    // frames becomes frame 2, read back as byte 8. The cast comes before the shift because a
    // 32-bit value cannot be shifted by 32.
    b->position = (uint64_t)(position / b->format.nBlockAlign) << 32;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFormat(LPCWAVEFORMATEX format)
{
    HostSoundBuffer* b = self(this);
    if (!b->primary)
        return DSERR_INVALIDCALL;
    if (format == nullptr)
        return DSERR_INVALIDPARAM;
    // The mix is always 44100 Hz 16-bit stereo; the primary only keeps the request.
    Guard guard(hostMixerLock());
    b->format = *format;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(LONG volume)
{
    return setControl(self(this), DSBCAPS_CTRLVOLUME, volume, DSBVOLUME_MIN, DSBVOLUME_MAX,
                      &HostSoundBuffer::volume, &HostDsoundSwitches::setVolumeCalls);
}

HRESULT IDirectSoundBuffer::SetPan(LONG pan)
{
    return setControl(self(this), DSBCAPS_CTRLPAN, pan, DSBPAN_LEFT, DSBPAN_RIGHT,
                      &HostSoundBuffer::pan, &HostDsoundSwitches::setPanCalls);
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD frequency)
{
    HostSoundBuffer* b = self(this);
    Guard guard(hostMixerLock());
    hostDsoundSwitches().setFrequencyCalls += 1;
    if (b->primary || !(b->flags & DSBCAPS_CTRLFREQUENCY))
        return DSERR_CONTROLUNAVAIL;
    // DSBFREQUENCY_ORIGINAL is 0, below the allowed minimum, so it needs its own exception. It is
    // stored as it is, and GetFrequency translates it.
    if (frequency != DSBFREQUENCY_ORIGINAL
        && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
        return DSERR_INVALIDPARAM;
    b->frequency = frequency;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop()
{
    HostSoundBuffer* b = self(this);
    void (*hook)(void*) = nullptr;
    void* context = nullptr;
    {
        Guard guard(hostMixerLock());
        // Stop events are signalled only on the change from playing to stopped, so a second Stop
        // sends none. hostMixerSignalStop needs the lock held here.
        if (b->playing) {
            b->playing = false;
            hostMixerSignalStop(b);
        }
        HostDsoundSwitches& switches = hostDsoundSwitches();
        // The hook is taken and cleared under the lock but run after it, so it may call buffer
        // methods or arm another hook. It runs even when the buffer was not playing.
        hook = switches.stopHook;
        context = switches.stopHookContext;
        switches.stopHook = nullptr;
    }
    if (hook != nullptr)
        hook(context);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2)
{
    HostSoundBuffer* b = self(this);
    if (b->primary)
        return DSERR_PRIOLEVELNEEDED;
    // Lock hands out pointers into the buffer itself, so there is nothing to copy back and only
    // the ranges are checked. The first region must not be null; the second may be, with 0 bytes.
    if (audio1 == nullptr || !insideData(*b, audio1, bytes1) || !insideData(*b, audio2, bytes2))
        return DSERR_INVALIDPARAM;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Restore()
{
    HostSoundBuffer* b = self(this);
    Guard guard(hostMixerLock());
    hostDsoundSwitches().restoreCalls += 1;
    // Only the mark that makes Lock and Play fail is cleared; the sample bytes, position and
    // playing flag stay as they were.
    b->lost = false;
    return DS_OK;
}

ULONG IDirectSoundNotify::AddRef()
{
    Guard guard(hostMixerLock());
    return ++static_cast<HostSoundNotify*>(this)->refs;
}

ULONG IDirectSoundNotify::Release()
{
    HostSoundNotify* n = static_cast<HostSoundNotify*>(this);
    {
        Guard guard(hostMixerLock());
        if (--n->refs != 0)
            return n->refs;
    }
    // This can be the buffer's last reference and destroy it. It runs outside the guard because
    // the buffer's Release takes the same lock.
    n->buffer->Release();
    delete n;
    return 0;
}

HRESULT IDirectSoundNotify::SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY positions)
{
    HostSoundBuffer* b = static_cast<HostSoundNotify*>(this)->buffer;
    if (count > 0 && positions == nullptr)
        return DSERR_INVALIDPARAM;
    // Every entry is checked before the list is touched, so one bad entry leaves the old list
    // whole. DSBPN_OFFSETSTOP is no byte offset and is exempt from the range check.
    for (DWORD i = 0; i < count; ++i)
        if ((positions[i].dwOffset >= b->bytes && positions[i].dwOffset != DSBPN_OFFSETSTOP)
            || positions[i].hEventNotify == nullptr)
            return DSERR_INVALIDPARAM;
    Guard guard(hostMixerLock());
    if (b->playing)
        return DSERR_INVALIDCALL;
    // The entries are copied, so the caller's array may go away afterwards. A count of 0 clears
    // the list.
    b->notifications.assign(positions, positions + count);
    return DS_OK;
}
