#include "engine/movie/movie_player.h"

#include <cstring>

#include "host/dshow/wide_text.h"

namespace {

const uint32_t repaintIntervalMs = 500;

template <class T>
void release(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

// A movie inside an archive has only the archive's path: it cannot be
// played from there, and the archive itself is no movie.
bool isArchivePath(const char* path)
{
    size_t length = std::strlen(path);
    return length >= 4 && path[length - 4] == '.' && (path[length - 3] | 0x20) == 'p'
           && (path[length - 2] | 0x20) == 'a' && (path[length - 1] | 0x20) == 'c';
}

} // namespace

MoviePlayer::MoviePlayer()
    : graphBuilder(nullptr), mediaControl(nullptr), mediaEvent(nullptr), mediaSeeking(nullptr),
      videoWindow(nullptr), repeat(0), skippable(0), window(nullptr), playing(0), lastRepaint(0)
{
}

MoviePlayer::~MoviePlayer()
{
    close();
}

int MoviePlayer::open(HWND owner, const char* path)
{
    close();
    if (path == nullptr || isArchivePath(path))
        return 0;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IGraphBuilder, (void**)&graphBuilder))
        || FAILED(graphBuilder->QueryInterface(IID_IMediaControl, (void**)&mediaControl))
        || FAILED(graphBuilder->QueryInterface(IID_IMediaSeeking, (void**)&mediaSeeking))
        || FAILED(graphBuilder->QueryInterface(IID_IMediaEventEx, (void**)&mediaEvent))
        || FAILED(graphBuilder->QueryInterface(IID_IVideoWindow, (void**)&videoWindow)))
        return 0;
    window = owner;
    // The data is Shift-JIS whatever the system's own code page. A path that
    // does not fit is not cut short: it names no file, so the open fails.
    WCHAR widePath[MAX_PATH];
    if (MultiByteToWideChar(932, MB_PRECOMPOSED, path, -1, widePath, MAX_PATH) == 0)
        return 0;
    stop();
    if (FAILED(graphBuilder->RenderFile(widePath, nullptr)))
        return 0;
    RECT client = {};
    if (!GetClientRect(owner, &client)
        || FAILED(videoWindow->put_Owner(reinterpret_cast<OAHWND>(owner)))
        || FAILED(videoWindow->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS))
        || FAILED(videoWindow->SetWindowPosition(0, 0, client.right - client.left,
                                                 client.bottom - client.top))
        || FAILED(videoWindow->put_MessageDrain(reinterpret_cast<OAHWND>(owner))))
        return 0;
    return 1;
}

int MoviePlayer::play(uint32_t skippableFlag, uint32_t repeatFlag)
{
    if (mediaControl == nullptr)
        return 0;
    videoWindow->put_Visible(OATRUE);
    videoWindow->put_AutoShow(OATRUE);
    LONGLONG start = 0;
    mediaSeeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr,
                               AM_SEEKING_NoPositioning);
    if (FAILED(mediaControl->Run())) {
        playing = 0;
        return 0;
    }
    repeat = repeatFlag;
    skippable = skippableFlag;
    playing = 1;
    return 1;
}

int MoviePlayer::poll(int input)
{
    if (graphBuilder == nullptr)
        return 0;
    if (skippable && input) {
        close();
        return 1;
    }
    uint32_t now = timeGetTime();
    if (playing && now - lastRepaint > repaintIntervalMs) {
        HWND video = GetWindow(window, GW_CHILD);
        InvalidateRect(video, nullptr, FALSE);
        UpdateWindow(video);
        lastRepaint = now;
    }
    LONG code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    if (mediaEvent == nullptr || FAILED(mediaEvent->GetEvent(&code, &param1, &param2, 1)))
        return 0;
    mediaEvent->FreeEventParams(code, param1, param2);
    if (code != EC_COMPLETE && code != EC_END_OF_SEGMENT)
        return 0;
    // One more run, skippable when repeat was given; if it cannot start, the
    // movie is over rather than waiting for an end that never comes.
    if (repeat && play(repeat, 0))
        return 0;
    close();
    return 1;
}

int MoviePlayer::stop()
{
    if (mediaControl == nullptr)
        return 0;
    if (FAILED(mediaControl->Stop()))
        return 0;
    repeat = 0;
    skippable = 0;
    playing = 0;
    return 1;
}

int MoviePlayer::close()
{
    stop();
    // Whatever Stop answered, the graph goes now, and with it the movie: the
    // game must paint again.
    repeat = 0;
    skippable = 0;
    playing = 0;
    release(videoWindow);
    release(mediaEvent);
    release(mediaSeeking);
    release(mediaControl);
    release(graphBuilder);
    return 1;
}
