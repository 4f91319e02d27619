/*
 * Feeds the decoder's sound into a looping DirectSound buffer, just ahead of what is being played.
 * Two running byte counts, written and played, tell how much is still unheard and where the next
 * write lands; the play cursor moves the played count on at each fill. Starting fills before it
 * plays, and later fills come from playback's advance step. Filling also reads from the decoder,
 * so it belongs to whichever thread advances playback.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "host/dshow/filter_graph.h"
#include "host/win32/user.h"

namespace {

const DWORD rate = 44100;
const DWORD frameBytes = 4;  // 16-bit stereo
const DWORD bufferBytes = rate * frameBytes / 2;  // half a second
// With no sound decoded yet, silence is kept this far ahead, so sound that
// comes later is heard with little delay.
const DWORD silenceLeadBytes = rate * frameBytes / 20;

// Writes bytes at the byte count written so far: the samples given, or
// silence for null.
void writeAhead(HostFilterGraph& graph, const int16_t* samples, DWORD bytes)
{
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    // The running count maps onto the 88200-byte ring: at 176200 the offset is 88000, so a write
    // of 1000 bytes comes back as 200 at the end and 800 at the start.
    DWORD offset = (DWORD)(graph.soundWritten % bufferBytes);
    if (bytes == 0
        || graph.soundBuffer->Lock(offset, bytes, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK)
        return;
    const uint8_t* from = reinterpret_cast<const uint8_t*>(samples);
    void* parts[2] = {part1, part2};
    DWORD sizes[2] = {bytes1, bytes2};
    for (int i = 0; i < 2; ++i) {
        // The second part is null when the write does not wrap.
        if (parts[i] == nullptr)
            continue;
        if (from != nullptr) {
            std::memcpy(parts[i], from, sizes[i]);
            from += sizes[i];
        } else {
            std::memset(parts[i], 0, sizes[i]);
        }
    }
    graph.soundBuffer->Unlock(part1, bytes1, part2, bytes2);
    graph.soundWritten += bytes1 + bytes2;
}

} // namespace

void hostGraphSoundStart(HostFilterGraph& graph)
{
    if (!graph.decoder.hasAudio())
        return;
    if (graph.soundBuffer == nullptr) {
        WAVEFORMATEX format = {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = rate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = (WORD)frameBytes;
        format.nAvgBytesPerSec = rate * frameBytes;
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
        desc.dwBufferBytes = bufferBytes;
        desc.lpwfxFormat = &format;
        // No device, no sound: the movie still plays.
        if (graph.sound == nullptr && DirectSoundCreate8(nullptr, &graph.sound, nullptr) != DS_OK) {
            graph.sound = nullptr;
            return;
        }
        // Movies are played with an owner; a bare graph borrows the active window.
        graph.sound->SetCooperativeLevel(graph.owner ? graph.owner : GetActiveWindow(),
                                         DSSCL_PRIORITY);
        if (graph.sound->CreateSoundBuffer(&desc, &graph.soundBuffer, nullptr) != DS_OK) {
            graph.soundBuffer = nullptr;
            return;
        }
        graph.soundWritten = graph.soundPlayed = 0;
        graph.soundCursor = 0;
    }
    // Filled before Play, so the loop does not start on old contents.
    hostGraphSoundFill(graph);
    graph.soundBuffer->Play(0, 0, DSBPLAY_LOOPING);
}

void hostGraphSoundFill(HostFilterGraph& graph)
{
    if (graph.soundBuffer == nullptr)
        return;
    DWORD play = 0, write = 0;
    if (graph.soundBuffer->GetCurrentPosition(&play, &write) != DS_OK)
        return;
    // Adds the distance the cursor moved, across the wrap: from 88000 to 1000 is 1200 bytes. Whole
    // loops cannot be seen, so fills must come less than half a second apart.
    graph.soundPlayed += (play + bufferBytes - graph.soundCursor) % bufferBytes;
    graph.soundCursor = play;
    // Late: what was written has been played already; go on from the cursor.
    graph.soundWritten = std::max(graph.soundWritten, graph.soundPlayed);
    // Cannot underflow, as written was just raised to at least played.
    DWORD ahead = (DWORD)(graph.soundWritten - graph.soundPlayed);
    DWORD room = (bufferBytes - ahead) / frameBytes * frameBytes;
    if (room == 0)
        return;
    graph.decoder.readAudioAhead((int)(room / frameBytes));
    // The scratch holds 16-bit samples, two bytes each, hence half of room.
    graph.soundScratch.resize(room / 2);
    int frames = graph.decoder.takeAudio(graph.soundScratch.data(), (int)(room / frameBytes));
    // Silence only tops the lead up to 8820 bytes: with 3000 ahead, 5820 are added. It counts as
    // written, so sound decoded later follows it.
    if (frames > 0)
        writeAhead(graph, graph.soundScratch.data(), (DWORD)frames * frameBytes);
    else if (ahead < silenceLeadBytes)
        writeAhead(graph, nullptr, silenceLeadBytes - ahead);
}

void hostGraphSoundStop(HostFilterGraph& graph)
{
    // Cursor and counts stay as they are, so a later start goes on from the same place.
    if (graph.soundBuffer != nullptr)
        graph.soundBuffer->Stop();
}

void hostGraphSoundRewind(HostFilterGraph& graph)
{
    if (graph.soundBuffer == nullptr)
        return;
    graph.soundBuffer->Stop();
    graph.soundBuffer->SetCurrentPosition(0);
    graph.soundWritten = graph.soundPlayed = 0;
    graph.soundCursor = 0;
    // Overwrites the whole ring, so nothing from before the rewind can be heard.
    writeAhead(graph, nullptr, bufferBytes);
    // That silence must not count as sound ahead, or the next fill would find no room.
    graph.soundWritten = 0;
}

void hostGraphSoundRelease(HostFilterGraph& graph)
{
    if (graph.soundBuffer != nullptr)
        graph.soundBuffer->Release();
    if (graph.sound != nullptr)
        graph.sound->Release();
    // Nulls let a later start create both objects anew and make a second release do nothing.
    graph.soundBuffer = nullptr;
    graph.sound = nullptr;
}
