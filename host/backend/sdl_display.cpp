#include "host/backend/sdl_backend.h"

namespace {

const int modeCapacity = 64;

void convert(const SDL_DisplayMode& sdl, HostDisplayMode* mode)
{
    // Windows counts the padding byte of 32-bit modes; SDL reports 24 for them.
    int bytes = (int)SDL_BYTESPERPIXEL(sdl.format);
    int bits = bytes == 4 ? 32 : (int)SDL_BITSPERPIXEL(sdl.format);
    *mode = HostDisplayMode{sdl.w, sdl.h, bits, sdl.refresh_rate};
}

bool listed(const HostDisplayMode* modes, int count, int width, int height)
{
    for (int i = 0; i < count; ++i) {
        if (modes[i].width == width && modes[i].height == height)
            return true;
    }
    return false;
}

// The display's own modes, then the usual game sizes that fit on the desktop,
// at the desktop's depth and rate. No mode is ever really set: the frame is
// scaled to the screen, so every size up to the desktop's can be shown, also
// on displays that list only their native mode (Xvfb, most Wayland desktops).
int collectModes(HostDisplayMode* modes)
{
    SDL_DisplayMode desktopSdl = {};
    if (!hostSdlVideo() || SDL_GetDesktopDisplayMode(0, &desktopSdl) != 0)
        return 0;
    HostDisplayMode desktop = {};
    convert(desktopSdl, &desktop);
    int count = 0;
    int offered = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < offered && count < modeCapacity; ++i) {
        SDL_DisplayMode sdl = {};
        if (SDL_GetDisplayMode(0, i, &sdl) == 0)
            convert(sdl, &modes[count++]);
    }
    const int usual[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 960}};
    for (const int* size : usual) {
        if (count < modeCapacity && size[0] <= desktop.width && size[1] <= desktop.height
            && !listed(modes, count, size[0], size[1]))
            modes[count++] = HostDisplayMode{size[0], size[1], desktop.bitsPerPixel,
                                             desktop.refreshRate};
    }
    return count;
}

} // namespace

int hostSdlDisplayModeCount()
{
    HostDisplayMode modes[modeCapacity];
    return collectModes(modes);
}

int hostSdlDisplayMode(int index, HostDisplayMode* mode)
{
    if (index < 0) {
        SDL_DisplayMode sdl = {};
        if (!hostSdlVideo() || SDL_GetDesktopDisplayMode(0, &sdl) != 0)
            return 0;
        convert(sdl, mode);
        return 1;
    }
    HostDisplayMode modes[modeCapacity];
    int count = collectModes(modes);
    if (index >= count)
        return 0;
    *mode = modes[index];
    return 1;
}
