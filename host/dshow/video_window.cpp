/*
 * Runs the child window that shows a filter graph's picture. put_Owner makes the child, hidden,
 * inside the owner's window; moving and showing need that child, while style, drain and auto-show
 * are kept on the graph and may be set before it exists. The window procedure finds its graph from
 * the handle, repaints through it and passes input on. Each IVideoWindow method here first checks
 * its own bit in a test switch that makes it fail.
 */
#include "host/dshow/filter_graph.h"
#include "host/win32/window_table.h"

namespace {

const char videoClassName[] = "HostVideoRenderer";

LRESULT videoWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    HostFilterGraph* graph = hostGraphOfWindow(hwnd);
    if (message == WM_PAINT) {
        if (graph != nullptr) {
            ++hostDshowSwitches().repaints;
            hostGraphPresent(*graph, 0);
        }
        // Painting is begun and ended even without a graph: this validates the window, which would
        // otherwise get WM_PAINT over and over.
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    // Mouse and keys go to the drain, so the game sees the click that skips.
    int input = (message >= WM_KEYDOWN && message <= WM_SYSKEYUP)
                || (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
    if (input && graph != nullptr && graph->drain != nullptr) {
        PostMessageA(graph->drain, message, wParam, lParam);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int registerClass()
{
    // Registering the same name twice fails, so a class already present counts as success.
    if (hostClassFind(videoClassName) != nullptr)
        return 1;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = videoWindowProcedure;
    wc.lpszClassName = videoClassName;
    return RegisterClassExA(&wc) != 0;
}

HWND liveChild(const HostFilterGraph& graph)
{
    // Destroying the owner destroys its child too, so the stored handle may be stale and is
    // checked at each use.
    return graph.child != nullptr && IsWindow(graph.child) ? graph.child : nullptr;
}

int fails(unsigned bit)
{
    // The switch is a mask: 5 fails both put_Owner (1) and SetWindowPosition (4).
    return (hostDshowSwitches().failVideoWindow & bit) != 0;
}

} // namespace

void hostVideoWindowDestroy(HostFilterGraph& graph)
{
    if (HWND child = liveChild(graph))
        DestroyWindow(child);
    graph.child = nullptr;
}

int hostVideoWindowSize(const HostFilterGraph& graph, int* width, int* height)
{
    RECT rect;
    HWND child = liveChild(graph);
    // A client rectangle starts at 0,0, so right and bottom are its size. An empty one counts as
    // no window, and the outputs stay untouched.
    if (child == nullptr || !GetClientRect(child, &rect) || rect.right <= 0 || rect.bottom <= 0)
        return 0;
    *width = rect.right;
    *height = rect.bottom;
    return 1;
}

void hostVideoWindowAutoShow(HostFilterGraph& graph)
{
    if (HWND child = liveChild(graph)) {
        if (graph.autoShow)
            ShowWindow(child, SW_SHOW);
    }
}

HRESULT IVideoWindow::put_Owner(OAHWND owner)
{
    if (fails(1))
        return E_FAIL;
    HWND window = reinterpret_cast<HWND>(owner);
    if (window != nullptr && !IsWindow(window))
        return E_INVALIDARG;
    // The new handle has been checked by now, so a bad one leaves the existing child in place.
    hostVideoWindowDestroy(*graph);
    graph->owner = window;
    if (window == nullptr)
        return S_OK;
    // The picture covers the owner until told otherwise; hidden until shown.
    RECT rect = {};
    GetClientRect(window, &rect);
    DWORD style = (DWORD)graph->style | WS_CHILD;
    style &= ~(DWORD)WS_VISIBLE;
    if (!registerClass())
        return E_FAIL;
    graph->child = CreateWindowExA(0, videoClassName, "", style, 0, 0, rect.right, rect.bottom,
                                   window, nullptr, nullptr, nullptr);
    return graph->child != nullptr ? S_OK : E_FAIL;
}

HRESULT IVideoWindow::put_WindowStyle(LONG style)
{
    if (fails(2))
        return E_FAIL;
    graph->style = style;
    if (HWND child = liveChild(*graph))
        SetWindowLongA(child, GWL_STYLE, style);
    return S_OK;
}

HRESULT IVideoWindow::SetWindowPosition(LONG left, LONG top, LONG width, LONG height)
{
    if (fails(4))
        return E_FAIL;
    HWND child = liveChild(*graph);
    if (child == nullptr)
        return VFW_E_NOT_FOUND;
    if (width < 0 || height < 0)
        return E_INVALIDARG;
    return MoveWindow(child, left, top, width, height, TRUE) ? S_OK : E_FAIL;
}

HRESULT IVideoWindow::put_MessageDrain(OAHWND drain)
{
    if (fails(8))
        return E_FAIL;
    graph->drain = reinterpret_cast<HWND>(drain);
    return S_OK;
}

HRESULT IVideoWindow::put_Visible(LONG visible)
{
    if (fails(16))
        return E_FAIL;
    HWND child = liveChild(*graph);
    if (child == nullptr)
        return VFW_E_NOT_FOUND;
    ShowWindow(child, visible ? SW_SHOW : SW_HIDE);
    // This brings a WM_PAINT, whose handler presents the picture; FALSE leaves out erasing the
    // background first.
    if (visible)
        InvalidateRect(child, nullptr, FALSE);
    return S_OK;
}

HRESULT IVideoWindow::put_AutoShow(LONG autoShow)
{
    if (fails(32))
        return E_FAIL;
    graph->autoShow = autoShow != OAFALSE;
    return S_OK;
}
