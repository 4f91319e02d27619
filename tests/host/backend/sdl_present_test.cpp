// What an SDL window shows after a run of presents, read from its window
// surface under SDL's dummy video driver (software rendering, as on Xvfb).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/backend/backend.h"
#include "host/backend/present.h"
#include "host/backend/sdl_backend.h"
#include "host/win32/window_table.h"
#include "tests/support/environment_guard.h"
#include "tests/support/host_fixture.h"
#include "tests/support/recording_window.h"

namespace {

constexpr int width = 40;
constexpr int height = 30;
// Stands for what another program drew over an exposed window.
constexpr uint32_t scribble = 0x00123456;

struct Frame {
    std::vector<uint32_t> pixels;
    // The multiplier is odd, so the pixels within a frame all differ, and another seed shifts each
    // of them. Pixel 0 is 1, 2 and 3 for the three seeds used here, so a misplaced or stale pixel
    // shows. The top byte is masked off because the comparison ignores it.
    explicit Frame(uint32_t seed) : pixels((size_t)width * height)
    {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (uint32_t)(i * 2654435761u + seed) & 0x00FFFFFFu;
    }
    // The same frame with one rectangle in another picture.
    Frame(const Frame& under, const Frame& over, RECT r) : pixels(under.pixels)
    {
        // Right and bottom are exclusive, as usual for a RECT. An empty rectangle copies nothing,
        // which makes the second frame equal to the first.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pixels[(size_t)y * width + x] = over.pixels[(size_t)y * width + x];
    }
};

// What happens to the window between its two presents.
enum class Before { Nothing, Exposed, ChildShown };

struct Case {
    const char* name;
    Before before;
    RECT changed; // of the second frame, as the device reports it
    bool wholeDrawn; // the window is drawn whole, not only the change
};

class SdlPresentTest : public HostFixture, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // SDL reads the variable when its video starts, so it must be set before the SDL backend
        // is selected.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        hostSelectBackend(HostBackendKind::Sdl);
    }
    void TearDown() override
    {
        // The backend is switched away from SDL before SDL's video is shut down, and the host
        // state goes last.
        hostSelectBackend(HostBackendKind::Headless);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        HostFixture::TearDown();
    }
    // As a member, the guard is built before SetUp changes the variable and destroyed after
    // TearDown.
    EnvironmentGuard driver{"SDL_VIDEODRIVER"};
};

uint32_t shownAt(SDL_Surface* surface, int x, int y)
{
    // The pitch is in bytes and may exceed width * 4, so the row is found through a byte pointer
    // before it is read as pixels.
    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + (size_t)y * surface->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFFu;
}

TEST_P(SdlPresentTest, WindowShowsTheLastFrame)
{
    const Case& c = GetParam();
    RecordingWindow window(WS_POPUP | WS_VISIBLE, width, height);
    ASSERT_NE(window.hwnd(), nullptr);
    const int slot = hostWindowSlot(*hostWindowFind(window.hwnd()));
    const Frame first(1);
    const Frame second(first, Frame(2), c.changed);
    const RECT all = {0, 0, width, height};
    ASSERT_EQ(hostPresentFrame(window.hwnd(), first.pixels.data(), width, height, width * 4, &all), 1);
    // The surface is fetched once and read through to the end, which works because the window
    // keeps its size.
    SDL_Surface* surface = SDL_GetWindowSurface(hostSdlWindowOf(slot));
    ASSERT_NE(surface, nullptr);
    // shownAt and the fill below read raw 32-bit words, so the layout must be the one the frames
    // use.
    ASSERT_EQ(surface->format->format, (Uint32)SDL_PIXELFORMAT_RGB888);
    ASSERT_EQ(surface->w, width);
    ASSERT_EQ(surface->h, height);
    HWND child = nullptr;
    if (c.before == Before::ChildShown) {
        // A movie's window over the game's, its frame shown last.
        child = CreateWindowExA(0, RecordingWindow::className(), "", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                window.hwnd(), nullptr, nullptr, nullptr);
        ASSERT_NE(child, nullptr);
        const Frame movie(3);
        ASSERT_EQ(hostPresentFrame(child, movie.pixels.data(), width, height, width * 4, nullptr), 1);
        // The child's picture lands in the parent's surface, so the parent's earlier frame is no
        // longer what is shown.
        ASSERT_EQ(shownAt(surface, 0, 0), movie.pixels[0]);
    }
    // What the window holds outside the change, were it not drawn again.
    for (int y = 0; y < height; ++y) {
        uint8_t* bytes = static_cast<uint8_t*>(surface->pixels) + (size_t)y * surface->pitch;
        uint32_t* row = reinterpret_cast<uint32_t*>(bytes);
        // A pixel that still holds this value after the second present was not drawn by it.
        std::fill(row, row + width, scribble);
    }
    if (c.before == Before::Exposed)
        hostSdlWindowExposed(slot);
    // The child is gone before the parent presents again, so the parent must replace the whole
    // picture and not just its change.
    if (child)
        DestroyWindow(child);
    ASSERT_EQ(hostPresentFrame(window.hwnd(), second.pixels.data(), width, height, width * 4, &c.changed), 1);
    int drawn = 0;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inChange = x >= c.changed.left && x < c.changed.right && y >= c.changed.top
                && y < c.changed.bottom;
            const uint32_t shown = shownAt(surface, x, y);
            drawn += shown != scribble;
            // Inside the change the second frame is expected; outside it, that frame too if the
            // window is drawn whole, otherwise the scribble. For {5, 7, 12, 11} without a whole
            // draw, 7 * 4 = 28 pixels change and 1172 keep the scribble. Mismatches are counted so
            // that a failure gives one line and not up to 1200.
            if (shown != (inChange || c.wholeDrawn ? second.pixels[(size_t)y * width + x] : scribble))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "pixels drawn: " << drawn;
}

// The names become test names, so they must be unique and made of letters, digits or underscores.
const Case cases[] = {
    {"ChangeOnly", Before::Nothing, {5, 7, 12, 11}, false},
    {"ChangeAtTheCorner", Before::Nothing, {width - 3, height - 2, width, height}, false},
    {"NoChangeDrawsNothing", Before::Nothing, {0, 0, 0, 0}, false},
    {"WholeChange", Before::Nothing, {0, 0, width, height}, true},
    {"ExposedWindowDrawnWhole", Before::Exposed, {5, 7, 12, 11}, true},
    {"ExposedWindowUnchangedFrameDrawnWhole", Before::Exposed, {0, 0, 0, 0}, true},
    {"ChangeAfterAMovieDrawnWhole", Before::ChildShown, {5, 7, 12, 11}, true},
    {"UnchangedFrameAfterAMovieDrawnWhole", Before::ChildShown, {0, 0, 0, 0}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SdlPresentTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
