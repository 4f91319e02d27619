// The real audio output on a machine without a usable sound device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/backend/backend.h"
#include "host/dsound/dsound.h"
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

}  // namespace
