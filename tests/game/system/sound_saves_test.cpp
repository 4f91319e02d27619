// The sound blocks of the save files: the system file keeps the switches,
// volumes and voice table but replays nothing; a game slot restarts looping
// effects, random effects and music.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/save/save_layout.h"
#include "host/dsound/dsound_test_controls.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sound_files.h"

namespace {

// The games of a test stay in the fixture until TearDown, so that the sound buffers of both games
// in a two-game test are released before the host's count is checked.
class SoundSavesTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        hostDsoundTestReset();
        const std::string sound = waveFile(1, 2, 44100, 16, stereoPattern(0, 200));
        for (const char* name : {"se/fx_a.wav", "se/fx_b.wav", "se/fx_c.wav", "se/loop.wav"})
            folder.write(name, sound);
        folder.write("mus/bgm01.wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 4000)));
        // One character is configured, so the voice table has the character at entry 0 and the
        // entry for the others at 1.
        writeSystemConfig("[CHARACTER]\r\nCHR_MAX = 1\r\nCHR_PARAM_01 = Kaori,ka_,50\r\n");
    }
    void TearDown() override
    {
        // The count of live buffers belongs to the host and not to one game, so the games are shut
        // down before it is read.
        for (auto& game : games)
            game->sound.shutdown();
        EXPECT_EQ(0, hostDsoundLiveBuffers()) << "buffers not released";
        games.clear();
        hostDsoundTestReset();
        GameFixture::TearDown();
    }
    // The vector owns games through pointers, so a reference returned here stays valid when a
    // second game makes the vector grow.
    GameSystem& newGame()
    {
        games.push_back(makeGame());
        // The fixture's own address serves as a nonzero window handle; no window is created for it
        // here.
        EXPECT_EQ(1, games.back()->sound.init(reinterpret_cast<HWND>(this)));
        return *games.back();
    }

    std::vector<std::unique_ptr<GameSystem>> games;
};

TEST_F(SoundSavesTest, TheSystemFileKeepsSettingsAndForgetsWhatPlayed)
{
    GameSystem& first = newGame();
    first.channels[ChannelEffect1].volume = -1234;
    first.channels[ChannelVoice].enabled = 0;
    first.channels[ChannelEffect2].pan = 700;
    first.voices.entries[0].volume = 30;
    first.voices.entries[1].enabled = 0;  // the others entry
    // Channel 2 is ChannelEffect1, and the sound object counts its buffers from one lower: this
    // loop plays in buffer 1 there.
    ASSERT_EQ(1, first.playEffect(2, "loop", 0, 100, KindLoop, 0));
    ASSERT_EQ(1, first.playRandomEffect(3, "fx_a,fx_b,fx_c", 1));
    ASSERT_EQ(1, first.saveSlot(0));

    std::vector<uint8_t> file(SystemSaveFile::Size);
    FILE* stream = std::fopen((folder.path() + "/save/savedata.000").c_str(), "rb");
    ASSERT_NE(nullptr, stream);
    ASSERT_EQ(file.size(), std::fread(file.data(), 1, file.size(), stream));
    std::fclose(stream);
    // The third record does hold the name "loop" in the file, so the empty names after loading are
    // the work of the load and not of the save.
    const uint8_t* effect1 = file.data() + SystemSaveFile::ChannelsOffset + 2 * SoundChannelState::RecordSize;
    EXPECT_STREQ("loop", reinterpret_cast<const char*>(effect1 + 4));
    uint32_t count = 0;
    // The stored count is 1, the configured character; the others entry is not counted. The copy
    // avoids reading a 32-bit value through a byte pointer.
    std::memcpy(&count, file.data() + SystemSaveFile::VoicesOffset + 3272, 4);
    EXPECT_EQ(1u, count);

    // A second game starts with none of the first one's changes, so values such as -1234 and 700
    // must come from the file.
    GameSystem& second = newGame();
    ASSERT_EQ(1, second.loadSlot(0, 0));
    EXPECT_EQ(-1234, second.channels[ChannelEffect1].volume);
    EXPECT_EQ(0u, second.channels[ChannelVoice].enabled);
    EXPECT_EQ(700, second.channels[ChannelEffect2].pan);
    for (int c = 0; c < SoundChannelCount; ++c) {
        EXPECT_STREQ("", second.channels[c].name) << c;
        EXPECT_EQ(KindNone, second.channels[c].kind) << c;
        EXPECT_EQ(0, second.channels[c].choiceCount) << c;
        EXPECT_EQ(nullptr, second.channels[c].choiceName(0)) << c;
    }
    EXPECT_EQ(30, second.voices.entries[0].volume);
    // "zz_001" does not begin with the configured "ka_", so the others entry answers, and that one
    // was saved switched off.
    EXPECT_EQ(0, second.voices.settingsForVoice("zz_001", nullptr));
    EXPECT_TRUE(second.sound.isChannelIdle(1));
}

