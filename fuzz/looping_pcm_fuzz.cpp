// Looping-PCM music: opened by the stream and refilled through its loop.
#include <initializer_list>

#include "engine/sound/stream_player.h"
#include "fuzz/fuzz_support.h"

// Makes the player once up front, so that each input is just written, opened at offsets 0 and 3
// and refilled; an open that fails skips the refills for that offset.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzSetUp();
    fuzzStreamPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StreamPlayer* stream = fuzzStreamPlayer();
    fuzzWriteFile("mus/a.snd", data, size);
    for (DWORD offset : {0u, 3u}) {
        if (!stream->openRaw("mus/a.snd", offset))
            continue;
        stream->refill(1);
        stream->refill(0);
    }
    return 0;
}
