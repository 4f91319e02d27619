/*
 * Presents small pixel buffers to headless windows and reads back the stored frame and the present
 * count, covering both accepted and refused calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/backend/headless.h"
#include "host/backend/present.h"
#include "tests/support/host_fixture.h"
#include "tests/support/recording_window.h"

namespace {

class PresentTest : public HostFixture {};

TEST_F(PresentTest, LastFrameIsKeptOpaqueWithoutTheRowPadding)
{
    RecordingWindow window(WS_POPUP, 3, 2);
    // Rows of 3 pixels in a pitch of 4 pixels; the fourth is padding. The
    // window shows the frame opaque whatever its alpha bytes hold.
    std::vector<uint32_t> pixels = {1, 2, 0x7F000003, 0xDEAD, 4, 5, 6, 0xBEEF};
    // Before the first present there is no frame, and the size pointers may be null.
    EXPECT_EQ(hostHeadlessLastFrame(window.hwnd(), nullptr, nullptr), nullptr);
    // The pitch is in bytes: 4 pixels of 4 bytes make 16. The stored copy is tightly packed, so
    // 0xDEAD and 0xBEEF disappear and 4 directly follows 3.
    ASSERT_EQ(hostPresentFrame(window.hwnd(), pixels.data(), 3, 2, 16), 1);
    int width = 0;
    int height = 0;
    const uint32_t* frame = hostHeadlessLastFrame(window.hwnd(), &width, &height);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(std::vector<uint32_t>(frame, frame + 6),
              (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005,
                                     0xFF000006}));
    EXPECT_EQ(hostHeadlessPresentCount(window.hwnd()), 1);
}

TEST_F(PresentTest, BadArgumentsAreRefused)
{
    RecordingWindow window(WS_POPUP, 2, 2);
    uint32_t pixels[4] = {};
    EXPECT_EQ(hostPresentFrame(nullptr, pixels, 2, 2, 8), 0);
    EXPECT_EQ(hostPresentFrame(window.hwnd(), nullptr, 2, 2, 8), 0);
    EXPECT_EQ(hostPresentFrame(window.hwnd(), pixels, 0, 2, 8), 0);
    EXPECT_EQ(hostPresentFrame(window.hwnd(), pixels, 2, 2, 4), 0) << "pitch shorter than a row";
    // A width of 1 makes 6 bytes long enough for a row, so this call can fail just for not being a
    // multiple of 4.
    EXPECT_EQ(hostPresentFrame(window.hwnd(), pixels, 1, 2, 6), 0) << "pitch not whole pixels";
    // A refused call must not count as a present.
    EXPECT_EQ(hostHeadlessPresentCount(window.hwnd()), 0);
}

} // namespace
