// Sound commands: what each code leaves in the channel records it drives,
// and that every one of them lets the run go on.
#include <gtest/gtest.h>

#include <string>

#include "host/dsound/dsound_test_controls.h"
#include "tests/support/script_fixture.h"
#include "tests/support/sound_files.h"

namespace {

const std::string LongName = "fx_" + std::string(28, 'l');  // 31 bytes, the most a name keeps

// Tests here start their game through startSoundWith, not startWith, because the channel records
// need the sound system initialised before the first command.
class SoundCommandTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        hostDsoundTestReset();
        // One short PCM wave (two channels, 44100 Hz, 16 bits) serves as all the effects and as
        // the voice; the tests look at channel records, not at samples. LongName has a file too,
        // so the cut name still finds a sound.
        const std::string shortSound = waveFile(1, 2, 44100, 16, stereoPattern(0, 200));
        for (const std::string& name : {std::string("fx_a"), std::string("fx_b"), std::string("fx_c"), LongName})
            folder.write("se/" + name + ".wav", shortSound);
        folder.write("voice/ka_001.wav", shortSound);
        folder.write("mus/bgm01.wav", waveFile(1, 2, 44100, 16, stereoPattern(0, 4000)));
    }
    void TearDown() override
    {
        // A test that failed before starting has no game. Otherwise the sound is shut down first,
        // while the game and the DirectSound test state it uses are both still there.
        if (game)
            game->sound.shutdown();
        ScriptFixture::TearDown();
        hostDsoundTestReset();
    }
    // May be called again in one test: the previous game's sound is shut down before startWith
    // brings in the next. The ASSERT leaves only this helper, not the calling test.
    void startSoundWith(const ScriptRecords& records)
    {
        if (game)
            game->sound.shutdown();
        startWith(records);
        // The fixture's own address serves as a non-null window handle; no window is made here.
        ASSERT_EQ(1, game->sound.init(reinterpret_cast<HWND>(this)));
        game->initMusicChannel(0);
    }
};

// fade, percent and a name: the layout of music and of the playing effect forms.
ScriptToolRecord soundRecord(uint16_t code, uint16_t fade, uint16_t percent, const std::string& name)
{
    return Payload().u16(fade).u16(percent).text(name).record(0x30, code);
}

// Runs the same seven steps on channels 2, 3 and 4, with a new start for each. A code is channel *
// 100 + last digits, so digits 4 on channel 3 give code 304.
TEST_F(SoundCommandTest, EachEffectFamilyDrivesItsOwnChannel)
{
    struct Step {
        uint16_t lastDigits;
        ScriptToolRecord (*make)(uint16_t code);
        uint8_t finishEffect;
        const char* name;  // the channel's record afterwards
        uint16_t kind;
    };
    // The order of the rows matters, since each step starts from what the last one left. Digits 2
    // empty the channel, so the empty name after the first digits 4 shows that nothing began with
    // the setting at 0; with 1 the same command plays. LongName + "xyz" is 34 bytes and comes back
    // as the first 31.
    const Step steps[] = {
        {0, [](uint16_t code) { return soundRecord(code, 0, 100, "fx_a"); }, 0, "fx_a", KindOnce},
        {1, [](uint16_t code) { return soundRecord(code, 0, 100, "fx_b"); }, 0, "fx_b", KindLoop},
        {2, [](uint16_t code) { return Payload().record(0x30, code); }, 0, "", KindNone},
        {4, [](uint16_t code) { return soundRecord(code, 0, 100, "fx_c"); }, 0, "", KindNone},
        {4, [](uint16_t code) { return soundRecord(code, 0, 100, "fx_c"); }, 1, "fx_c", KindOnce},
        {0, [](uint16_t code) { return soundRecord(code, 0, 100, LongName + "xyz"); }, 0, LongName.c_str(),
         KindOnce},
        {3, [](uint16_t code) { return Payload().text("fx_a,fx_b,fx_c").record(0x30, code); }, 0, nullptr,
         KindRandom},
    };
    for (int channel : {2, 3, 4}) {
        SCOPED_TRACE(channel);
        ScriptRecords records;
        for (const Step& step : steps)
            records.push_back(step.make((uint16_t)(channel * 100 + step.lastDigits)));
        startSoundWith(records);
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "code " << channel * 100 + step.lastDigits << " byte 11 "
                                            << (int)step.finishEffect);
            // Set just before the step, as the two rows with digits 4 differ only in this setting.
            game->vars.kind5[SettingFinishEffect] = step.finishEffect;
            ASSERT_EQ(1, game->stepScript());
            const SoundChannelState& record = game->channels[channel];
            EXPECT_EQ(step.kind, record.kind);
            // The random row has no fixed name; its pick is checked after the loop, which it ends.
            if (step.name != nullptr) {
                EXPECT_STREQ(step.name, record.name);
            }
            for (int other = 0; other < SoundChannelCount; ++other) {
                if (other != channel) {
                    EXPECT_STREQ("", game->channels[other].name) << "channel " << other;
                }
            }
        }
        const SoundChannelState& random = game->channels[channel];
        EXPECT_EQ(3, random.choiceCount);
        const std::string chosen = random.name;
        EXPECT_TRUE(chosen == "fx_a" || chosen == "fx_b" || chosen == "fx_c") << chosen;
    }
}

// One record per step: music on, fade out over 2000, music off, voice on, voice off. The two
// references stay bound to the live records, so each check sees the newest state.
TEST_F(SoundCommandTest, MusicAndVoiceFollowTheirCommands)
{
    startSoundWith({soundRecord(0, 0, 100, "bgm01"), Payload().u16(2000).record(0x30, 2), Payload().record(0x30, 1),
                    Payload().text("ka_001").record(0x30, 100), Payload().record(0x30, 101)});
    const SoundChannelState& music = game->channels[ChannelMusic];
    const SoundChannelState& voice = game->channels[ChannelVoice];
    ASSERT_EQ(1, game->stepScript());
    EXPECT_STREQ("bgm01", music.name);
    EXPECT_EQ(KindMusic, music.kind);
    ASSERT_EQ(1, game->stepScript());
    EXPECT_EQ(FadeOutPending, music.fadeState);
    EXPECT_EQ(2000u, music.fadeDuration);
    ASSERT_EQ(1, game->stepScript());
    EXPECT_STREQ("", music.name);
    ASSERT_EQ(1, game->stepScript());
    EXPECT_STREQ("ka_001", voice.name);
    ASSERT_EQ(1, game->stepScript());
    EXPECT_STREQ("", voice.name);
}

TEST_F(SoundCommandTest, MissingSoundsAndUndefinedCodesLetTheRunGoOn)
{
    startSoundWith({soundRecord(0, 500, 50, "no_music"), Payload().text("no_voice").record(0x30, 100),
                    soundRecord(201, 0, 100, "no_effect"), Payload().text("x,y").record(0x30, 303),
                    Payload().record(0x30, 3), Payload().record(0x30, 205), Payload().record(0x30, 499),
                    Payload().record(0x30, 500), pageRecord()});
    run();
    // Nine records, the page last: index 9 means that none of the eight before it stopped the run.
    EXPECT_EQ(9, game->script.frame.index);
    EXPECT_STREQ("", game->channels[ChannelMusic].name);
    EXPECT_STREQ("", game->channels[ChannelEffect1].name);
}

}  // namespace
