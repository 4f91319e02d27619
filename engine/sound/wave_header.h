// The canonical 44-byte RIFF WAVE header that channel sounds and music read:
// no chunk is searched for, so a longer format chunk or any chunk before the
// data chunk is refused.
#pragma once

#include <cstdio>

#include "host/win32/types.h"

struct WaveHeader {
    WORD formatTag;
    WORD channels;
    DWORD samplesPerSecond;
    WORD bitsPerSample;
    DWORD dataBytes;
};

constexpr long waveHeaderBytes = 44;

// Reads the header at the file's position: 1 when it is whole and its four
// tags ("RIFF", "WAVE", "fmt ", "data") match, else 0.
int readWaveHeader(FILE* file, WaveHeader* header);
// Bytes from the file's position to its end; the position is kept.
DWORD bytesLeftInFile(FILE* file);
