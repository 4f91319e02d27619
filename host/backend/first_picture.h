// Start-up timing: with VORLINDE_FIRST_PICTURE_LOG naming a file, the first
// presented frame writes "present <seconds>" there and the first one that
// holds a picture (a pixel that is not black) "picture <seconds>", by the
// monotonic clock, for bench/start_time.py. Unset, each present costs one
// test of a flag.
#pragma once

#include <cstdint>

void hostNoteFirstPicture(const uint32_t* pixels, int width, int height, int pitchBytes);
