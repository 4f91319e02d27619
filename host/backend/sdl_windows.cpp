// One SDL window per top-level host window. Changes are applied lazily (at the
// next pump, present or box), so a minimise right followed by a restore, as the
// game does around display changes, never reaches the screen.
#include <cstdlib>
#include <cstring>

#include "host/backend/first_picture.h"
#include "host/backend/letterbox.h"
#include "host/backend/sdl_backend.h"
#include "host/win32/display_text.h"
#include "host/win32/window_table.h"

namespace {

struct SdlSlot {
    SDL_Window* window;      // top-level only
    SDL_Renderer* renderer;  // top-level only
    SDL_Texture* texture;    // this slot's last frame (a child draws into its parent)
    int textureWidth, textureHeight;
    // Top-level: SDL's software renderer draws into the window's own surface,
    // which keeps the picture between presents.
    int software;
    int drawnBy; // top-level: 1 + the slot whose frame the window shows, 0 none
    int dirty;
    // The window must be drawn again (exposed, moved, resized); else a frame
    // sends only its changed pixels, and an unchanged one nothing: the game
    // presents thirty frames a second also when nothing moves.
    int stale;
    // What the SDL window shows now.
    char title[hostNameSize * 3];
    int bordered, fullScreen, shown, minimised;
    int x, y, width, height;
};
SdlSlot slots[hostMaxWindows];  // zero-initialised
int changesPending; // some slot may be dirty

int topSlotOf(int slot)
{
    const HostWindowRecord* record = hostWindowAt(slot);
    while (record && record->parent)
        record = hostWindowFind(record->parent);
    return record ? hostWindowSlot(*record) : -1;
}

// A desktop session has a window manager, which full screen needs; a bare X
// server (Xvfb) has none, and SDL's full screen then misplaces the window.
bool desktopSession()
{
    const char* names[] = {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "WAYLAND_DISPLAY"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value && value[0])
            return true;
    }
    return false;
}

void coverScreen(SDL_Window* window)
{
    if (desktopSession()) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // Without a window manager a frameless window over the whole screen is
    // full screen, as the game's popup window is on Windows.
    SDL_Rect screen = {};
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
}

// 1 when it changed the SDL window.
int apply(int slot)
{
    SdlSlot& sdl = slots[slot];
    const HostWindowRecord* record = hostWindowAt(slot);
    if (!sdl.dirty || sdl.window == nullptr || record == nullptr)
        return 0;
    sdl.dirty = 0;
    char title[sizeof(sdl.title)];
    hostDisplayText(record->title, title, sizeof(title));
    if (std::strcmp(title, sdl.title) != 0) {
        std::memcpy(sdl.title, title, sizeof(title));
        SDL_SetWindowTitle(sdl.window, title);
    }
    int shown = (record->style & WS_VISIBLE) != 0;
    int minimised = shown && (record->style & WS_MINIMIZE) != 0;
    if (shown != sdl.shown) {
        sdl.shown = shown;
        if (shown)
            SDL_ShowWindow(sdl.window);
        else
            SDL_HideWindow(sdl.window);
    }
    if (minimised != sdl.minimised) {
        sdl.minimised = minimised;
        if (minimised)
            SDL_MinimizeWindow(sdl.window);
        else
            SDL_RestoreWindow(sdl.window);
    }
    if (record->fullScreen != sdl.fullScreen) {
        sdl.fullScreen = record->fullScreen;
        if (sdl.fullScreen)
            coverScreen(sdl.window);
        else if (desktopSession())
            SDL_SetWindowFullscreen(sdl.window, 0);
        // Back in a window, frame, size and place it anew.
        sdl.bordered = -1;
        sdl.width = sdl.height = -1;
        sdl.x = sdl.y = -1000000;
    }
    if (sdl.fullScreen)
        return 1;
    int bordered = (record->style & WS_CAPTION) == WS_CAPTION;
    if (bordered != sdl.bordered) {
        sdl.bordered = bordered;
        SDL_SetWindowBordered(sdl.window, bordered ? SDL_TRUE : SDL_FALSE);
    }
    int width = 0;
    int height = 0;
    hostClientSize(*record, &width, &height);
    if (width != sdl.width || height != sdl.height) {
        sdl.width = width;
        sdl.height = height;
        SDL_SetWindowSize(sdl.window, width > 0 ? width : 1, height > 0 ? height : 1);
    }
    POINT origin = hostClientOrigin(*record);
    if (origin.x != sdl.x || origin.y != sdl.y) {
        sdl.x = origin.x;
        sdl.y = origin.y;
        SDL_SetWindowPosition(sdl.window, origin.x, origin.y);
    }
    return 1;
}

