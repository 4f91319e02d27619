// The game's sound playback: volumes by channel, percent, character and
// category, fades, ducking under a voice, random effects, and the waits
// that listen to the channels.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "host/dsound/dsound_test_controls.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sound_files.h"

namespace {

// Each test drives the game's play, fade, stop and settings calls against a test sound back end,
// then reads the volume that reached the music ring or a channel's buffer. Volumes run from
// -10000, silence, up to 0. Time stands still unless a test moves it: frameAt sets the clock and
// runs one sound update, which carries fades, ducking and random effects forward, while
// mixPastShortSounds lets playing sounds reach their end. A change that depends on both therefore
// needs the mixing first and a frame after it.
class SoundPlaybackTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        hostDsoundTestReset();
        // The effects and voices share one 200-step sound, while the music below gets 4000, so a
        // mix of 1000 outlasts the former and not the latter.
        const std::string shortSound = waveFile(1, 2, 44100, 16, stereoPattern(0, 200));
        for (const char* name : {"se/fx_a.wav", "se/fx_b.wav", "se/fx_c.wav", "se/SEH_K01.wav", "sse/click.wav",
                                 "voice/ka_001.wav", "voice/mi_001.wav", "voice/zz_001.wav"})
            folder.write(name, shortSound);
        folder.write("mus/bgm01.wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 4000)));
        // Each character line holds a name, the prefix of its voice files and a volume percent:
        // ka_001 plays at 50 %, mi_001 at 100 %. zz_001 matches neither prefix.
        writeSystemConfig("[CHARACTER]\r\nCHR_MAX = 2\r\nCHR_PARAM_01 = Kaori,ka_,50\r\n"
                          "CHR_PARAM_02 = Mio,mi_,100\r\n");
        game = makeGame();
        // The handle is just the fixture's own address with no window behind it, so code run by
        // these tests must not use it as a real window.
        ASSERT_EQ(1, game->sound.init(reinterpret_cast<HWND>(this)));
        game->initMusicChannel(0);
    }
    void TearDown() override
    {
        // The shutdown has to come before the count, since the buffers belong to the running sound
        // system, and the back end is reset last so that the count is still there to read.
        game->sound.shutdown();
        EXPECT_EQ(0, hostDsoundLiveBuffers()) << "buffers not released";
        game.reset();
        hostDsoundTestReset();
        GameFixture::TearDown();
    }

    // Lets the mixer run long enough for every short sound to end.
    void mixPastShortSounds()
    {
        // Two samples, left and right, for each of the 1000 frames mixed.
        std::vector<int16_t> out(2 * 1000);
        hostHeadlessMixAudio(out.data(), 1000);
    }
    // Buffers are numbered one below their channels: the voice on channel 1 has buffer 0, effect
    // channel 2 has buffer 1. Music has no entry here; its volume is read from sound.music.ring.
    int32_t bufferVolume(int buffer) { return game->sound.channelBuffers[buffer].volume; }
    bool playing(int buffer) { return !game->sound.isChannelIdle(buffer); }
    // A fade takes its start time from the first frame after it was asked for, not from the call,
    // so tests spend one frameAt to start it and measure from there.
    void frameAt(uint32_t now)
    {
        game->frameTime = now;
        game->updateSound();
    }

    std::unique_ptr<GameSystem> game;
};

// Asking for the music already playing returns 0 and leaves it running, but a fade-out, finished
// or under way, lifts that refusal.
TEST_F(SoundPlaybackTest, MusicKeepsPlayingUnderItsOwnNameUntilItFadesOut)
{
    EXPECT_EQ(0, game->playMusic("none", 0, 100));
    ASSERT_EQ(1, game->playMusic("bgm01", 0, 100));
    EXPECT_STREQ("bgm01", game->channels[ChannelMusic].name);
    EXPECT_EQ(KindMusic, game->channels[ChannelMusic].kind);
    EXPECT_EQ(44100u, game->channels[ChannelMusic].frequency);  // the ring's own, taken at start
    EXPECT_EQ(0, game->playMusic("bgm01", 0, 100));

    game->fadeOutMusic(1000);
    // This frame starts the fade at 5000. Half of the 1000 ms later the ring has gone half the way
    // from 0 to -10000, which gives -5000.
    frameAt(5000);
    frameAt(5500);
    EXPECT_EQ(-5000, game->sound.music.ring.volume);
    frameAt(6001);
    EXPECT_EQ(-10000, game->sound.music.ring.volume);
    EXPECT_STREQ("bgm01", game->channels[ChannelMusic].name);  // still playing, silently
    // Faded out, or fading: the same name starts it again.
    ASSERT_EQ(1, game->playMusic("bgm01", 0, 100));
    EXPECT_EQ(0, game->sound.music.ring.volume);
    game->fadeOutMusic(1000);
    // One frame puts the fade-out under way, so the next call meets a running fade and has to
    // cancel it.
    frameAt(7000);
    ASSERT_EQ(1, game->playMusic("bgm01", 0, 100));
    EXPECT_EQ(FadeNone, game->channels[ChannelMusic].fadeState);

    game->stopMusic();
    EXPECT_STREQ("", game->channels[ChannelMusic].name);
    EXPECT_EQ(1, game->playMusic("bgm01", 0, 100));
}

