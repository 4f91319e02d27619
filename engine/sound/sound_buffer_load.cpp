// Filling a SoundBuffer whole from a WAVE file, an Ogg Vorbis file or an Ogg
// Vorbis archive entry. Sizes come from untrusted files: a size the file
// cannot back is refused before any buffer is made.
#include <climits>
#include <cstring>

#include "engine/sound/memory_file.h"
#include "engine/sound/sound_buffer.h"
#include "engine/sound/wave_header.h"
#include "host/win32/crt_files.h"

int SoundBuffer::loadWav(IDirectSound8* directSound, const char* path, DWORD offset)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    FILE* file = crtFopen(path, "rb");
    if (file == nullptr)
        return 0;
    WaveHeader header = {};
    if (std::fseek(file, (long)offset, SEEK_SET) != 0 || !readWaveHeader(file, &header)
        || header.dataBytes > bytesLeftInFile(file)) {
        std::fclose(file);
        return 0;
    }
    if (!create(directSound, 0, header.dataBytes, header.formatTag, header.samplesPerSecond,
                header.channels, header.bitsPerSample, 0)) {
        std::fclose(file);
        return 0;
    }
    LPVOID region1 = nullptr;
    LPVOID region2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    if (!lockFromStart(header.dataBytes, &region1, &bytes1, &region2, &bytes2)) {
        std::fclose(file);
        release();
        return 0;
    }
    // The buffer starts zero-filled, so a read cut short by the system leaves silence.
    std::fread(region1, 1, bytes1, file);
    if (region2 != nullptr)
        std::fread(region2, 1, bytes2, file);
    unlock();
    std::fclose(file);
    readBackControls();
    return 1;
}

int SoundBuffer::loadOggDecoder(IDirectSound8* directSound, vorbis::OggVorbis_File* decoder, int link)
{
    const vorbis::vorbis_info* info = vorbis::ov_info(decoder, link);
    // The exact sample count: a length in seconds, truncated, could cut the
    // last frame short or leave a tail that is never decoded.
    const int64_t frames = vorbis::ov_pcm_total(decoder, -1);
    if (info == nullptr || info->channels < 1 || info->rate < 1 || frames < 1
        || frames * info->channels * 2 > DSBSIZE_MAX) {
        vorbis::ov_clear(decoder);
        return 0;
    }
    const DWORD size = (DWORD)(frames * info->channels * 2);
    if (!create(directSound, 0, size, WAVE_FORMAT_PCM, (DWORD)info->rate, (WORD)info->channels, 16, 0)) {
        vorbis::ov_clear(decoder);
        return 0;
    }
    LPVOID region1 = nullptr;
    LPVOID region2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    if (!lockFromStart(size, &region1, &bytes1, &region2, &bytes2)) {
        vorbis::ov_clear(decoder);
        release();
        return 0;
    }
    char* out = static_cast<char*>(region1);
    DWORD written = 0;
    int bitstream = 0;
    while (written < bytes1) {
        const DWORD missing = bytes1 - written;
        const long got = vorbis::ov_read(decoder, out + written, missing > INT_MAX ? INT_MAX : (int)missing,
                                         0, 2, 1, &bitstream);
        if (got < 1)
            break;
        written += (DWORD)got;
    }
    unlock();
    vorbis::ov_clear(decoder);
    readBackControls();
    return 1;
}

int SoundBuffer::loadOggFile(IDirectSound8* directSound, const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    FILE* file = crtFopen(path, "rb");
    if (file == nullptr)
        return 0;
    vorbis::OggVorbis_File decoder;
    if (vorbis::ov_open(file, &decoder, nullptr, 0) != 0) {
        std::fclose(file);
        return 0;
    }
    // The decoder owns the file now; clearing it closes the file.
    return loadOggDecoder(directSound, &decoder, 0);
}

int SoundBuffer::loadOggMemory(IDirectSound8* directSound, const char* path, DWORD size, DWORD offset)
{
    MemoryFile memory;
    if (!memory.load(path, size, offset))
        return 0;
    vorbis::OggVorbis_File decoder;
    const vorbis::ov_callbacks callbacks = {memoryFileRead, memoryFileSeek, memoryFileClose, memoryFileTell};
    if (vorbis::ov_open_callbacks(&memory, &decoder, nullptr, 0, callbacks) != 0) {
        memory.free();
        return 0;
    }
    return loadOggDecoder(directSound, &decoder, -1);
}