SDL_Renderer* makeRenderer(SdlSlot& sdl)
{
    sdl.renderer = hostSdlCreateRenderer(sdl.window);
    SDL_RendererInfo info = {};
    sdl.software = sdl.renderer && SDL_GetRendererInfo(sdl.renderer, &info) == 0
        && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return sdl.renderer;
}

void releaseTexture(SdlSlot& sdl)
{
    if (sdl.texture)
        SDL_DestroyTexture(sdl.texture);
    sdl.texture = nullptr;
    sdl.textureWidth = sdl.textureHeight = 0;
}

} // namespace

int hostSdlApplyWindowChanges()
{
    if (!changesPending)
        return 0;
    changesPending = 0;
    int changed = 0;
    for (int slot = 0; slot < hostMaxWindows; ++slot)
        changed |= apply(slot);
    return changed;
}

SDL_Window* hostSdlAnyWindow()
{
    for (const SdlSlot& sdl : slots)
        if (sdl.window)
            return sdl.window;
    return nullptr;
}

int hostSdlWindowCreated(int slot)
{
    SdlSlot& sdl = slots[slot];
    sdl = SdlSlot{};
    const HostWindowRecord* record = hostWindowAt(slot);
    if (record == nullptr)
        return 0;
    if (record->parent)
        return 1;
    if (!hostSdlVideo())
        return 0;
    // Created hidden, borderless until apply puts the frame on: ShowWindow shows it.
    sdl.window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (sdl.window == nullptr)
        return 0;
    // Made now, while the window is hidden: a GL renderer makes SDL create
    // the window anew, which a shown window would show.
    makeRenderer(sdl);
    sdl.dirty = 1;
    changesPending = 1;
    apply(slot);
    return 1;
}

void hostSdlWindowDestroyed(int slot)
{
    SdlSlot& sdl = slots[slot];
    releaseTexture(sdl);
    for (SdlSlot& top : slots)
        if (top.drawnBy == slot + 1)
            top.drawnBy = 0;
    // A child's frame was drawn with its parent's renderer, which goes with the parent.
    if (sdl.renderer)
        SDL_DestroyRenderer(sdl.renderer);
    if (sdl.window)
        SDL_DestroyWindow(sdl.window);
    sdl = SdlSlot{};
}

void hostSdlWindowChanged(int slot)
{
    slots[slot].dirty = 1;
    changesPending = 1;
    slots[slot].stale = 1;
}

void hostSdlWindowExposed(int slot)
{
    if (slot >= 0 && slot < hostMaxWindows)
        slots[slot].stale = 1;
}

void hostSdlViewSize(int slot, int* width, int* height)
{
    *width = *height = 0;
    if (slots[slot].window)
        SDL_GetWindowSize(slots[slot].window, width, height);
}

SDL_Window* hostSdlWindowOf(int slot)
{
    if (slot < 0 || slot >= hostMaxWindows)
        return nullptr;
    apply(slot);
    return slots[slot].window;
}

int hostSdlSlotOfWindowId(Uint32 windowId)
{
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    for (int slot = 0; window && slot < hostMaxWindows; ++slot) {
        if (slots[slot].window == window)
            return slot;
    }
    return -1;
}

int hostSdlPresent(int slot, const uint32_t* pixels, int width, int height, int pitchBytes)
{
    return hostSdlPresentChanged(slot, pixels, width, height, pitchBytes, RECT{0, 0, width, height});
}

