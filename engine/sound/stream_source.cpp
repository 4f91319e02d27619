// The music stream's source: opening a WAVE or LoopingPcmFile source and
// reading it into the ring, jumping back to the loop point at its end.
#include <cstring>

#include "engine/platform/byte_order.h"
#include "engine/sound/stream_player.h"
#include "engine/sound/wave_header.h"
#include "host/win32/crt_files.h"

namespace {

constexpr DWORD ringFrameBytes = 4;  // 16-bit stereo

}  // namespace

int StreamPlayer::openWav(const char* path, DWORD offset)
{
    return openSource(path, offset, true);
}

int StreamPlayer::openRaw(const char* path, DWORD offset)
{
    return openSource(path, offset, false);
}

void StreamPlayer::resetSource()
{
    ring.stop();
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    freshlyOpened = false;
    playClock = 0;
    dataStart = 0;
    dataLength = 0;
    remaining = 0;
    heldLoopBytes = 0;
}

int StreamPlayer::openSource(const char* path, DWORD offset, bool wave)
{
    std::lock_guard<std::mutex> guard(sourceLock);
    const int opened = switchSource(path, offset, wave);
    // The ring is stopped: what it signalled until now, still pending or
    // already taken by the refill thread, was for the old source.
    for (HANDLE event : events)
        if (event != nullptr)
            ResetEvent(event);
    ++sourceSwitches;
    return opened;
}

int StreamPlayer::switchSource(const char* path, DWORD offset, bool wave)
{
    resetSource();
    if (path == nullptr || path[0] == '\0')
        return 0;
    FILE* source = crtFopen(path, "rb");
    if (source == nullptr)
        return 0;
    DWORD length = 0;
    DWORD loop = 0;
    bool headerRead = false;
    if (std::fseek(source, (long)offset, SEEK_SET) == 0) {
        if (wave) {
            // The format fields are not read: every source plays as the ring's format.
            WaveHeader header = {};
            headerRead = readWaveHeader(source, &header) != 0;
            length = header.dataBytes;
        } else {
            unsigned char header[loopingPcmHeaderBytes];
            headerRead = std::fread(header, 1, sizeof header, source) == sizeof header;
            loop = readU32(header + 1);
            length = readU32(header + 5);
        }
    }
    // Whole frames only, so that the loop never swaps the channels; a source
    // must hold samples, loop inside them and lie inside the file, or the
    // refill would have nothing to deliver or play bytes past it.
    length -= length % ringFrameBytes;
    loop -= loop % ringFrameBytes;
    if (!headerRead || length == 0 || length > INT32_MAX || loop >= length || length > bytesLeftInFile(source)) {
        std::fclose(source);
        return 0;
    }
    file = source;
    dataStart = offset + (DWORD)(wave ? waveHeaderBytes : loopingPcmHeaderBytes);
    dataLength = length;
    remaining = (int32_t)length;
    loopStart = loop;
    playClock = 0;
    endMode = StreamLoop;
    holdShortLoop();
    ring.stop();
    ring.rewind();
    refillHalf(0);
    freshlyOpened = true;
    return 1;
}

int StreamPlayer::refill(int half)
{
    std::lock_guard<std::mutex> guard(sourceLock);
    return refillHalf(half);
}

int StreamPlayer::refillHalf(int half)
{
    if (ring.buffer == nullptr || file == nullptr)
        return 0;
    if (!ring.lock((DWORD)half * halfBytes, halfBytes))
        return 0;
    uint8_t* regions[2] = {static_cast<uint8_t*>(ring.lockPtr1), static_cast<uint8_t*>(ring.lockPtr2)};
    const DWORD sizes[2] = {ring.lockBytes1, ring.lockBytes2};
    for (int r = 0; r < 2; ++r) {
        DWORD filled = 0;
        while (regions[r] != nullptr && filled < sizes[r])
            filled += readRaw(sizes[r] - filled, regions[r] + filled);
    }
    ring.unlock();
    return 1;
}

void StreamPlayer::holdShortLoop()
{
    const DWORD loopBytes = dataLength - loopStart;
    if (loopBytes > streamHeldLoopCapacity || std::fseek(file, (long)(dataStart + loopStart), SEEK_SET) != 0)
        return;
    if (std::fread(heldLoop, 1, loopBytes, file) == loopBytes)
        heldLoopBytes = loopBytes;
    std::fseek(file, (long)dataStart, SEEK_SET);
}

DWORD StreamPlayer::readRaw(DWORD count, uint8_t* destination)
{
    if (endMode == StreamEnded) {
        std::memset(destination, 0, count);
        return count;
    }
    const DWORD position = dataLength - (DWORD)remaining;
    remaining -= (int32_t)count;
    const DWORD deliver = remaining > 0 ? count : (remaining < 0 ? (DWORD)((int32_t)count + remaining) : count);
    if (heldLoopBytes != 0 && position >= loopStart) {
        std::memcpy(destination, heldLoop + (position - loopStart), deliver);
    } else {
        // A read cut short by the system plays silence, never what the ring held before.
        const size_t got = std::fread(destination, 1, deliver, file);
        if (got < deliver)
            std::memset(destination + got, 0, deliver - got);
    }
    if (remaining <= 0) {
        if (heldLoopBytes == 0)
            std::fseek(file, (long)(dataStart + loopStart), SEEK_SET);
        remaining = (int32_t)(dataLength - loopStart);
        uint32_t once = StreamOnce;
        endMode.compare_exchange_strong(once, StreamEnded);
    }
    return deliver;
}
