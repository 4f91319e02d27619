// Buffer creation, locking, controls and interfaces of the DirectSound subset.
#include <gtest/gtest.h>

#include "host/dsound/dsound_test_controls.h"
#include "tests/host/dsound/dsound_test_util.h"
#include "tests/support/sound_fixture.h"

namespace {

// Adds no state of its own; the device used below comes from SoundFixture.
class BufferApiTest : public SoundFixture {};

TEST_F(BufferApiTest, CreationRefusesWhatTheMixerCannotPlay)
{
    WAVEFORMATEX misaligned = pcmFormat(2, 44100, 16);
    // Two channels of 16 bits take 4 bytes a frame, so 2 contradicts the other fields.
    misaligned.nBlockAlign = 2;
    WAVEFORMATEX wrongRate = pcmFormat(2, 44100, 16);
    // The consistent value would be 44100 * 4 = 176400 bytes a second.
    wrongRate.nAvgBytesPerSec = 44100;
    WAVEFORMATEX floatTag = pcmFormat(2, 44100, 16);
    floatTag.wFormatTag = 3;
    // The sizes are chosen so that the format alone causes the refusal: 400 bytes are 100 frames
    // of 4 bytes, and 600 bytes are 100 frames of 6 for 24-bit stereo or three channels. The two
    // size rows do the reverse, with a good format.
    struct Case {
        const char* what;
        WAVEFORMATEX format;
        DWORD bytes;
        HRESULT expected;
    } cases[] = {
        {"float tag", floatTag, 400, DSERR_BADFORMAT},
        {"24 bits", pcmFormat(2, 44100, 24), 600, DSERR_BADFORMAT},
        {"no channels", pcmFormat(0, 44100, 16), 400, DSERR_BADFORMAT},
        {"three channels", pcmFormat(3, 44100, 16), 600, DSERR_BADFORMAT},
        {"rate 0", pcmFormat(2, 0, 16), 400, DSERR_BADFORMAT},
        {"rate 300000", pcmFormat(2, 300000, 16), 400, DSERR_BADFORMAT},
        {"block alignment", misaligned, 400, DSERR_BADFORMAT},
        {"byte rate", wrongRate, 400, DSERR_BADFORMAT},
        {"empty", pcmFormat(2, 44100, 16), 0, DSERR_INVALIDPARAM},
        {"too large", pcmFormat(2, 44100, 16), DSBSIZE_MAX + 1, DSERR_INVALIDPARAM},
        {"8-bit mono, smallest", pcmFormat(1, 100, 8), DSBSIZE_MIN, DS_OK},
    };
    for (const Case& c : cases) {
        // Starts as a non-null dummy that must not be used, so that a null afterwards proves the
        // failed creation cleared it.
        IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(this);
        EXPECT_EQ(c.expected, createBuffer(device, c.format, c.bytes, allControls, &b)) << c.what;
        if (c.expected == DS_OK)
            b->Release();
        else
            EXPECT_EQ(nullptr, b) << c.what;
    }
}

TEST_F(BufferApiTest, PrimaryBufferAndCooperativeLevel)
{
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof desc;
    // A primary buffer is described without size or format, both left zero by the initializer; the
    // format follows through SetFormat.
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(DS_OK, device->CreateSoundBuffer(&desc, &primary, nullptr));
    const WAVEFORMATEX format = pcmFormat(2, 44100, 16);
    EXPECT_EQ(DS_OK, primary->SetFormat(&format));
    void* as8 = nullptr;
    EXPECT_EQ(E_NOINTERFACE, primary->QueryInterface(IID_IDirectSoundBuffer8, &as8));
    LPVOID p = nullptr;
    DWORD n = 0;
    EXPECT_TRUE(FAILED(primary->Lock(0, 4, &p, &n, nullptr, nullptr, 0)));
    primary->Release();
    EXPECT_EQ(0, hostDsoundLiveBuffers());

    // The same description with a size added must now be refused.
    desc.dwBufferBytes = 400;
    EXPECT_EQ(DSERR_INVALIDPARAM, device->CreateSoundBuffer(&desc, &primary, nullptr));

    // This device has had no cooperative level set, so creation fails even with a valid format.
    IDirectSound8* fresh = nullptr;
    ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &fresh, nullptr));
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(DSERR_PRIOLEVELNEEDED, createBuffer(fresh, format, 400, 0, &b));
    EXPECT_EQ(DSERR_INVALIDPARAM, fresh->SetCooperativeLevel(nullptr, DSSCL_NORMAL));
    fresh->Release();
}

TEST_F(BufferApiTest, FailureSwitches)
{
    // The switch affects new devices; the fixture's device already exists and serves the second
    // half of the test.
    hostDsoundFailCreate(1);
    IDirectSound8* other = reinterpret_cast<IDirectSound8*>(this);
    EXPECT_EQ(DSERR_NODRIVER, DirectSoundCreate8(nullptr, &other, nullptr));
    EXPECT_EQ(nullptr, other);
    hostDsoundFailCreate(0);

    hostDsoundFailCreateBuffer(1);
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(DSERR_OUTOFMEMORY, createBuffer(device, pcmFormat(2, 44100, 16), 400, 0, &b));
    hostDsoundFailCreateBuffer(0);
    // The same request now succeeds, which shows that the switch alone caused the failure.
    ASSERT_EQ(DS_OK, createBuffer(device, pcmFormat(2, 44100, 16), 400, 0, &b));
    b->Release();
}

