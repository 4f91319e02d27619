// Sound fixtures made in the test: canonical WAVE files, LoopingPcmFile music
// and short Ogg Vorbis tones encoded with libvorbisenc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The 44-byte canonical header followed by the samples.
std::string waveFile(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits,
                     const std::string& samples);
// The nine-byte looping PCM header followed by the samples; the header's
// length field is given apart so tests can make it lie.
std::string loopingPcmFile(uint32_t loopStart, uint32_t dataLength, const std::string& samples);
// frames of 16-bit stereo, frame i being (pattern(i), ~pattern(i)), a
// sequence that does not repeat within 65536 frames.
std::string stereoPattern(int firstFrame, int frames);
// A sine tone of the given length in frames, as an Ogg Vorbis stream.
std::string oggTone(int channels, int rate, int frames);
// The loudest sample of the next frames of the headless mix (44100 a second).
int loudestMixedSample(int frames);
// Puts a 32-bit little-endian value at a byte offset.
void putU32(std::string& bytes, size_t offset, uint32_t value);
