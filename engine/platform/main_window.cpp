/*
 * Keeps one top-level window and switches it between a framed form and a borderless full-screen
 * form. create records the client size, from which styleForMode works out the style and outer
 * size. styleForMode changes only the fields; create, or resize and setStyle, carry them to the
 * window. Full screen also changes the display mode, and leaving it goes back to the desktop mode
 * recorded by the constructor, so the object must be built before the first switch.
 */
#include "engine/platform/main_window.h"

#include <cstring>

#include "engine/platform/message_handler_table.h"
#include "engine/platform/program_shell.h"

namespace {

const DWORD windowedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
const DWORD fullScreenStyle = WS_POPUP;

} // namespace

MainWindow::MainWindow() : iconResource(nullptr)
{
    std::memset(&desktopMode, 0, sizeof(desktopMode));
    desktopMode.dmSize = sizeof(desktopMode);
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &desktopMode);
    clear();
}

MainWindow::~MainWindow()
{
    destroy();
}

// Leaves desktopMode and iconResource alone. A null window also makes a second destroy harmless to
// a handle already destroyed.
void MainWindow::clear()
{
    window = nullptr;
    instance = nullptr;
    clientWidth = clientHeight = 0;
    windowWidth = windowHeight = 0;
    style = 0;
    exStyle = 0;
    fullScreen = 0;
}

void MainWindow::destroy()
{
    if (messageHandlerCount() > 0)
        releaseMessageHandlers();
    // DestroyWindow sends WM_DESTROY before it returns, so that message comes after the handlers
    // have been released.
    if (window)
        DestroyWindow(window);
    clear();
}

void MainWindow::styleForMode(int screenForm)
{
    style = screenForm == 1 ? fullScreenStyle : windowedStyle;
    adjustSize(style);
}

// AdjustWindowRect grows the rectangle outwards, so left and top can turn negative and the size
// must be taken as a difference. A 640 x 480 client area that becomes -3, -25, 643, 483 gives a
// window of 646 x 508.
void MainWindow::adjustSize(DWORD windowStyle)
{
    RECT rect = {0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&rect, windowStyle, FALSE);
    windowWidth = static_cast<uint16_t>(rect.right - rect.left);
    windowHeight = static_cast<uint16_t>(rect.bottom - rect.top);
}

int MainWindow::create(HINSTANCE moduleInstance, const char* className, const char* title,
                       uint16_t width, uint16_t height, int screenForm)
{
    if (FindWindowA(className, title)) {
        MessageBoxA(nullptr, "このプログラムはすでに起動されています。", "ERROR", MB_OK);
        return 0;
    }
    // The client size must be in place before styleForMode, which computes the outer size from it.
    clientWidth = windowWidth = width;
    clientHeight = windowHeight = height;
    styleForMode(screenForm);

    WNDCLASSEXA wc = {};
    wc.cbSize = 48;
    wc.style = CS_CLASSDC | CS_DBLCLKS;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = moduleInstance;
    // The constructor leaves iconResource null, so an icon of the program's own has to be set
    // before create.
    wc.hIcon = LoadIconA(moduleInstance, iconResource);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = className;
    if (!RegisterClassExA(&wc))
        return 0;

    // The window gets this object as its creation parameter. Messages sent during creation arrive
    // while the window field is still null, since it is assigned after the call returns. The style
    // lacks WS_VISIBLE, so nothing appears until show.
    HWND created = CreateWindowExA(exStyle, className, title, style, 0, 0, windowWidth,
                                   windowHeight, nullptr, nullptr, moduleInstance, this);
    instance = moduleInstance;
    window = created;
    fullScreen = 0;
    return created ? 1 : 0;
}

int MainWindow::show()
{
    if (!window)
        return 0;
    ShowWindow(window, SW_SHOW);
    return 1;
}

int MainWindow::move(int x, int y)
{
    if (!window)
        return 0;
    return SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER) ? 1 : 0;
}

int MainWindow::placeAt(int position)
{
    if (!window)
        return 0;
    // The mode is read afresh because the display may no longer be in desktopMode. On a 1920 x
    // 1080 screen a 646 x 508 window is centred at 637, 286.
    DEVMODEA current = {};
    current.dmSize = sizeof(current);
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current);
    int dx = static_cast<int>(current.dmPelsWidth) - windowWidth;
    int dy = static_cast<int>(current.dmPelsHeight) - windowHeight;
    int x = 0;
    int y = 0;
    if (position == PlaceCentre) {
        // Arithmetic shift: a window larger than the desktop gets -3 for -5.
        x = dx >> 1;
        y = dy >> 1;
    }
    return move(x, y);
}