// The channel's volume is the player's setting and the ring's volume is what sounds. During and
// after a fade-out a setting changes the first and leaves the second, until the next playMusic
// brings them together.
TEST_F(SoundPlaybackTest, TheSettingsLeaveAFadingOrFadedOutMusicWhereItsFadeHasBroughtIt)
{
    Button slider;
    slider.id = 0x700502;
    slider.value = 0x200;  // the music's group
    Button musicSwitch;
    musicSwitch.id = 0x700501;
    musicSwitch.value = 0x100;
    ASSERT_EQ(1, game->playMusic("bgm01", 0, 100));
    game->fadeOutMusic(1000);
    frameAt(1000);
    frameAt(1500);
    const int32_t halfway = game->sound.music.ring.volume;
    EXPECT_EQ(-5000, halfway);
    ASSERT_EQ(1, game->applySettingsAction(slider, -1, 1, 0.5f));
    // A percent p above 0 becomes -1 - (100 - p) * 50, so the slider's 0.5 gives -1 - 50 * 50 =
    // -2501.
    EXPECT_EQ(-2501, game->channels[ChannelMusic].volume);
    EXPECT_EQ(halfway, game->sound.music.ring.volume);  // the fade goes on from where it is
    frameAt(2001);
    EXPECT_EQ(-10000, game->sound.music.ring.volume);
    // Faded out, the music stays silent whatever the player sets.
    for (const auto& [button, option, value] : {std::tuple{&slider, -1, 0.8f}, std::tuple{&musicSwitch, 0, 0.0f},
                                                std::tuple{&musicSwitch, 1, 0.0f}}) {
        // The slider is passed with option -1 and its value, the switch with option 0 for off or 1
        // for on; the third argument is 1 for the slider alone.
        ASSERT_EQ(1, game->applySettingsAction(*button, option, option < 0, value));
        EXPECT_EQ(-10000, game->sound.music.ring.volume) << button->id << " option " << option;
    }
    ASSERT_EQ(1, game->playMusic("bgm01", 0, 100));  // the script's next music is heard
    // The slider's 0.8 was stored while the music was silent and takes effect now: -1 - 20 * 50 =
    // -1001.
    EXPECT_EQ(-1001, game->sound.music.ring.volume);
}

// The switch must win over a running fade-in: later fade steps may not raise the volume of a
// channel that was turned off midway.
TEST_F(SoundPlaybackTest, AFadeOnAChannelSwitchedOffIsNotHeard)
{
    Button groupSwitch;
    groupSwitch.id = 0x700501;
    game->stopMusic();
    ASSERT_EQ(1, game->playMusic("bgm01", 1000, 100));
    ASSERT_EQ(1, game->playEffect(2, "fx_a", 1000, 100, KindLoop, 0));
    frameAt(1000);
    for (uint16_t group : {0x100, 0x102}) {
        groupSwitch.value = group;
        ASSERT_EQ(1, game->applySettingsAction(groupSwitch, 0, 0, 0.0f));
    }
    // The fades started at 1000 and last 1000 ms, so these times fall early, late and just past
    // their end, where a final step could otherwise set the full volume.
    for (uint32_t now : {1300u, 1700u, 2100u}) {
        frameAt(now);
        EXPECT_EQ(-10000, game->sound.music.ring.volume) << now;
        EXPECT_EQ(-10000, bufferVolume(1)) << now;
    }
    // The fade is over by now, so switching the group on restores the channel's full volume at
    // once, without waiting for a frame.
    groupSwitch.value = 0x100;
    ASSERT_EQ(1, game->applySettingsAction(groupSwitch, 1, 0, 0.0f));
    EXPECT_EQ(game->channels[ChannelMusic].volume, game->sound.music.ring.volume);
}

