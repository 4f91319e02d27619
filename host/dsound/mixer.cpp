// The software mixer: every playing secondary buffer, resampled by linear
// interpolation to 44100 Hz stereo, scaled by volume and pan as DirectSound
// does (hundredths of a decibel), summed and clipped to 16 bits. A buffer at
// its own 44100 Hz rate, 0 dB and centre pan passes through sample-exact.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/dsound/sound_objects.h"
#include "host/win32/threads.h"

namespace {

// The buffers form a linked list through their own next fields; the list does not own them. The
// lock guards the list and the playing state that a mix changes.
struct MixerState {
    std::mutex lock;
    HostSoundBuffer* first = nullptr;
    HostDsoundSwitches switches = {};
    bool idle = false; // a mix found nothing playing; the output may pause
};

MixerState& mixer()
{
    static MixerState state;
    return state;
}

// Reads one frame as 16-bit values, giving mono to both sides. Unsigned 8-bit samples are centred
// and scaled: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
void sampleAt(const HostSoundBuffer& b, DWORD frame, int* left, int* right)
{
    const uint8_t* p = b.data + (size_t)frame * b.format.nBlockAlign;
    int values[2] = {0, 0};
    for (int c = 0; c < b.format.nChannels; ++c) {
        if (b.format.wBitsPerSample == 8) {
            values[c] = ((int)p[c] - 128) * 256;
        } else {
            int16_t v;
            std::memcpy(&v, p + 2 * c, 2);
            values[c] = v;
        }
    }
    *left = values[0];
    *right = b.format.nChannels == 2 ? values[1] : values[0];
}

// Sets the events whose offsets lie in [from, to) bytes of the buffer.
void signalRange(const HostSoundBuffer& b, uint64_t from, uint64_t to)
{
    // The end is left out so that an offset on the border of two successive ranges is signalled
    // once, by the later one.
    for (const DSBPOSITIONNOTIFY& n : b.notifications)
        if (n.dwOffset != DSBPN_OFFSETSTOP && n.dwOffset >= from && n.dwOffset < to)
            SetEvent(n.hEventNotify);
}

// Sets the events passed while the cursor moved on by `frames` from `start`.
void signalPassed(const HostSoundBuffer& b, DWORD start, uint64_t frames)
{
    if (frames == 0 || b.notifications.empty())
        return;
    const uint64_t align = b.format.nBlockAlign;
    // The cursor went all the way round, so each offset was passed; its event is set once, however
    // many rounds there were.
    if (frames >= b.frames) {
        signalRange(b, 0, b.bytes);
        return;
    }
    const uint64_t from = start * align;
    const uint64_t to = (start + frames) * align;
    const uint64_t size = (uint64_t)b.frames * align;
    if (to <= size) {
        signalRange(b, from, to);
    } else {
        // The range wraps: with 100 frames of 4 bytes, 20 frames from frame 90 cover bytes 360 to
        // 400 and then 0 to 40.
        signalRange(b, from, b.bytes);
        signalRange(b, 0, to - size);
    }
}

// Adds one playing buffer to the sums in acc and moves its cursor. Positions are 32.32 fixed
// point, whole frames in the upper half. The caller holds the mixer's lock.
void mixBuffer(HostSoundBuffer& b, int32_t* acc, int frames)
{
    const DWORD rate = b.frequency != 0 ? b.frequency : b.format.nSamplesPerSec;
    // A 22050 Hz buffer advances half a frame per output frame, a 44100 Hz one exactly one.
    const uint64_t step = ((uint64_t)rate << 32) / hostMixRate;
    const LONG volume = b.volume;
    // Pan only lowers the far side: a positive pan quietens the left, a negative one the right.
    const int32_t gainLeft = hostGainQ16(volume - std::max<LONG>(b.pan, 0));
    const int32_t gainRight = hostGainQ16(volume + std::min<LONG>(b.pan, 0));
    const uint64_t end = (uint64_t)b.frames << 32;
    const DWORD startFrame = (DWORD)(b.position >> 32);
    uint64_t passed = 0;  // whole frames the cursor moved on
    uint64_t pos = b.position;
    for (int i = 0; i < frames; ++i) {
        const DWORD frame = (DWORD)(pos >> 32);
        const uint32_t fraction = (uint32_t)pos;
        int left, right;
        sampleAt(b, frame, &left, &right);
        // A fraction blends in the next frame: halfway between 100 and 200 gives 150. Past the
        // last frame a loop blends into frame 0, a one-shot into silence.
        if (fraction != 0) {
            int nextLeft = 0, nextRight = 0;
            if (frame + 1 < b.frames)
                sampleAt(b, frame + 1, &nextLeft, &nextRight);
            else if (b.looping)
                sampleAt(b, 0, &nextLeft, &nextRight);
            left += (int)(((int64_t)(nextLeft - left) * fraction) >> 32);
            right += (int)(((int64_t)(nextRight - right) * fraction) >> 32);
        }
        acc[2 * i] += (int32_t)(((int64_t)left * gainLeft) >> 16);
        acc[2 * i + 1] += (int32_t)(((int64_t)right * gainRight) >> 16);
        const uint64_t next = pos + step;
        // Counted before the wrap below, so the total may exceed the buffer's length when a short
        // loop goes round several times.
        passed += (next >> 32) - frame;
        pos = next;
        if (pos >= end) {
            // A step can overshoot the end, so the count is limited to the frames that were left;
            // otherwise offsets near the start would be signalled too.
            if (!b.looping) {
                // A one-shot stops at its end with the cursor back at the start.
                signalPassed(b, startFrame, std::min<uint64_t>(passed, b.frames - startFrame));
                b.playing = false;
                b.position = 0;
                hostMixerSignalStop(&b);
                return;
            }
            // A remainder, not one subtraction: a one-frame buffer at 200000 Hz moves about 4.5
            // frames per step.
            pos %= end;
        }
    }
    b.position = pos;
    signalPassed(b, startFrame, passed);
}

}  // namespace

