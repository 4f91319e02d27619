/*
 * Drives a SystemMessageBox by hand in its two uses, a yes or no question and a notice that slides
 * past, without a running game. start places box and buttons from a MessageBoxLayout, and step
 * then takes pointer and mouse buttons for one frame and returns 1 once an answer closes the box.
 * The first step after start takes no answer, so the tests spend one frame on it before they
 * click. A notice needs no step: startNotice prepares its sprite, and animate moves it by the time
 * passed in.
 */
#include <gtest/gtest.h>

#include "game/screens/system_message_box.h"

namespace {

// The button offsets count from the box and the next offsets from the yes button. Yes is at (100 +
// 20, 200 + 80) and no at (120 + 150, 280 + 5).
MessageBoxLayout testLayout()
{
    MessageBoxLayout layout;
    layout.x = 100;
    layout.y = 200;
    layout.width = 300;
    layout.height = 120;
    layout.buttonX = 20;
    layout.buttonY = 80;
    layout.buttonWidth = 50;
    layout.buttonHeight = 20;
    layout.nextX = 150;
    layout.nextY = 5;
    return layout;
}

// Yes at (120, 280), no at (270, 285), both 50 x 20.
constexpr int YesX = 130, YesY = 290, NoX = 280, NoY = 295;

TEST(SystemMessageBoxTest, ButtonsArePlacedFromTheBoxAndShareOnePicture)
{
    SystemMessageBox box;
    ASSERT_EQ(box.start(testLayout(), 1), 1);
    EXPECT_EQ(box.open, 1u);
    EXPECT_EQ(box.boxSlot, SystemMessageBox::BoxSlot);
    EXPECT_EQ(box.box.current.x, 100.0f);
    EXPECT_EQ(box.box.current.sourceRect[2], 300);
    EXPECT_EQ(box.buttons[0].sprite.current.x, 120.0f);
    EXPECT_EQ(box.buttons[1].sprite.current.x, 270.0f);
    EXPECT_EQ(box.buttons[1].sprite.current.y, 285.0f);
    // The no button's look sits one button width to the right.
    EXPECT_EQ(box.buttons[0].stripRect[0], 0);
    EXPECT_EQ(box.buttons[1].stripRect[0], 50);
    EXPECT_EQ(box.buttons[1].textureSlot, SystemMessageBox::ButtonSlot);
}

TEST(SystemMessageBoxTest, AnswersByPointerAndButton)
{
    // For left and right, 1 means pressed in this frame and 2 held from before; only 1 answers. A
    // right press means no even with the pointer on yes. layerQuestion chooses between the two
    // sets of states, so the same click ends in BoxLayerClosing or in BoxQuitClosing.
    struct Case {
        const char* name;
        int layerQuestion;
        int x, y, left, right;
        uint16_t state;
        uint32_t yes;
    };
    const Case cases[] = {
        {"yes clicked", 1, YesX, YesY, 1, 0, BoxLayerClosing, 1},
        {"no clicked", 1, NoX, NoY, 1, 0, BoxLayerClosing, 0},
        {"quit yes", 0, YesX, YesY, 1, 0, BoxQuitClosing, 1},
        {"right click over yes", 0, YesX, YesY, 0, 1, BoxQuitClosing, 0},
        {"held, not pressed", 1, YesX, YesY, 2, 0, BoxLayerWaiting, 0},
        {"hover only", 1, YesX, YesY, 0, 0, BoxLayerWaiting, 0},
        {"click beside", 1, 10, 10, 1, 0, BoxLayerWaiting, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemMessageBox box;
        box.start(testLayout(), c.layerQuestion);
        box.step(0, 0, 0, 0);  // the opening frame
        const int closed = box.step(c.x, c.y, c.left, c.right);
        EXPECT_EQ(closed, box.closing() ? 1 : 0);
        EXPECT_EQ(box.state, c.state);
        EXPECT_EQ(box.answeredYes, c.yes);
    }
}

TEST(SystemMessageBoxTest, TheClickOfTheOpeningFrameIsNoAnswer)
{
    SystemMessageBox box;
    box.start(testLayout(), 1);
    // The same click is given twice. In the first frame it may still be the one that brought up
    // the box, so it only moves the box on to waiting; in the second it counts as yes.
    EXPECT_EQ(box.step(YesX, YesY, 1, 0), 0);
    EXPECT_EQ(box.state, BoxLayerWaiting);
    EXPECT_EQ(box.answeredYes, 0u);
    EXPECT_EQ(box.step(YesX, YesY, 1, 0), 1);
    EXPECT_EQ(box.answeredYes, 1u);
}

TEST(SystemMessageBoxTest, NoticeSlidesInStaysAndSlidesOut)
{
    struct Point {
        uint32_t at;
        float y;
        float alpha;
    };
    // The notice comes in from 50 above within 200 ms, so at 100 ms it is at 150 + 25 with half
    // its alpha. It rests at the layout's place, and by 1400 ms it has left 50 below, fully
    // transparent.
    const Point points[] = {
        {0, 150.0f, 0.0f}, {100, 175.0f, 0.5f}, {200, 200.0f, 1.0f}, {700, 200.0f, 1.0f},
        {1300, 225.0f, 0.5f}, {1400, 250.0f, 0.0f},
    };
    SystemMessageBox box;
    const uint32_t start = 5000;
    box.startNotice(testLayout(), start);
    EXPECT_EQ(box.noticeActive, 1u);
    EXPECT_EQ(box.noticeSlot, SystemMessageBox::NoticeSlot);
    EXPECT_EQ(box.notice.current.sourceRect[3], 120);
    for (const Point& p : points) {
        SCOPED_TRACE(p.at);
        // animate takes the absolute time, hence the sum with a start other than zero.
        box.notice.animate(start + p.at, 0);
        EXPECT_NEAR(box.notice.current.y, p.y, 0.6f);
        EXPECT_NEAR(box.notice.current.alpha, p.alpha, 0.02f);
        EXPECT_EQ(box.notice.current.x, 100.0f);
    }
    box.notice.animate(start + 1450, 0);
    // Idle is expected only from the second call after the end; the result of the first is left
    // open.
    EXPECT_EQ(box.notice.animate(start + 1500, 0), Sprite::AnimateIdle);
}

TEST(SystemMessageBoxTest, OpeningTheBoxEndsARunningNotice)
{
    SystemMessageBox box;
    box.startNotice(testLayout(), 1000);
    box.start(testLayout(), 0);
    EXPECT_EQ(box.noticeActive, 0u);
    // The slot is given up along with the active flag, so nothing of the notice remains beside the
    // question.
    EXPECT_EQ(box.noticeSlot, 0u);
}

}  // namespace

namespace {

// Positions from "MESSAGE" at the ends of the 32-bit range: the sums stop at the limits.
TEST(SystemMessageBoxTest, ButtonPositionsStopAtTheLimits)
{
    // A float cannot hold 2147483647 and rounds it to 2147483648. The computed position is rounded
    // in the same way, so the two still agree.
    constexpr float Max = 2147483647.0f, Min = -2147483648.0f;
    // INT32_MAX + 1 would wrap to the lowest value and throw the button to the opposite side; it
    // has to stay at the limit. A yes button already at the limit keeps no there too, as in the
    // second case, where 150 more changes nothing.
    const struct {
        int32_t x, y, buttonX, buttonY, nextX, nextY;
        float yesX, yesY, noX, noY;
    } cases[] = {
        {INT32_MAX, INT32_MIN, 1, -1, 0, 0, Max, Min, Max, Min},
        {100, 200, INT32_MAX, INT32_MIN, 150, -5, Max, Min, Max, Min},
        {0, 0, 10, 20, INT32_MAX, INT32_MIN, 10.0f, 20.0f, Max, Min},
        {-10, 10, 0, 0, INT32_MIN, INT32_MAX, -10.0f, 10.0f, Min, Max},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nextX);
        MessageBoxLayout layout = testLayout();
        layout.x = c.x;
        layout.y = c.y;
        layout.buttonX = c.buttonX;
        layout.buttonY = c.buttonY;
        layout.nextX = c.nextX;
        layout.nextY = c.nextY;
        SystemMessageBox box;
        ASSERT_EQ(box.start(layout, 1), 1);
        EXPECT_FLOAT_EQ(box.buttons[0].sprite.current.x, c.yesX);
        // Some sums only come near the limit: 200 + INT32_MIN does not overflow. Floats of that
        // size are 128 apart, so the difference is within the few steps that EXPECT_FLOAT_EQ
        // allows.
        EXPECT_FLOAT_EQ(box.buttons[0].sprite.current.y, c.yesY);
        EXPECT_FLOAT_EQ(box.buttons[1].sprite.current.x, c.noX);
        EXPECT_FLOAT_EQ(box.buttons[1].sprite.current.y, c.noY);
    }
}

}  // namespace
