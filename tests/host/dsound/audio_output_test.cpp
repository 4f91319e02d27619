// The real audio output on a machine without a usable sound device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/backend/backend.h"
#include "host/dsound/dsound.h"
#include "tests/host/dsound/dsound_test_util.h"
#include "tests/support/environment_guard.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(AudioOutput, NoDeviceSaysSoInOneLine)
{
    // An ALSA configuration without a default device: the library prints its
    // own error lines when asked to open one, wherever the test runs.
    TempFolder folder;
    folder.write("empty.conf", "");
    EnvironmentGuard driver("SDL_AUDIODRIVER");
    EnvironmentGuard config("ALSA_CONFIG_PATH");
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", (folder.path() + "/empty.conf").c_str(), 1);
    hostSelectBackend(HostBackendKind::Sdl);
    testing::internal::CaptureStderr();
    IDirectSound8* sound = nullptr;
    const HRESULT result = DirectSoundCreate8(nullptr, &sound, nullptr);
    const std::string printed = testing::internal::GetCapturedStderr();
    hostSelectBackend(HostBackendKind::Headless);
    EXPECT_EQ(result, DSERR_NODRIVER);
    EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(printed.rfind("No sound device (", 0), 0u) << printed;
    EXPECT_NE(printed.find("): the game plays silently.\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line only:\n" << printed;
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
}

// SDL's dummy device plays in real time. A sound started after the device
// paused for silence plays at once, and the device closes.
TEST(AudioOutput, SoundAfterSilencePlaysAndTheDeviceCloses)
{
    EnvironmentGuard driver("SDL_AUDIODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    hostSelectBackend(HostBackendKind::Sdl);
    IDirectSound8* sound = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &sound, nullptr), DS_OK);
    ASSERT_EQ(sound->SetCooperativeLevel(reinterpret_cast<HWND>(sound), DSSCL_NORMAL), DS_OK);
    IDirectSoundBuffer* buffer = bufferWith(sound, pcmFormat(1, 44100, 16), std::string(44100 * 2, '\x10'));
    ASSERT_NE(buffer, nullptr);
    for (int round = 0; round < 2; ++round) {
        // Silence long enough for the device to have found nothing to play.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        const auto start = std::chrono::steady_clock::now();
        DWORD played = 0;
        while (played == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            buffer->GetCurrentPosition(&played, nullptr);
        }
        EXPECT_GT(played, 0u) << "round " << round;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "round " << round;
        buffer->Stop();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    buffer->Release();
    sound->Release();
    hostSelectBackend(HostBackendKind::Headless);
}

}  // namespace