int hostSdlPresentChanged(int slot, const uint32_t* pixels, int width, int height, int pitchBytes, RECT changed)
{
    int top = topSlotOf(slot);
    const HostWindowRecord* record = hostWindowAt(slot);
    const HostWindowRecord* topRecord = hostWindowAt(top);
    if (top < 0 || record == nullptr || topRecord == nullptr || slots[top].window == nullptr)
        return 0;
    apply(top);
    SdlSlot& topSdl = slots[top];
    if (topSdl.renderer == nullptr && makeRenderer(topSdl) == nullptr)
        return 0;
    SdlSlot& sdl = slots[slot];
    // The window shows another slot's frame (a movie's, or none yet): all of it is drawn.
    if (sdl.stale || topSdl.stale || topSdl.drawnBy != slot + 1 || sdl.texture == nullptr
        || sdl.textureWidth != width || sdl.textureHeight != height)
        changed = RECT{0, 0, width, height};
    // A window whose picture did not change is left as it is.
    if (changed.left >= changed.right || changed.top >= changed.bottom)
        return 1;
    if (sdl.texture == nullptr || sdl.textureWidth != width || sdl.textureHeight != height) {
        releaseTexture(sdl);
        sdl.texture = SDL_CreateTexture(topSdl.renderer, SDL_PIXELFORMAT_RGB888,
                                        SDL_TEXTUREACCESS_STREAMING, width, height);
        if (sdl.texture == nullptr)
            return 0;
        sdl.textureWidth = width;
        sdl.textureHeight = height;
    }
    SDL_Rect area = {changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top};
    const uint8_t* first = reinterpret_cast<const uint8_t*>(pixels) + (size_t)changed.top * pitchBytes
        + (size_t)changed.left * 4;
    if (SDL_UpdateTexture(sdl.texture, &area, first, pitchBytes) != 0)
        return 0;
    // The client area fills the renderer's output, letterboxed when the shapes
    // differ (full screen); a child takes its rectangle of that picture.
    int clientWidth = 0;
    int clientHeight = 0;
    hostClientSize(*topRecord, &clientWidth, &clientHeight);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(topSdl.renderer, &outputWidth, &outputHeight);
    HostViewRect picture = hostLetterbox(clientWidth, clientHeight, outputWidth, outputHeight);
    SDL_Rect target = {picture.x, picture.y, picture.width, picture.height};
    if (slot != top && clientWidth > 0 && clientHeight > 0) {
        POINT child = hostClientOrigin(*record);
        POINT parent = hostClientOrigin(*topRecord);
        target.x = picture.x + (int)((int64_t)(child.x - parent.x) * picture.width / clientWidth);
        target.y = picture.y + (int)((int64_t)(child.y - parent.y) * picture.height / clientHeight);
        target.w = (int)((int64_t)record->width * picture.width / clientWidth);
        target.h = (int)((int64_t)record->height * picture.height / clientHeight);
    }
    const bool whole = area.x == 0 && area.y == 0 && area.w == width && area.h == height;
    if (topSdl.software && !whole && target.w == width && target.h == height) {
        // Drawn one to one into a surface that holds the rest of the
        // picture: only the change is copied and sent to the screen.
        SDL_Rect to = {target.x + area.x, target.y + area.y, area.w, area.h};
        SDL_RenderCopy(topSdl.renderer, sdl.texture, &area, &to);
        SDL_RenderFlush(topSdl.renderer);
        if (SDL_UpdateWindowSurfaceRects(topSdl.window, &to, 1) != 0)
            SDL_RenderPresent(topSdl.renderer);
    } else {
        SDL_SetRenderDrawColor(topSdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(topSdl.renderer);
        SDL_RenderCopy(topSdl.renderer, sdl.texture, nullptr, &target);
        SDL_RenderPresent(topSdl.renderer);
    }
    hostNoteFirstPicture(pixels, width, height, pitchBytes);
    sdl.stale = topSdl.stale = 0;
    topSdl.drawnBy = slot + 1;
    return 1;
}