// The percent moves the volume between -5000 and the channel's own. With -1000, 50 % lands halfway
// at -3000 and 25 % at -4000; 9999 counts as 100. A switched-off channel gets -10000 and no fade.
TEST_F(SoundPlaybackTest, PercentsScaleTheChannelVolumeAndFadesStartFromSilence)
{
    const struct {
        uint32_t percent;
        uint32_t fade;
        uint32_t enabled;
        int32_t applied;
        uint16_t fadeState;
    } cases[] = {{50, 0, 1, -3000, FadeNone},   {100, 0, 1, -1000, FadeNone},     {9999, 0, 1, -1000, FadeNone},
                 {25, 0, 1, -4000, FadeNone},   {100, 500, 0, -10000, FadeNone}, {100, 500, 1, -5000, FadeInPending}};
    for (const auto& c : cases) {
        // Both are stopped first because playMusic would refuse a name that is still playing.
        game->stopMusic();
        game->stopEffect(2);
        for (int channel : {ChannelMusic, ChannelEffect1}) {
            game->channels[channel].volume = -1000;
            game->channels[channel].enabled = c.enabled;
        }
        ASSERT_EQ(1, game->playMusic("bgm01", c.fade, c.percent));
        ASSERT_EQ(1, game->playEffect(2, "fx_a", c.fade, c.percent, KindOnce, 0));
        EXPECT_EQ(c.applied, game->sound.music.ring.volume) << c.percent << " % fade " << c.fade;
        EXPECT_EQ(c.applied, bufferVolume(1)) << c.percent << " % fade " << c.fade;
        EXPECT_EQ(c.fadeState, game->channels[ChannelMusic].fadeState);
        EXPECT_EQ(c.fadeState, game->channels[ChannelEffect1].fadeState);
    }
    // The fade's first step starts at silence, the last reaches the channel's volume.
    frameAt(1000);
    EXPECT_EQ(-10000, game->sound.music.ring.volume);
    frameAt(1250);
    // Halfway through the 500 ms the volume is halfway from -10000 to -1000: -10000 + 4500 =
    // -5500. This continues the fade left pending by the table's last row, so that row has to stay
    // last.
    EXPECT_EQ(-5500, game->sound.music.ring.volume);
    EXPECT_EQ(-5500, bufferVolume(1));
    frameAt(1501);
    EXPECT_EQ(-1000, game->sound.music.ring.volume);
    EXPECT_EQ(FadeNone, game->channels[ChannelMusic].fadeState);
}

// A voice's file prefix picks its character, whose percent and switch then apply on top of the
// voice channel's own.
TEST_F(SoundPlaybackTest, VoicesFollowTheirCharactersSettings)
{
    ASSERT_EQ(2u, game->voices.count);
    game->channels[ChannelVoice].volume = -1000;
    ASSERT_EQ(1, game->playVoice("ka_001", 0));  // Kaori at 50 %
    EXPECT_TRUE(playing(0));
    EXPECT_EQ(-3000, bufferVolume(0));
    ASSERT_EQ(1, game->playVoice("mi_001", 0));
    EXPECT_EQ(-1000, bufferVolume(0));

    const struct {
        const char* name;
        int systemSound;
        int entry;  // whose switch goes off, -1 for none
        uint32_t channelOn;
        bool heard;
    } cases[] = {{"mi_001", 0, 1, 1, false}, {"zz_001", 0, 2, 1, false}, {"zz_001", 0, 1, 1, true},
                 {"ka_001", 0, -1, 0, false}, {"click", 1, 0, 0, true}};
    for (const auto& c : cases) {
        CharacterVoiceTable& table = game->voices;
        // Two characters are configured, yet three entries are set: the one behind them, index 2,
        // governs voices that match no character, such as zz_001.
        for (int i = 0; i < 3; ++i)
            table.entries[i].enabled = i != c.entry;
        game->channels[ChannelVoice].enabled = c.channelOn;
        game->stopVoice();
        // A muted voice still counts as played: the call returns 1 and the channel takes the name,
        // though nothing sounds. A system sound on this channel ignores both the character's
        // switch and the channel's.
        EXPECT_EQ(1, game->playVoice(c.name, c.systemSound)) << c.name;
        EXPECT_EQ(c.heard, playing(0)) << c.name << " with entry " << c.entry << " off";
        EXPECT_STREQ(c.name, game->channels[ChannelVoice].name);
    }
    EXPECT_EQ(0, game->playVoice("click", 0));  // not a voice file

    // Skipping names the voice and leaves the channel alone.
    game->stopAndReleaseVoice();
    // The buffer was released just before, so a null buffer afterwards shows that skipping did not
    // load the voice.
    game->messageWindow.skipMode = 1;
    EXPECT_EQ(1, game->playVoice("ka_001", 0));
    EXPECT_STREQ("ka_001", game->channels[ChannelVoice].name);
    EXPECT_EQ(nullptr, game->sound.channelBuffers[0].buffer);
}