TEST_F(BufferApiTest, LockGivesTwoRegionsAcrossTheEndAndRefusesOutside)
{
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(DS_OK, createBuffer(device, pcmFormat(2, 44100, 16), 400, allControls, &b));
    LPVOID p1 = nullptr, p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // 200 bytes from offset 300 of 400 wrap round: 100 bytes up to the end, then 100 from the
    // start. The second pointer is therefore the start of the buffer and the first lies 300 bytes
    // after it.
    ASSERT_EQ(DS_OK, b->Lock(300, 200, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(100u, n1);
    EXPECT_EQ(100u, n2);
    EXPECT_EQ(static_cast<char*>(p2) + 300, static_cast<char*>(p1));
    EXPECT_EQ(DS_OK, b->Unlock(p1, n1, p2, n2));
    // Unlock accepts just the pointer that Lock handed out; one byte further is refused.
    EXPECT_EQ(DSERR_INVALIDPARAM, b->Unlock(static_cast<char*>(p1) + 1, n1, nullptr, 0));

    // Offset 400 is one past the last byte, and 404 bytes exceed the whole buffer.
    EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(400, 4, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(0, 404, &p1, &n1, &p2, &n2, 0));
    // A range that wraps needs somewhere to report its second part; without it the call fails
    // instead of locking less.
    EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(300, 200, &p1, &n1, nullptr, nullptr, 0));
    // With this flag the byte count of 0 is ignored and the whole buffer comes back as one region.
    ASSERT_EQ(DS_OK, b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER));
    EXPECT_EQ(400u, n1);
    EXPECT_EQ(nullptr, p2);
    b->Unlock(p1, n1, p2, n2);

    // A lost buffer refuses Lock and Play until Restore succeeds, so a caller has to restore
    // before writing its samples again.
    hostDsoundLoseBuffers();
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ((DWORD)DSBSTATUS_BUFFERLOST, status);
    EXPECT_EQ(DSERR_BUFFERLOST, b->Lock(0, 4, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(DSERR_BUFFERLOST, b->Play(0, 0, 0));
    EXPECT_EQ(DS_OK, b->Restore());
    EXPECT_EQ(DS_OK, b->Lock(0, 4, &p1, &n1, &p2, &n2, 0));
    b->Unlock(p1, n1, p2, n2);
    b->Release();
}

TEST_F(BufferApiTest, ControlsCheckRangesAndCapabilities)
{
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(DS_OK, createBuffer(device, pcmFormat(1, 22050, 16), 400, allControls, &b));
    DWORD frequency = 0;
    b->GetFrequency(&frequency);
    EXPECT_EQ(22050u, frequency);
    EXPECT_EQ(DS_OK, b->SetFrequency(30000));
    b->GetFrequency(&frequency);
    EXPECT_EQ(30000u, frequency);
    // DSBFREQUENCY_ORIGINAL goes back to the rate of the buffer's format, here 22050, not to the
    // mixer's rate.
    EXPECT_EQ(DS_OK, b->SetFrequency(DSBFREQUENCY_ORIGINAL));
    b->GetFrequency(&frequency);
    EXPECT_EQ(22050u, frequency);
    // The values tried lie one step outside the limits: 100 to 200000 for frequency, -10000 to 0
    // for volume, and 10000 as the upper end of pan.
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetFrequency(99));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetFrequency(200001));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetVolume(1));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetVolume(-10001));
    EXPECT_EQ(DSERR_INVALIDPARAM, b->SetPan(10001));
    EXPECT_EQ(DS_OK, b->SetVolume(-1234));
    LONG volume = 0;
    b->GetVolume(&volume);
    EXPECT_EQ(-1234, volume);
    b->Release();

    // These values are all in range, so the refusals come from the missing control flags. Likewise
    // the notification interface needs DSBCAPS_CTRLPOSITIONNOTIFY.
    ASSERT_EQ(DS_OK, createBuffer(device, pcmFormat(1, 22050, 16), 400, DSBCAPS_STATIC, &b));
    EXPECT_EQ(DSERR_CONTROLUNAVAIL, b->SetVolume(-100));
    EXPECT_EQ(DSERR_CONTROLUNAVAIL, b->SetPan(100));
    EXPECT_EQ(DSERR_CONTROLUNAVAIL, b->SetFrequency(8000));
    void* notify = nullptr;
    EXPECT_EQ(E_NOINTERFACE, b->QueryInterface(IID_IDirectSoundNotify, &notify));
    b->Release();
}

TEST_F(BufferApiTest, InterfacesShareTheBufferUntilTheLastRelease)
{
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(DS_OK, createBuffer(device, pcmFormat(2, 44100, 16), 400, allControls, &b));
    void* as8 = nullptr;
    void* notify = nullptr;
    ASSERT_EQ(S_OK, b->QueryInterface(IID_IDirectSoundBuffer8, &as8));
    ASSERT_EQ(S_OK, b->QueryInterface(IID_IDirectSoundNotify, &notify));
    // A void pointer has to be cast back to the interface it was asked for before it is converted
    // to the base type.
    EXPECT_EQ(static_cast<IDirectSoundBuffer*>(static_cast<IDirectSoundBuffer8*>(as8)), b);
    // Three references exist: the created one and one from each QueryInterface. The buffer must
    // outlive the first two releases, in whatever order the interfaces were obtained.
    b->Release();
    static_cast<IDirectSoundBuffer8*>(as8)->Release();
    EXPECT_EQ(1, hostDsoundLiveBuffers());  // the notification object holds it
    static_cast<IDirectSoundNotify*>(notify)->Release();
    EXPECT_EQ(0, hostDsoundLiveBuffers());
}

}  // namespace
