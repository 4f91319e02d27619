/*
 * Checks the arithmetic that fits a frame into a view without changing its shape, and the way back
 * from a view position to a frame pixel. The picture rectangle from the first step is the input of
 * the second.
 */
#include <gtest/gtest.h>

#include "host/backend/letterbox.h"

namespace {

TEST(LetterboxTest, FrameFillsTheViewWithBarsOnOneAxis)
{
    struct Case {
        int frameWidth, frameHeight, viewWidth, viewHeight;
        HostViewRect expected;
    };
    // The tighter axis sets the scale and the spare room is halved: 600 rows on 1080 give a width
    // of 1440, leaving 480 columns, 240 a side. An empty frame gets the whole view, which avoids a
    // division by zero.
    const Case cases[] = {
        {800, 600, 1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
        {800, 600, 800, 1000, {0, 200, 800, 600}},     // bars above and below
        {800, 600, 800, 600, {0, 0, 800, 600}},        // same shape, same size
        {800, 600, 1600, 1200, {0, 0, 1600, 1200}},
        {0, 0, 640, 480, {0, 0, 640, 480}},            // nothing to fit
    };
    for (const Case& c : cases) {
        HostViewRect r = hostLetterbox(c.frameWidth, c.frameHeight, c.viewWidth, c.viewHeight);
        EXPECT_EQ(r.x, c.expected.x) << c.viewWidth << "x" << c.viewHeight;
        EXPECT_EQ(r.y, c.expected.y) << c.viewWidth << "x" << c.viewHeight;
        EXPECT_EQ(r.width, c.expected.width) << c.viewWidth << "x" << c.viewHeight;
        EXPECT_EQ(r.height, c.expected.height) << c.viewWidth << "x" << c.viewHeight;
    }
}

TEST(LetterboxTest, ViewPositionsMapBackToFramePixels)
{
    HostViewRect picture = hostLetterbox(800, 600, 1920, 1080);
    struct Case {
        int viewX, viewY, frameX, frameY;
    };
    // Positions on the bars are not clamped; a caller that needs an edge must do that itself.
    // Division rounds down, not toward zero: -240 * 800 / 1440 is -133.3 and gives -134. Otherwise
    // 239 would land on column 0, inside the frame.
    const Case cases[] = {
        {240, 0, 0, 0},
        {1679, 1079, 799, 599},
        {960, 540, 400, 300},
        {239, 0, -1, 0},     // on the left bar: just left of the frame
        {0, 0, -134, 0},
        {1919, 0, 932, 0},   // on the right bar: past the frame
    };
    for (const Case& c : cases) {
        int x = 0;
        int y = 0;
        hostViewToFrame(picture, 800, 600, c.viewX, c.viewY, &x, &y);
        EXPECT_EQ(x, c.frameX) << c.viewX;
        EXPECT_EQ(y, c.frameY) << c.viewY;
    }
}

} // namespace
