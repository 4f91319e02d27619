// WAVE files: a channel sound filled from one, and the music stream playing one.
#include <initializer_list>

#include "engine/sound/sound_buffer.h"
#include "engine/sound/stream_player.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzSetUp();
    fuzzStreamPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StreamPlayer* stream = fuzzStreamPlayer();
    fuzzWriteFile("se/a.wav", data, size);
    for (DWORD offset : {0u, 5u}) {
        SoundBuffer sound;
        sound.loadWav(fuzzDirectSound(), "se/a.wav", offset);
        sound.release();
    }
    if (stream->openWav("se/a.wav", 0))
        stream->refill(1);
    return 0;
}