// The size is that of the whole window, frame included, and the fields change only once the window
// has taken it.
int MainWindow::resize(int width, int height)
{
    if (!window)
        return 0;
    if (!SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER))
        return 0;
    windowWidth = static_cast<uint16_t>(width);
    windowHeight = static_cast<uint16_t>(height);
    return 1;
}

int MainWindow::setStyle(DWORD windowStyle)
{
    if (!window)
        return 0;
    if (!SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(windowStyle)))
        return 0;
    style = windowStyle;
    return 1;
}

int MainWindow::changeDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel,
                                  DWORD refreshRate)
{
    if (!window)
        return 0;
    DEVMODEA found = {};
    int matched = 0;
    DEVMODEA candidate = {};
    candidate.dmSize = sizeof(candidate);
    for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &candidate); ++i) {
        if (candidate.dmPelsWidth == width && candidate.dmPelsHeight == height &&
            candidate.dmBitsPerPel == bitsPerPixel) {
            // A mode of the right size and depth is kept even at another refresh rate; an exact
            // rate ends the search.
            found = candidate;
            matched = 1;
            if (candidate.dmDisplayFrequency == refreshRate)
                break;
        }
    }
    if (!matched) {
        MessageBoxA(window, "設定できる解像度がありませんでした。", "Display Change Error!!",
                    MB_OK);
        return 0;
    }
    DEVMODEA request = {};
    request.dmSize = sizeof(request);
    // Only width and height are requested. Depth decides whether a mode matches, and the refresh
    // rate when the search stops.
    request.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    request.dmPelsWidth = found.dmPelsWidth;
    request.dmPelsHeight = found.dmPelsHeight;
    // CDS_TEST asks whether the mode would work without switching to it, so a refusal here leaves
    // the screen as it was.
    if (ChangeDisplaySettingsA(&request, CDS_TEST) != DISP_CHANGE_SUCCESSFUL) {
        MessageBoxA(window, "解像度の変更に失敗しました。", "Display Change Error!!", MB_OK);
        return 0;
    }
    if (ChangeDisplaySettingsA(&request, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
        MessageBoxA(window, "解像度の変更に失敗しました。", "Display Change Error!!", MB_OK);
        return 0;
    }
    return 1;
}

int MainWindow::enterFullScreen()
{
    if (!window)
        return 0;
    styleForMode(1);
    resize(clientWidth, clientHeight);
    setStyle(style);
    // Size and position stay; without SWP_NOZORDER the null handle means HWND_TOP and raises the
    // window.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    show();
    placeAt(PlaceTopLeft);
    ShowWindow(window, SW_SHOWMINIMIZED);
    if (!changeDisplayMode(clientWidth, clientHeight, desktopMode.dmBitsPerPel,
                           desktopMode.dmDisplayFrequency)) {
        // The desktop is unchanged: back to the windowed form rather than a minimised window.
        restoreWindowedForm();
        return 0;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    fullScreen = 1;
    return 1;
}

int MainWindow::leaveFullScreen()
{
    if (!window)
        return 0;
    ShowWindow(window, SW_SHOWMINIMIZED);
    if (!changeDisplayMode(desktopMode.dmPelsWidth, desktopMode.dmPelsHeight,
                           desktopMode.dmBitsPerPel, desktopMode.dmDisplayFrequency)) {
        // The mode did not change, so the window is only brought back from minimised, and
        // fullScreen and the style stay as they were.
        ShowWindow(window, SW_SHOWNORMAL);
        return 0;
    }
    restoreWindowedForm();
    return 1;
}

void MainWindow::restoreWindowedForm()
{
    ShowWindow(window, SW_SHOWNORMAL);
    // Comes before resize and setStyle, which use the outer size and style it computes. placeAt
    // comes last because centring needs that new outer size.
    styleForMode(0);
    resize(windowWidth, windowHeight);
    setStyle(style);
    show();
    ShowWindow(window, SW_SHOWMINIMIZED);
    ShowWindow(window, SW_SHOWNORMAL);
    placeAt(PlaceCentre);
    fullScreen = 0;
}