TEST_F(SoundPlaybackTest, EffectsObeyTheChannelSwitchAndOnChannels3And4TheirCategory)
{
    for (int channel = ChannelEffect1; channel <= ChannelEffect3; ++channel)
        game->channels[channel].volume = -800;
    // Variable 172 is the switch of the category that SEH_K01 falls in; 0 turns it off.
    game->vars.kind5[172] = 0;
    const struct {
        int channel;
        const char* name;
        uint32_t enabled;
        int32_t applied;
        uint32_t category;
    } cases[] = {{3, "SEH_K01", 1, -10000, 172}, {2, "SEH_K01", 1, -800, 0}, {4, "fx_a", 1, -800, 0},
                 {2, "fx_b", 0, -10000, 0}};
    for (const auto& c : cases) {
        game->channels[c.channel].enabled = c.enabled;
        ASSERT_EQ(1, game->playEffect(c.channel, c.name, 0, 100, KindLoop, 0)) << c.name;
        // A silenced loop keeps running at -10000 and is not stopped, so it can become audible
        // again later.
        EXPECT_TRUE(playing(c.channel - 1)) << c.name << " on " << c.channel;
        EXPECT_EQ(c.applied, bufferVolume(c.channel - 1)) << c.name << " on " << c.channel;
        EXPECT_EQ(c.category, game->channels[c.channel].category);
        game->channels[c.channel].enabled = 1;
    }
    uint32_t index = 1;
    // The result tells whether the effect may be heard and index receives its category. The SEH_K
    // prefix decides, here with upper case required: seh_k01 has no category, so index goes back
    // to 0 and the result is 1.
    EXPECT_EQ(0, game->effectCategory("SEH_Kx", &index));
    EXPECT_EQ(172u, index);
    EXPECT_EQ(1, game->effectCategory("seh_k01", &index));
    EXPECT_EQ(0u, index);

    // Channels outside 1..5 touch nothing.
    for (int channel : {0, 6, -1}) {
        EXPECT_EQ(0, game->playEffect(channel, "fx_a", 0, 100, KindOnce, 0));
        EXPECT_EQ(0, game->stopEffect(channel));
    }
    EXPECT_EQ(1, game->playEffect(5, "click", 0, 100, KindOnce, 0));
    EXPECT_EQ(0, game->playEffect(5, "fx_a", 0, 100, KindOnce, 0));  // system sounds only
    EXPECT_EQ(1, game->playEffect(1, "ka_001", 0, 100, KindOnce, 0));  // voices on channel 1
}

// While a voice plays, each frame holds channel 3 at -3000 or its own volume, whichever is
// quieter, and channel 4 at silence. The effects loop so that they outlast the voice.
TEST_F(SoundPlaybackTest, ASpeakingVoiceLowersEffects3AndSilences4)
{
    game->channels[ChannelEffect2].volume = -500;
    game->channels[ChannelEffect3].volume = -600;
    ASSERT_EQ(1, game->playEffect(3, "fx_a", 0, 100, KindLoop, 0));
    ASSERT_EQ(1, game->playEffect(4, "fx_b", 0, 100, KindLoop, 0));
    ASSERT_EQ(1, game->playVoice("mi_001", 0));
    frameAt(100);
    EXPECT_EQ(-3000, bufferVolume(2));
    EXPECT_EQ(-10000, bufferVolume(3));
    game->stopVoice();  // cut short: the effects come back at once
    frameAt(200);
    EXPECT_EQ(-500, bufferVolume(2));
    EXPECT_EQ(-600, bufferVolume(3));
    // Set quieter than the lowered level, or silent, effect 2 stays as quiet.
    for (int32_t own : {-4501, -10000}) {
        game->channels[ChannelEffect2].volume = own;
        ASSERT_EQ(1, game->playVoice("mi_001", 0));
        frameAt(250);
        // -4501 is already below -3000, so lowering must not turn into raising.
        EXPECT_EQ(own, bufferVolume(2));
        game->stopVoice();
    }
    game->channels[ChannelEffect2].volume = -500;

    // A switched-off channel or category is left as its effect set it.
    game->channels[ChannelEffect3].enabled = 0;
    game->vars.kind5[172] = 0;
    ASSERT_EQ(1, game->playEffect(3, "SEH_K01", 0, 100, KindLoop, 0));
    ASSERT_EQ(1, game->playEffect(4, "fx_b", 0, 100, KindLoop, 0));
    ASSERT_EQ(1, game->playVoice("mi_001", 0));
    frameAt(300);
    EXPECT_EQ(-10000, bufferVolume(2));
    EXPECT_EQ(-10000, bufferVolume(3));
    mixPastShortSounds();  // the voice ends by itself
    frameAt(400);
    EXPECT_EQ(-10000, bufferVolume(2));
    EXPECT_EQ(-10000, bufferVolume(3));
}

