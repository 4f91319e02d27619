// Life cycle, refill thread and transport of the music stream.
#include "engine/sound/stream_player.h"

StreamPlayer::StreamPlayer()
    : file(nullptr), notify(nullptr), events{}, running(0), halfBytes(0), dataStart(0), loopStart(0),
      dataLength(0), remaining(0), playClock(0), endMode(StreamLoop), heldLoop{}, heldLoopBytes(0)
{
}

StreamPlayer::~StreamPlayer()
{
    close();
}

int StreamPlayer::init(IDirectSound8* directSound)
{
    close();
    if (!ring.create(directSound, 1, 2, WAVE_FORMAT_PCM, 44100, 2, 16, streamRingFlags))
        return 0;
    void* queried = nullptr;
    if (FAILED(ring.buffer->QueryInterface(IID_IDirectSoundNotify, &queried))) {
        close();
        return 0;
    }
    notify = static_cast<IDirectSoundNotify*>(queried);
    LONG volume = 0;
    LONG pan = 0;
    DWORD frequency = 0;
    ring.buffer->GetVolume(&volume);
    ring.buffer->GetPan(&pan);
    ring.buffer->GetFrequency(&frequency);
    ring.setBaseVolume(volume);
    ring.setBasePan(pan);
    ring.setBaseFrequency(frequency);

    halfBytes = streamHalfBytes;
    DSBPOSITIONNOTIFY positions[streamEventCount];
    for (int i = 0; i < streamEventCount; ++i) {
        events[i] = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (events[i] == nullptr) {
            close();
            return 0;
        }
        positions[i].hEventNotify = events[i];
    }
    positions[0].dwOffset = 0;
    positions[1].dwOffset = halfBytes;
    positions[2].dwOffset = DSBPN_OFFSETSTOP;
    for (int k = 1; k <= 9; ++k) {
        positions[2 + k].dwOffset = streamStepBytes * k;
        positions[11 + k].dwOffset = halfBytes + streamStepBytes * k;
    }
    if (FAILED(notify->SetNotificationPositions(streamEventCount, positions))) {
        close();
        return 0;
    }
    running = 1;
    if (!thread.start(threadEntry, this)) {
        close();
        return 0;
    }
    return 1;
}

int StreamPlayer::close()
{
    // Stop the loop and wake the thread, then wait for it however long it
    // takes: everything below is what it uses.
    running = 0;
    if (events[2] != nullptr)
        SetEvent(events[2]);
    thread.join();
    // The ring goes before the events so that no notification can reach a closed handle.
    if (notify != nullptr) {
        notify->Release();
        notify = nullptr;
    }
    ring.release();
    for (int i = streamEventCount - 1; i >= 0; --i) {
        if (events[i] != nullptr) {
            CloseHandle(events[i]);
            events[i] = nullptr;
        }
    }
    std::lock_guard<std::mutex> guard(sourceLock);
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    return 1;
}

DWORD StreamPlayer::threadEntry(LPVOID stream)
{
    return static_cast<StreamPlayer*>(stream)->threadMain();
}

// Waits for a notification rather than polling: an idle stream costs nothing.
DWORD StreamPlayer::threadMain()
{
    while (running) {
        const DWORD result = WaitForMultipleObjects(streamEventCount, events, FALSE, INFINITE);
        if (!running || result >= WAIT_OBJECT_0 + streamEventCount)
            break;
        const DWORD index = result - WAIT_OBJECT_0;
        // Read at once: a source switch from now on makes this event stale.
        const uint32_t switchesSeen = sourceSwitches.load();
        if (index == 2)
            continue;  // the ring stopped
        serviceNotification(index, switchesSeen);
    }
    return 0;
}

void StreamPlayer::serviceNotification(DWORD index, uint32_t switchesSeen)
{
    std::lock_guard<std::mutex> guard(sourceLock);
    // Taken while a switch held the lock, or before it: refilling now would
    // write the new source's second second over its first.
    if (switchesSeen != sourceSwitches.load())
        return;
    if (index == 0)
        refillHalf(1);
    else if (index == 1)
        refillHalf(0);
    playClock += 100;
}

int StreamPlayer::play(int loop)
{
    {
        std::lock_guard<std::mutex> guard(sourceLock);
        endMode = loop ? StreamLoop : StreamOnce;
        // A source shorter than a half would otherwise start over inside the
        // first half instead of ending in silence.
        if (freshlyOpened && !loop && file != nullptr) {
            std::fseek(file, (long)dataStart, SEEK_SET);
            remaining = (int32_t)dataLength;
            refillHalf(0);
        }
        freshlyOpened = false;
    }
    return ring.play(1);
}

int StreamPlayer::stop()
{
    return ring.stop();
}
