// SoundDevice: opening the default device with its primary buffer.
#include <gtest/gtest.h>

#include "engine/sound/sound_device.h"
#include "host/dsound/dsound_test_controls.h"
#include "tests/support/host_fixture.h"

namespace {

class SoundDeviceTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // The sound test controls are shared by the whole process, so they are reset on both sides
        // of a test; a forced failure must not reach the next one.
        hostDsoundTestReset();
    }
    void TearDown() override
    {
        hostDsoundTestReset();
        HostFixture::TearDown();
    }
    // Just a non-null value made from the fixture's address. It is not a real window, so it must
    // not be used as one.
    HWND window = reinterpret_cast<HWND>(this);
};

TEST_F(SoundDeviceTest, OpensTheDeviceAndAPrimaryBufferOfTheMixFormat)
{
    SoundDevice device;
    ASSERT_EQ(1, device.init(window));
    ASSERT_NE(nullptr, device.directSound);
    ASSERT_NE(nullptr, device.primary);
    WAVEFORMATEX format = {};
    // The format is asked from the buffer itself, which proves that init set it on the device.
    ASSERT_EQ(DS_OK, device.primary->GetFormat(&format, sizeof format, nullptr));
    EXPECT_EQ(2, format.nChannels);
    EXPECT_EQ(44100u, format.nSamplesPerSec);
    EXPECT_EQ(16, format.wBitsPerSample);
    device.release();
    EXPECT_EQ(nullptr, device.directSound);
    EXPECT_EQ(nullptr, device.primary);
}

TEST_F(SoundDeviceTest, FailuresHoldNothing)
{
    SoundDevice device;
    hostDsoundFailCreate(1);
    EXPECT_EQ(0, device.init(window));
    EXPECT_EQ(nullptr, device.directSound);
    hostDsoundFailCreate(0);
    // The cooperative level needs a window.
    EXPECT_EQ(0, device.init(nullptr));
    // Here creation works and the later step fails, so init has to give back the device it already
    // holds.
    EXPECT_EQ(nullptr, device.directSound);
    EXPECT_EQ(nullptr, device.primary);
}

}  // namespace
