// Movie files as the movie graph decodes them: the streams opened, pictures
// scaled into a small frame, a rewind, and the sound read ahead and taken.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/dshow/movie_decoder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("movie.avi", data, size);
    HostMovieDecoder movie;
    if (!movie.open("movie.avi"))
        return 0;
    movie.width();
    movie.height();
    movie.frameStepMs();
    std::vector<uint32_t> picture(20 * 14);
    std::vector<int16_t> sound(2 * 512);
    for (int pass = 0; pass < 2; ++pass) {
        int64_t timeMs = 0;
        for (int frame = 0; frame < 8 && movie.nextFrame(picture.data(), 20, 14, &timeMs) == 1; ++frame) {
            movie.readAudioAhead(512);
            movie.takeAudio(sound.data(), 512);
        }
        if (!movie.rewind())
            break;
    }
    return 0;
}
