// Ogg Vorbis sounds, from a loose file and from an archive entry.
#include "engine/sound/sound_buffer.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("se/a.ogg", data, size);
    SoundBuffer sound;
    sound.loadOggFile(fuzzDirectSound(), "se/a.ogg");
    sound.release();
    if (size > 4) {
        sound.loadOggMemory(fuzzDirectSound(), "se/a.ogg", (DWORD)size - 4, 4);
        sound.release();
    }
    return 0;
}
