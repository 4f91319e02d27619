/*
 * Pulls frames from the headless mixer and returns their peak, 0 for silence.
 */
#include "tests/support/mixed_sound.h"

#include "host/dsound/dsound_test_controls.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

int loudestMixedSample(int frames)
{
    // Two samples a frame, one for each channel.
    std::vector<int16_t> out(2 * (size_t)frames);
    hostHeadlessMixAudio(out.data(), frames);
    int loudest = 0;
    for (int16_t sample : out)
        loudest = std::max(loudest, std::abs((int)sample));
    return loudest;
}
