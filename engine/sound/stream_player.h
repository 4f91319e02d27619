// The background music stream: a two-second looping ring buffer, refilled
// half by half by a thread of its own from the open music file (a canonical
// WAVE file or a LoopingPcmFile), with a play clock in milliseconds.
//
// LoopingPcmFile, little-endian: byte 0 unused; bytes 1..4 the loop start and
// 5..8 the data length, in bytes of the samples that follow from byte 9
// (44100 Hz, 16-bit signed, stereo).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "engine/platform/thread.h"
#include "engine/sound/sound_buffer.h"

constexpr int streamEventCount = 21;
constexpr DWORD streamHalfBytes = 176400;
constexpr DWORD streamStepBytes = 17640;  // 100 ms
constexpr DWORD streamRingFlags = DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN
                                  | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GLOBALFOCUS
                                  | DSBCAPS_GETCURRENTPOSITION2;
constexpr long loopingPcmHeaderBytes = 9;
// A loop this short or shorter is refilled from a copy in memory: a loop of
// a few frames would otherwise cost a seek and a read per pass.
constexpr DWORD streamHeldLoopCapacity = streamStepBytes;

enum StreamEndMode : uint32_t { StreamLoop = 0, StreamOnce = 1, StreamEnded = 2 };

class StreamPlayer {
public:
    StreamPlayer();
    virtual ~StreamPlayer();

    int init(IDirectSound8* directSound);
    int close();
    // Switch the source and fill the first half; the ring stays stopped at 0.
    int openWav(const char* path, DWORD offset);
    int openRaw(const char* path, DWORD offset);
    // loop 0: play once, then silence; the ring itself always loops.
    int play(int loop);
    int stop();
    int refill(int half);

    FILE* file;
    IDirectSoundNotify* notify;
    SoundBuffer ring;
    HANDLE events[streamEventCount];
    Thread thread;
    std::atomic<uint32_t> running;
    DWORD halfBytes;
    DWORD dataStart;
    DWORD loopStart;
    DWORD dataLength;
    int32_t remaining;
    std::atomic<uint32_t> playClock;
    std::atomic<uint32_t> endMode;
    uint8_t heldLoop[streamHeldLoopCapacity];
    DWORD heldLoopBytes;  // 0: the loop is read from the file

private:
    static DWORD threadEntry(LPVOID stream);
    DWORD threadMain();
    // What the refill thread does for a notification it took when
    // sourceSwitches was switchesSeen; nothing when the source was switched since.
    void serviceNotification(DWORD index, uint32_t switchesSeen);
    int openSource(const char* path, DWORD offset, bool wave);
    // The four below run with sourceLock held.
    int switchSource(const char* path, DWORD offset, bool wave);
    void resetSource();
    int refillHalf(int half);
    DWORD readRaw(DWORD count, uint8_t* destination);
    void holdShortLoop();

    // 1 from an open until the first play: the first half was filled as a
    // looping source and is filled again if the first play is a single pass.
    bool freshlyOpened = false;
    // Source switches so far: a notification of the ring taken before a
    // switch belongs to the old source.
    std::atomic<uint32_t> sourceSwitches{0};
    // Held by a refill across lock, read and unlock, and by the main thread
    // across a source switch, so the two never share the file or the lock fields.
    std::mutex sourceLock;
};
