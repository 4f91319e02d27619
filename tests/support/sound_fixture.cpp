/*
 * Gives each sound test a reset mixer and its own DirectSound device, and checks around the test
 * that no buffers are alive.
 */
#include "tests/support/sound_fixture.h"

#include "host/dsound/dsound_test_controls.h"

void SoundFixture::SetUp()
{
    HostFixture::SetUp();
    hostDsoundTestReset();
    ASSERT_EQ(0, hostDsoundLiveBuffers()) << "an earlier test left buffers behind";
    // Any non-null window will do for the cooperative level.
    window = reinterpret_cast<HWND>(this);
    ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &device, nullptr));
    ASSERT_EQ(DS_OK, device->SetCooperativeLevel(window, DSSCL_NORMAL));
}

void SoundFixture::TearDown()
{
    // The device is still null if an assertion ended SetUp early.
    if (device != nullptr)
        device->Release();
    // Counted after the device is released and before the reset.
    EXPECT_EQ(0, hostDsoundLiveBuffers()) << "buffers not released";
    hostDsoundTestReset();
    HostFixture::TearDown();
}

std::vector<int16_t> SoundFixture::mix(int frames)
{
    std::vector<int16_t> out((size_t)frames * 2);
    hostHeadlessMixAudio(out.data(), frames);
    return out;
}
