// DirectSound 8 subset over a mixer of our own. Names, argument orders and
// numeric values are the Windows ones. Secondary buffers hold 8-bit unsigned
// or 16-bit signed PCM, mono or stereo, 100..200000 Hz; the mix is 44100 Hz
// 16-bit stereo, played through SDL audio or pulled by tests (headless).
// Objects are reference counted; none of them has virtual methods.
#pragma once

#include "host/win32/types.h"

// Results.
#define DS_OK S_OK
#define DSERR_ALLOCATED ((HRESULT)0x8878000A)
#define DSERR_CONTROLUNAVAIL ((HRESULT)0x8878001E)
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL ((HRESULT)0x88780032)
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED ((HRESULT)0x88780046)
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT ((HRESULT)0x88780064)
#define DSERR_UNSUPPORTED E_NOTIMPL
#define DSERR_NODRIVER ((HRESULT)0x88780078)
#define DSERR_BUFFERLOST ((HRESULT)0x88780096)
#define DSERR_NOINTERFACE E_NOINTERFACE

#define WAVE_FORMAT_PCM 1

// Cooperative levels.
#define DSSCL_NORMAL 0x00000001
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

// Buffer capabilities.
#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCHARDWARE 0x00000004
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRL3D 0x00000010
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_CTRLPOSITIONNOTIFY 0x00000100
#define DSBCAPS_CTRLFX 0x00000200
#define DSBCAPS_STICKYFOCUS 0x00004000
#define DSBCAPS_GLOBALFOCUS 0x00008000
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000
#define DSBCAPS_MUTE3DATMAXDISTANCE 0x00020000
#define DSBCAPS_LOCDEFER 0x00040000

#define DSBPLAY_LOOPING 0x00000001

#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004

#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

#define DSBPN_OFFSETSTOP 0xFFFFFFFFu

#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBPAN_LEFT (-10000)
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000
#define DSBFREQUENCY_ORIGINAL 0
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 200000
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF

// Packed to two bytes as on Windows: 18 bytes.
#pragma pack(push, 2)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

struct DSBUFFERDESC {
    DWORD dwSize;  // sizeof(DSBUFFERDESC)
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

struct DSBPOSITIONNOTIFY {
    DWORD dwOffset;  // byte offset in the buffer, or DSBPN_OFFSETSTOP
    HANDLE hEventNotify;
};
typedef const DSBPOSITIONNOTIFY* LPCDSBPOSITIONNOTIFY;

extern const GUID IID_IDirectSoundBuffer;
extern const GUID IID_IDirectSoundBuffer8;
extern const GUID IID_IDirectSoundNotify;
extern const GUID IID_IDirectSoundNotify8;

class IDirectSoundBuffer;

// The device object. One audio output serves every device object.
class IDirectSound8 {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT SetCooperativeLevel(HWND window, DWORD level);
    // Primary: DSBCAPS_PRIMARYBUFFER, no size, no format. Secondary: PCM only
    // (tag 1, 8 or 16 bits, 1 or 2 channels, 100..200000 Hz, consistent block
    // alignment and byte rate), DSBSIZE_MIN..DSBSIZE_MAX bytes, zero-filled.
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, IDirectSoundBuffer** buffer, void* outer);

protected:
    IDirectSound8() = default;
    ~IDirectSound8() = default;
};

class IDirectSoundBuffer {
public:
    // IID_IDirectSoundBuffer8 (secondary buffers only) gives the same object;
    // IID_IDirectSoundNotify needs DSBCAPS_CTRLPOSITIONNOTIFY.
    HRESULT QueryInterface(REFIID iid, void** object);
    ULONG AddRef();
    ULONG Release();
    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor);
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, DWORD* sizeWritten);
    HRESULT GetVolume(LONG* volume);
    HRESULT GetPan(LONG* pan);
    // The rate in use: the format's own while DSBFREQUENCY_ORIGINAL is set.
    HRESULT GetFrequency(DWORD* frequency);
    HRESULT GetStatus(DWORD* status);
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audio1, DWORD* bytes1, LPVOID* audio2,
                 DWORD* bytes2, DWORD flags);
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
    HRESULT SetCurrentPosition(DWORD position);
    HRESULT SetFormat(LPCWAVEFORMATEX format);  // primary buffer only
    HRESULT SetVolume(LONG volume);             // DSBVOLUME_MIN..DSBVOLUME_MAX
    HRESULT SetPan(LONG pan);                   // DSBPAN_LEFT..DSBPAN_RIGHT
    HRESULT SetFrequency(DWORD frequency);      // 0 or DSBFREQUENCY_MIN..DSBFREQUENCY_MAX
    HRESULT Stop();
    HRESULT Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2);
    HRESULT Restore();

protected:
    IDirectSoundBuffer() = default;
    ~IDirectSoundBuffer() = default;
};

class IDirectSoundBuffer8 : public IDirectSoundBuffer {
protected:
    IDirectSoundBuffer8() = default;
    ~IDirectSoundBuffer8() = default;
};

class IDirectSoundNotify {
public:
    ULONG AddRef();
    ULONG Release();
    // Each event is set when the play cursor reaches its offset, or, for
    // DSBPN_OFFSETSTOP, when the buffer stops. The buffer must be stopped.
    HRESULT SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY positions);

protected:
    IDirectSoundNotify() = default;
    ~IDirectSoundNotify() = default;
};
typedef IDirectSoundNotify IDirectSoundNotify8;

typedef IDirectSound8* LPDIRECTSOUND8;
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;
typedef IDirectSoundBuffer8* LPDIRECTSOUNDBUFFER8;
typedef IDirectSoundNotify* LPDIRECTSOUNDNOTIFY;
typedef IDirectSoundNotify8* LPDIRECTSOUNDNOTIFY8;

// device null = the default device; outer must be null.
HRESULT DirectSoundCreate8(const GUID* device, LPDIRECTSOUND8* directSound, void* outer);