// A random effect ends by itself like a single one, and the next frame that finds it ended draws
// another name from the list, different from the last.
TEST_F(SoundPlaybackTest, ARandomEffectPlaysANewChoiceEachTimeOneEnds)
{
    // A fixed seed makes the draws the same in every run.
    crtSrand(99);
    // The blanks around the second name are trimmed, or its file would not be found.
    ASSERT_EQ(1, game->playRandomEffect(3, "fx_a, fx_b ,fx_c", 1));
    std::string previous = game->channels[ChannelEffect2].name;
    ASSERT_FALSE(previous.empty());
    EXPECT_EQ(KindRandom, game->channels[ChannelEffect2].kind);
    for (int round = 0; round < 6; ++round) {
        frameAt(100 + round);
        EXPECT_EQ(previous, game->channels[ChannelEffect2].name) << "replaced before it ended";
        mixPastShortSounds();
        frameAt(200 + round);
        const std::string next = game->channels[ChannelEffect2].name;
        EXPECT_TRUE(next == "fx_a" || next == "fx_b" || next == "fx_c") << next;
        EXPECT_NE(previous, next);
        EXPECT_TRUE(playing(2));
        previous = next;
    }
    // Stopping ends the chain as well: a later frame finds no random effect to replace, and the
    // name stays empty.
    game->stopEffect(3);
    mixPastShortSounds();
    frameAt(1000);
    EXPECT_STREQ("", game->channels[ChannelEffect2].name);
    EXPECT_FALSE(playing(2));
}

// pollWait returns 1 while the awaited channel still sounds and 0 once it is idle, whether the
// sound ran out or was stopped.
TEST_F(SoundPlaybackTest, VoiceWaitsEndWhenTheVoiceEndsOrIsStopped)
{
    ASSERT_EQ(1, game->playVoice("mi_001", 0));
    game->startWait(WaitVoice, 0);
    EXPECT_EQ(1, game->pollWait(10, 0));
    mixPastShortSounds();
    EXPECT_EQ(0, game->pollWait(20, 0));

    ASSERT_EQ(1, game->playEffect(2, "fx_a", 0, 100, KindOnce, 0));
    game->startWait(WaitEffect2, 0);
    EXPECT_EQ(1, game->pollWait(30, 0));
    game->stopEffect(2);
    EXPECT_EQ(0, game->pollWait(40, 0));
}

TEST_F(SoundPlaybackTest, SystemDefaultsSetEachChannelsVolume)
{
    writeSystemConfig("[SYSTEM]\r\nSYS_DEF_SOUND_VOLUME = 100,50,0,1\r\n");
    // The effect starts before the defaults load, to show that they also reach a buffer already in
    // use.
    ASSERT_EQ(1, game->playEffect(2, "fx_a", 0, 100, KindOnce, 0));
    game->loadSystemDefaults();
    // The four percents spread over six channels: 100 for music gives -1, 50 for voice -2501, and
    // the last, 1, serves channels 3 and 4 with -1 - 99 * 50 = -4951. A percent of 0 is full
    // silence, -10000, and not the -5001 of the formula.
    const int32_t expected[SoundChannelCount] = {-1, -2501, -10000, -4951, -4951, -10000};
    for (int c = 0; c < SoundChannelCount; ++c)
        EXPECT_EQ(expected[c], game->channels[c].volume) << "channel " << c;
    EXPECT_EQ(-1, game->sound.music.ring.volume);
    EXPECT_EQ(-10000, bufferVolume(1));
}

} // namespace