std::mutex& hostMixerLock()
{
    return mixer().lock;
}

HostDsoundSwitches& hostDsoundSwitches()
{
    return mixer().switches;
}

// A buffer must not be added twice, as that would close the list into a ring and the walks would
// not end.
void hostMixerAdd(HostSoundBuffer* buffer)
{
    std::lock_guard<std::mutex> guard(mixer().lock);
    buffer->next = mixer().first;
    mixer().first = buffer;
}

// Taking the lock waits for a running mix, so on return the mixer no longer uses the buffer. One
// that is not listed is ignored.
void hostMixerRemove(HostSoundBuffer* buffer)
{
    std::lock_guard<std::mutex> guard(mixer().lock);
    for (HostSoundBuffer** link = &mixer().first; *link != nullptr; link = &(*link)->next) {
        if (*link == buffer) {
            *link = buffer->next;
            buffer->next = nullptr;
            return;
        }
    }
}

int hostMixerBufferCount()
{
    std::lock_guard<std::mutex> guard(mixer().lock);
    int count = 0;
    for (HostSoundBuffer* b = mixer().first; b != nullptr; b = b->next)
        ++count;
    return count;
}

void hostMixerLoseAll()
{
    std::lock_guard<std::mutex> guard(mixer().lock);
    for (HostSoundBuffer* b = mixer().first; b != nullptr; b = b->next)
        b->lost = true;
}

// Takes no lock itself, because mixBuffer calls it with the lock already held.
void hostMixerSignalStop(HostSoundBuffer* buffer)
{
    for (const DSBPOSITIONNOTIFY& n : buffer->notifications)
        if (n.dwOffset == DSBPN_OFFSETSTOP)
            SetEvent(n.hEventNotify);
}

int32_t hostGainQ16(LONG hundredthsDb)
{
    if (hundredthsDb <= DSBVOLUME_MIN)
        return 0;
    if (hundredthsDb >= 0)
        return 65536;
    // 2000 hundredths of a decibel are a factor of ten in amplitude: -2000 gives 6554, a tenth of
    // 65536.
    return (int32_t)std::lround(65536.0 * std::pow(10.0, hundredthsDb / 2000.0));
}

// Works in chunks to keep the sums in a small stack array: 1000 frames are mixed as 512 and then
// 488. With nothing playing it writes silence.
int hostMixerMix(int16_t* out, int frames)
{
    constexpr int chunk = 512;
    int32_t acc[2 * chunk];
    std::lock_guard<std::mutex> guard(mixer().lock);
    while (frames > 0) {
        const int n = std::min(frames, chunk);
        std::fill(acc, acc + 2 * n, 0);
        for (HostSoundBuffer* b = mixer().first; b != nullptr; b = b->next)
            if (b->playing && b->frames > 0)
                mixBuffer(*b, acc, n);
        // Clipped only after all buffers are summed: 30000 + 10000 comes out as 32767.
        for (int i = 0; i < 2 * n; ++i)
            out[i] = (int16_t)std::clamp<int32_t>(acc[i], -32768, 32767);
        out += 2 * n;
        frames -= n;
    }
    // Checked after mixing, so a one-shot that ended in this call no longer counts, though its
    // last samples are in out.
    bool playing = false;
    for (HostSoundBuffer* b = mixer().first; b != nullptr && !playing; b = b->next)
        playing = b->playing && b->frames > 0;
    mixer().idle = !playing;
    return playing ? 1 : 0;
}

// Reading the flag clears it, so an idle mix is reported once until another mix sets it again.
int hostMixerTakeIdle()
{
    const bool idle = mixer().idle;
    mixer().idle = false;
    return idle ? 1 : 0;
}
