// Host-internal: the video stream of one movie file, decoded with FFmpeg and
// scaled into A8R8G8B8 pictures, and its sound, if any, resampled to the
// mixer's 44100 Hz 16-bit stereo as the demuxer comes across it. The file is untrusted: every FFmpeg failure
// ends in a plain 0 or -1, never in a crash.
#pragma once

#include <cstdint>

struct HostMovieStreams;

class HostMovieDecoder {
public:
    HostMovieDecoder() = default;
    HostMovieDecoder(const HostMovieDecoder&) = delete;
    HostMovieDecoder& operator=(const HostMovieDecoder&) = delete;
    ~HostMovieDecoder();

    // A path of this file system (UTF-8). 1 when the file holds a video
    // stream that can be decoded (0 also where FFmpeg cannot be loaded).
    int open(const char* path);
    void close();
    int isOpen() const { return streams != nullptr; }
    int width() const;
    int height() const;
    // Milliseconds one picture stays, from the stream's frame rate.
    int frameStepMs() const;

    // The next picture scaled to outWidth x outHeight (rows of 4 x outWidth
    // bytes), with its time from the start in milliseconds. 1 a picture,
    // 0 the end of the stream, -1 a decoding failure.
    int nextFrame(uint32_t* out, int outWidth, int outHeight, int64_t* timeMs);
    // Back to the first picture (and the first sound). 1 or 0.
    int rewind();

    // 1 when the file has a sound stream that decodes.
    int hasAudio() const;
    // Reads on until frames stereo frames of sound are held or the file ends,
    // keeping the pictures' packets for later (a bounded number of them).
    void readAudioAhead(int frames);
    // Moves up to frames stereo frames of decoded sound into out; the count.
    int takeAudio(int16_t* out, int frames);

private:
    HostMovieStreams* streams = nullptr;
};
