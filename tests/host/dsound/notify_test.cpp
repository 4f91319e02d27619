// Position notifications: events set as the play cursor reaches their offsets
// and when the buffer stops.
#include <gtest/gtest.h>

#include "host/dsound/dsound_test_controls.h"
#include "host/win32/threads.h"
#include "tests/host/dsound/dsound_test_util.h"
#include "tests/support/sound_fixture.h"

namespace {

class NotifyTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        ASSERT_EQ(DS_OK, createBuffer(device, pcmFormat(2, 44100, 16), 4000, allControls, &buffer));
        void* queried = nullptr;
        ASSERT_EQ(S_OK, buffer->QueryInterface(IID_IDirectSoundNotify, &queried));
        notify = static_cast<IDirectSoundNotify*>(queried);
        for (HANDLE& e : events)
            e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    }
    void TearDown() override
    {
        notify->Release();
        buffer->Release();
        for (HANDLE e : events)
            CloseHandle(e);
        SoundFixture::TearDown();
    }
    // Which events are set now (each check takes the event).
    std::string setEvents()
    {
        std::string s;
        for (int i = 0; i < 4; ++i)
            s += WaitForSingleObject(events[i], 0) == WAIT_OBJECT_0 ? '1' : '0';
        return s;
    }

    IDirectSoundBuffer* buffer = nullptr;
    IDirectSoundNotify* notify = nullptr;
    HANDLE events[4] = {};
};

TEST_F(NotifyTest, EventsFollowThePlayCursor)
{
    const DSBPOSITIONNOTIFY positions[] = {
        {0, events[0]}, {2000, events[1]}, {3996, events[2]}, {DSBPN_OFFSETSTOP, events[3]}};
    ASSERT_EQ(DS_OK, notify->SetNotificationPositions(4, positions));
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    struct Step {
        int frames;
        const char* expected;  // events 0..3 set after the step
    } steps[] = {
        {1, "1000"},    // playing frame 0 reaches offset 0
        {498, "0000"},  // cursor at 499 frames = 1996 bytes
        {1, "0000"},
        {1, "0100"},    // frame 500 = byte 2000
        {498, "0000"},  // cursor on the last frame
        {1, "0010"},    // the last frame, at byte 3996, played
        {1, "1000"},    // wrapped to 0
        {2000, "1110"}, // a whole pass sets all
    };
    for (const Step& s : steps) {
        mix(s.frames);
        EXPECT_EQ(s.expected, setEvents()) << "after " << s.frames << " frames";
    }
    buffer->Stop();
    EXPECT_EQ("0001", setEvents());
    buffer->Stop();  // already stopped: nothing more
    EXPECT_EQ("0000", setEvents());
}

TEST_F(NotifyTest, OneShotEndSetsTheStopEvent)
{
    const DSBPOSITIONNOTIFY positions[] = {{2000, events[1]}, {DSBPN_OFFSETSTOP, events[3]}};
    ASSERT_EQ(DS_OK, notify->SetNotificationPositions(2, positions));
    buffer->SetCurrentPosition(1600);
    buffer->Play(0, 0, 0);
    mix(2000);
    EXPECT_EQ("0101", setEvents());
    DWORD play = 1;
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(0u, play);
}

TEST_F(NotifyTest, PositionsAreCheckedAndNeedAStoppedBuffer)
{
    const DSBPOSITIONNOTIFY pastEnd[] = {{4000, events[0]}};
    EXPECT_EQ(DSERR_INVALIDPARAM, notify->SetNotificationPositions(1, pastEnd));
    const DSBPOSITIONNOTIFY noEvent[] = {{0, nullptr}};
    EXPECT_EQ(DSERR_INVALIDPARAM, notify->SetNotificationPositions(1, noEvent));
    const DSBPOSITIONNOTIFY fine[] = {{0, events[0]}};
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(DSERR_INVALIDCALL, notify->SetNotificationPositions(1, fine));
    buffer->Stop();
    EXPECT_EQ(DS_OK, notify->SetNotificationPositions(1, fine));
}

}  // namespace
