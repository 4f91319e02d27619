// A player loads the same slot, or goes back to the title and plays on, many
// times in a session: each time the game must give back what the state it
// replaces held (textures, sound buffers, the music stream's files and
// thread), so the twentieth time holds no more than the first.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "host/dsound/dsound_test_controls.h"
#include "tests/game/system/scene_plane_fixture.h"
#include "tests/support/sound_files.h"

namespace {

constexpr uint32_t Slot = 5;

struct Held {
    int objects;    // Direct3D objects: textures, surfaces, render targets
    int buffers;    // sound buffers
    int openFiles;  // file descriptors of the process
    int threads;    // threads of the process

    bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Held& held)
{
    return out << held.objects << " objects, " << held.buffers << " buffers, " << held.openFiles << " files, "
               << held.threads << " threads";
}

int entries(const char* folder)
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

class RepeatedLoadsTest : public ScenePlaneGameTest {
protected:
    void SetUp() override
    {
        ScenePlaneGameTest::SetUp();
        hostDsoundTestReset();
        writePicture("grp/bg_a.grp", 800, 600, Green);
        writePicture("chr/ch_a.grp", 200, 400, Red);
        writePicture("chr/ch_b.grp", 100, 300, Blue);
        writePicture("chr/cal_a.grp", 20, 10, White);
        const std::string sound = waveFile(1, 2, 44100, 16, stereoPattern(0, 2000));
        for (const char* name : {"se/step_a.wav", "se/step_b.wav", "se/step_c.wav", "se/wind.wav"})
            folder.write(name, sound);
        for (const char* name : {"mus/bgm01.wav", "mus/bgm02.wav"})
            folder.write(name, waveFile(1, 2, 44100, 16, stereoPattern(0, 44100)));
    }
    void TearDown() override
    {
        ScenePlaneGameTest::TearDown();
        hostDsoundTestReset();
    }

    // A scene as the street of the demo: a background, two characters, the
    // calendar, music, a looping and a random effect.
    void playScene()
    {
        ASSERT_EQ(1, game->loadSpriteImage("bg_a", 0, 0, 0, 1, 0, 0, 1));
        ASSERT_EQ(1, game->loadSpriteImage("ch_a", 0, 5, 0, 2, 0, 0, 1));
        ASSERT_EQ(1, game->loadSpriteImage("ch_b", 0, 6, 0, 2, 0, 0, 1));
        game->setCalendarImage("cal_a");  // 0 when it shows already
        ASSERT_STREQ("cal_a", game->calendar.imageName);
        ASSERT_EQ(1, game->playMusic("bgm01", 0, 100));
        ASSERT_EQ(1, game->playEffect(ChannelEffect2, "wind", 0, 100, KindLoop, 0));
        ASSERT_EQ(1, game->playRandomEffect(ChannelEffect3, "step_a,step_b,step_c", 1));
    }

    // Frames until the screen transition that a load or a restart starts has ended.
    void transitionEnds()
    {
        for (int i = 0; i < 600 && game->transition.running; ++i) {
            game->frameTime += 16;
            game->update();
            game->paint();
        }
        ASSERT_EQ(0u, game->transition.running);
    }

    void loadSlot()
    {
        ASSERT_EQ(1, game->loadSlot(Slot, 0));
        transitionEnds();
    }

    void sceneAndTitle()
    {
        playScene();
        ASSERT_EQ(1, game->restartGame());
        transitionEnds();
        ASSERT_EQ(1, game->playMusic("bgm02", 0, 100));  // the title's own music
    }

    static Held held()
    {
        return {d3dTestLiveObjects(), hostDsoundLiveBuffers(), entries("/proc/self/fd"), entries("/proc/self/task")};
    }
};

TEST_F(RepeatedLoadsTest, TwentyTimesHoldNoMoreThanOnce)
{
    struct Case {
        const char* what;
        bool saved;  // the scene is played once and saved, then only loaded
        std::function<void()> step;
    };
    const Case cases[] = {
        {"a load of the slot", true, [this] { loadSlot(); }},
        {"the scene, then back to the title", false, [this] { sceneAndTitle(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        game->script.runRequest = 0;
        if (c.saved) {
            playScene();
            ASSERT_EQ(1, game->saveSlot(Slot));
        }
        c.step();
        const Held first = held();
        for (int n = 2; n <= 20; ++n)
            c.step();
        EXPECT_EQ(first, held());
        EXPECT_STREQ("wind", game->channels[ChannelEffect2].name) << "the scene's loop plays on";
        EXPECT_STREQ("ch_b", game->planes[0].imageSlots[6][0].name);
        // The next case on a new host, as a new process finds it.
        TearDown();
        SetUp();
    }
}

} // namespace
