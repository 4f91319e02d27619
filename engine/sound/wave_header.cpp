/*
 * Decodes a fixed-layout WAVE header and measures what is left of a file, which lets the music
 * opener refuse a data length that runs past the end.
 */
#include "engine/sound/wave_header.h"

#include <cstring>

#include "engine/platform/byte_order.h"

int readWaveHeader(FILE* file, WaveHeader* header)
{
    unsigned char h[waveHeaderBytes];
    if (std::fread(h, 1, sizeof h, file) != sizeof h)
        return 0;
    if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0
        || std::memcmp(h + 12, "fmt ", 4) != 0 || std::memcmp(h + 36, "data", 4) != 0)
        return 0;
    // Fields are written only after the tag check, so a refused header leaves the caller's struct
    // as it was.
    header->formatTag = readU16(h + 20);
    header->channels = readU16(h + 22);
    header->samplesPerSecond = readU32(h + 24);
    header->bitsPerSample = readU16(h + 34);
    header->dataBytes = readU32(h + 40);
    return 1;
}

DWORD bytesLeftInFile(FILE* file)
{
    const long here = std::ftell(file);
    // A failed tell or seek counts as nothing left.
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end > here ? (DWORD)(end - here) : 0;
}
