// The F1 key replays the voice of the page on screen, once per press.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/platform/program_shell.h"
#include "host/backend/headless.h"
#include "host/win32/entry.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sound_files.h"

namespace {

class VoiceKeyTest : public GameFixture {
protected:
    // Sends a press, flagged as auto-repeat when repeat is 1, and a release, then empties the
    // message queue so the window has handled both before the caller looks at the channel.
    void pressF1(HWND window, int repeat)
    {
        hostHeadlessKey(window, "F1", 1, repeat);
        hostHeadlessKey(window, "F1", 0, 0);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
};

TEST_F(VoiceKeyTest, F1ReplaysThePagesVoiceButNotOnKeyRepeat)
{
    writeStartScript();
    folder.write("voice/mi_001.wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 500)));
    auto game = makeGame();
    ASSERT_EQ(1, startGame(*game, hostModuleInstance()));
    HWND window = game->window.window;

    pressF1(window, 0);  // a page without a voice
    EXPECT_STREQ("", game->channels[ChannelVoice].name);

    // The name goes straight into the page, without a script line. It has no folder or extension,
    // while the file is voice/mi_001.wav.
    std::strcpy(game->messageWindow.page.voice, "mi_001");
    pressF1(window, 1);
    EXPECT_STREQ("", game->channels[ChannelVoice].name) << "an auto-repeat";
    // The same key without the repeat flag now starts the voice, which shows that the flag alone
    // held it back before.
    pressF1(window, 0);
    EXPECT_STREQ("mi_001", game->channels[ChannelVoice].name);
    EXPECT_EQ(0, game->sound.isChannelIdle(0));
    game->shutdown();
}

} // namespace
