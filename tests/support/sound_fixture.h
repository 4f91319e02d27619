// Base of tests of the sound layer: a fresh host with the mixer's switches
// off, a DirectSound device at the normal level, and at the end a check that
// every buffer the test made was released.
#pragma once

#include <cstdint>
#include <vector>

#include "host/dsound/dsound.h"
#include "tests/support/host_fixture.h"

class SoundFixture : public HostFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // 2 x frames samples of the next mixed audio.
    std::vector<int16_t> mix(int frames);

    IDirectSound8* device = nullptr;
    HWND window = nullptr;
};
