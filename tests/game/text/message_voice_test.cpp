// The voice of a message page: heard when the page is shown, wherever its
// file lies and whatever its format, its VOICE button shown with it; a voice
// that cannot play leaves the page silent and out of the text log's replay;
// with the voice-cut setting a click stops it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/dsound/dsound_test_controls.h"
#include "tests/game/text/message_window_fixture.h"
#include "tests/support/sound_files.h"
#include "tools/vorlinde-pack/pac_writer.h"

namespace {

constexpr int VoiceCutByte = 164;

// A 440 Hz tone of 16-bit samples, half of full scale.
std::string toneSamples(int channels, int rate, int frames)
{
    std::string bytes;
    for (int i = 0; i < frames; ++i) {
        const int16_t v = (int16_t)(16000.0 * std::sin(6.283185307179586 * 440.0 * i / rate));
        for (int c = 0; c < channels; ++c) {
            bytes.push_back((char)(v & 0xFF));
            bytes.push_back((char)((v >> 8) & 0xFF));
        }
    }
    return bytes;
}

class MessageVoiceTest : public MessageWindowGameTest {
protected:
    void SetUp() override
    {
        MessageWindowGameTest::SetUp();
        hostDsoundTestReset();
        writePicture("system/sys_window_base.grp", 200, 100, Red);
        writePicture("system/sys_window_button.grp", 32, 16, Green);
        folder.write("script/_system.txt",
                     "[GAMESYSTEM]\r\n[SYSTEM]\r\nSYS_DEF_SOUND_VOLUME=100,100,100,100\r\n"
                     "[MESSAGEWINDOW]\r\nMW_DRAW_POS_X=100\r\nMW_DRAW_POS_Y=400\r\n"
                     "MW_DRAW_WIDTH=200\r\nMW_DRAW_HEIGHT=100\r\nTWB_VOICE=1,0,150,10,0,0,32,16\r\n");
        // One second each.
        folder.write("voice/loose_mono.wav", waveFile(1, 1, 22050, 16, toneSamples(1, 22050, 22050)));
        folder.write("voice/loose_stereo.wav", waveFile(1, 2, 44100, 16, toneSamples(2, 44100, 44100)));
        folder.write("voice/loose_ogg.ogg", oggTone(2, 44100, 44100));
        folder.write("voice/broken.wav", "RIFF, but no more");
        folder.write("vic.pac",
                     buildPacArchive({{"PAC_MONO", oggTone(1, 22050, 22050)}, {"pac_stereo", oggTone(2, 44100, 44100)}}));
    }

    // The loudest sample of the next 50 ms of the mix.
    int loudness() { return loudestMixedSample(2205); }

    // The window drawn alone; the VOICE button lies at (250, 410) on it.
    uint32_t voiceButtonPixel()
    {
        game->renderer.graphics.beginScene(1);
        game->drawMessageWindow();
        const std::vector<uint32_t> pixels = d3dTestBackBufferPixels(game->renderer.graphics.device);
        game->renderer.graphics.endScene(0);
        return at(pixels, 260, 415);
    }

    const BacklogEntry& newestLogPage() const
    {
        const Backlog& log = game->backlog;
        return log.entries[(log.writeIndex + Backlog::EntryCount - 1) % Backlog::EntryCount];
    }
};

TEST_F(MessageVoiceTest, APagesVoiceIsHeardWithItsButtonWhereverItsFileLies)
{
    startQuiet();
    const struct {
        const char* voice;
        bool heard;
    } cases[] = {
        {"loose_mono", true},  // 22050 Hz mono WAVE
        {"loose_stereo", true},  // 44100 Hz stereo WAVE
        {"loose_ogg", true},
        {"pac_mono", true},  // in vic.pac, 22050 Hz mono Ogg
        {"PAC_STEREO", true},  // in vic.pac, 44100 Hz stereo Ogg
        {"missing", false},
        {"broken", false},  // found, but not a sound
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.voice);
        game->stopAndReleaseVoice();
        loudness();
        game->showMessage("あいう", "花子", c.voice);
        step(0, 0);
        step(0, 200);
        if (c.heard)
            EXPECT_GT(loudness(), 4000);
        else
            EXPECT_EQ(0, loudness());
        EXPECT_EQ(c.heard ? Green : Red, voiceButtonPixel());
        // The log replays only a voice that played.
        EXPECT_STREQ(c.heard ? c.voice : "", newestLogPage().voice);
        EXPECT_STREQ(c.heard ? c.voice : "", game->messageWindow.page.voice);
    }
}

TEST_F(MessageVoiceTest, WithVoiceCutAClickStopsTheVoice)
{
    startQuiet();
    for (uint8_t cut : {0, 1}) {
        SCOPED_TRACE(cut);
        game->vars.kind5[VoiceCutByte] = cut;
        showPage("あいうえおかきくけこ", "loose_stereo");
        ASSERT_GT(loudness(), 4000);
        step(0);
        EXPECT_GT(loudness(), 4000);  // no click: it plays on
        step(1);  // completes the page
        if (cut) {
            EXPECT_EQ(0, loudness());
            EXPECT_EQ(nullptr, game->sound.channelBuffers[0].buffer);  // released
            EXPECT_STREQ("", game->channels[ChannelVoice].name);
        } else {
            EXPECT_GT(loudness(), 4000);
        }
    }
}

}  // namespace