TEST_F(SoundSavesTest, GameSlotPiecesRestartLoopsRandomEffectsAndMusic)
{
    // Four kinds of playing go into the block: music, a loop, a random effect and an effect played
    // once. The last must stay silent after the replay.
    GameSystem& game = newGame();
    ASSERT_EQ(1, game.playMusic("bgm01", 0, 100));
    ASSERT_EQ(1, game.playEffect(2, "loop", 0, 100, KindLoop, 0));
    ASSERT_EQ(1, game.playRandomEffect(3, "fx_a,fx_b,fx_c", 1));
    ASSERT_EQ(1, game.playEffect(4, "fx_a", 0, 100, KindOnce, 0));
    game.channels[ChannelEffect1].volume = -900;
    uint8_t block[SlotSaveFile::ChannelsSize];
    game.writeChannelPieces(block);
    EXPECT_STREQ("loop", reinterpret_cast<const char*>(block + 2 * SoundChannelState::PieceSize));

    // Everything is stopped first, so that whatever plays afterwards was started from the block.
    game.stopMusic();
    for (int c = ChannelVoice; c <= ChannelSystem; ++c)
        game.stopEffect(c);
    // What the file says replays; its levels do not overwrite the channels.
    game.channels[ChannelEffect1].volume = -200;
    game.replayChannelPieces(block);
    EXPECT_STREQ("bgm01", game.channels[ChannelMusic].name);
    EXPECT_STREQ("loop", game.channels[ChannelEffect1].name);
    EXPECT_EQ(KindLoop, game.channels[ChannelEffect1].kind);
    // The block was written while the level was -900, yet the restarted buffer gets the channel's
    // present -200.
    EXPECT_EQ(-200, game.sound.channelBuffers[1].volume);
    EXPECT_FALSE(game.sound.isChannelIdle(1));
    EXPECT_EQ(KindRandom, game.channels[ChannelEffect2].kind);
    // The list of three names survives the block, so the random effect can go on choosing among
    // them.
    EXPECT_EQ(3, game.channels[ChannelEffect2].choiceCount);
    EXPECT_FALSE(game.sound.isChannelIdle(2));
    EXPECT_STREQ("", game.channels[ChannelEffect3].name);  // played once: not restarted
    EXPECT_TRUE(game.sound.isChannelIdle(3));
}

TEST_F(SoundSavesTest, MusicThatFadesOutIsNotBroughtBackByTheSlot)
{
    GameSystem& game = newGame();
    uint8_t block[SlotSaveFile::ChannelsSize];
    // With 1 the inner loop does not run and the block is written right after the request. With 2
    // there is one update at 1001, and with 3 another at 2002, which is more than the fade's 1000
    // later.
    for (uint32_t fadeFrames : {1u, 2u, 3u}) {  // asked, fading, faded out
        game.stopMusic();
        ASSERT_EQ(1, game.playMusic("bgm01", 0, 100));
        game.fadeOutMusic(1000);
        for (uint32_t frame = 1; frame < fadeFrames; ++frame) {
            game.frameTime = 1001 * frame;
            game.updateSound();
        }
        game.writeChannelPieces(block);
        // Without this stop the name could be left over from the playing music, and the check
        // would not show what the replay did.
        game.stopMusic();
        game.replayChannelPieces(block);
        EXPECT_STREQ("", game.channels[ChannelMusic].name) << fadeFrames;
    }
}

} // namespace
