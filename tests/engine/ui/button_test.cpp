/*
 * Drives buttons without a window or a renderer: pointer positions and a mouse phase go in, and
 * the tests read back the result, the state, the look and the positions. A mouse call first needs
 * a hit, which depends on shape, parent and pointer; the hit picks a state, and the state picks a
 * texture slot or source rectangle. Sliders build on this, since a drag works only while the
 * button is pressed and uses the grab offset taken by the mouse call before it. The screen size
 * used for centred shapes is shared by all buttons, so the fixture restores it after each test.
 */
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/graphics/texture.h"

namespace {

// The mouse phase handed to handleMouse. A press acts once, while holding and releasing over the
// button keep it pressed.
enum { Up = 0, Pressed = 1, Held = 2, Released = 3 };

// A 50 x 20 push button at (10, 10), state images stacked downward from (0, 100).
void makePush(Button& b, uint16_t type = ButtonPush)
{
    // The reset has to come first, because setup keeps the selection, sounds, label and parent of
    // an earlier use.
    b.reset(1);
    b.setup(10, 10, 0, 100, 50, 20, type, LayoutStackedDown, HitRect, 40, 7, 0x200101, 1);
}

class ButtonTest : public testing::Test {
protected:
    // The size is static, so a test that changes it would move the centred shapes of later tests
    // if it were not put back.
    void TearDown() override { Button::setHitScreenSize(800, 600); }
    Button button;
};

struct HitCase {
    const char* name;
    uint8_t shape;
    // The meaning depends on the shape: offset and size for rectangles, screen position and size
    // for the absolute shape, while a circle reads only the first value, its radius.
    int32_t rect[4];
    float x, y;
    int px, py;
    int hit;
};

TEST_F(ButtonTest, HitShapesIncludeBothEnds)
{
    // Edges belong to the shape: 10 + 50 = 60 hits and 61 misses. For the circle, (6, 8) is
    // exactly 10 from the centre, while (7, 8) is beyond it. A circle centre at 100.9 is cut to
    // 100, so 90 still hits, but a rectangle at 10.5 is not cut and misses 10. For the odd width,
    // 51 / 2 gives 25, the left edge is 375 and the right one 426.
    const HitCase cases[] = {
        {"rect right-bottom corner", HitRect, {0, 0, 50, 20}, 10, 10, 60, 30, 1},
        {"rect one past the right", HitRect, {0, 0, 50, 20}, 10, 10, 61, 30, 0},
        {"rect top-left corner", HitRect, {0, 0, 50, 20}, 10, 10, 10, 10, 1},
        {"rect one above", HitRect, {0, 0, 50, 20}, 10, 10, 30, 9, 0},
        {"rect offset inside the button", HitRect, {5, 5, 10, 10}, 10, 10, 14, 14, 0},
        {"rect at a fractional position", HitRect, {0, 0, 10, 10}, 10.5f, 10, 10, 10, 0},
        {"circle on the edge", HitCircle, {10, 0, 0, 0}, 100, 100, 106, 108, 1},
        {"circle just outside", HitCircle, {10, 0, 0, 0}, 100, 100, 107, 108, 0},
        {"circle truncates the centre", HitCircle, {10, 0, 0, 0}, 100.9f, 100, 90, 100, 1},
        {"absolute ignores the position", HitAbsolute, {200, 100, 20, 20}, 500, 500, 220, 120, 1},
        {"absolute outside", HitAbsolute, {200, 100, 20, 20}, 0, 0, 10, 10, 0},
        // centred: ox = 400 - 25 + 10 = 385, oy = 300 - 10 + 10 = 300
        {"centred left edge", HitCentred, {0, 0, 50, 20}, 10, 10, 385, 300, 1},
        {"centred right edge", HitCentred, {0, 0, 50, 20}, 10, 10, 435, 320, 1},
        {"centred one past", HitCentred, {0, 0, 50, 20}, 10, 10, 436, 320, 0},
        {"centred odd width truncates", HitCentred, {0, 0, 51, 20}, 0, 0, 426, 290, 1},
        {"shape 0 never", HitNever, {0, 0, 50, 20}, 10, 10, 20, 20, 0},
        {"unknown shape always", 7, {0, 0, 0, 0}, 10, 10, -500, 9000, 1},
        {"mask shape without a mask", HitPixelMask, {0, 0, 50, 20}, 10, 10, 20, 20, 0},
    };
    for (const HitCase& c : cases) {
        button.reset(1);
        button.hitShape = c.shape;
        std::memcpy(button.hitRect, c.rect, sizeof c.rect);
        button.sprite.setPosition(c.x, c.y, 0);
        EXPECT_EQ(c.hit, button.hitTest(c.px, c.py, nullptr)) << c.name;
    }
}

TEST_F(ButtonTest, CentredShapeFollowsTheHitScreenSize)
{
    button.hitShape = HitCentred;
    button.hitRect[2] = 100;
    button.hitRect[3] = 100;
    // A 100 x 100 area centred on 800 x 600 starts at (350, 250), its first corner. On 1280 x 720
    // it starts at 640 - 50 = 590 and 360 - 50 = 310, so the old point falls outside.
    EXPECT_EQ(1, button.hitTest(350, 250, nullptr));
    Button::setHitScreenSize(1280, 720);
    EXPECT_EQ(0, button.hitTest(350, 250, nullptr));
    EXPECT_EQ(1, button.hitTest(590, 310, nullptr));
}

TEST_F(ButtonTest, HitAddsTheParentAndRecordsThePointerOffset)
{
    Sprite parent;
    parent.reset(1);
    parent.setPosition(100, 200, 5);
    makePush(button);
    button.setParent(&parent);
    // This point lies inside the button's own rectangle but not inside the shifted one, which
    // starts at (110, 210).
    EXPECT_EQ(0, button.hitTest(20, 20, nullptr));
    // A marker value, so that the 5 below must have been written by the hit: 115 - 110.
    button.hitX = 99;
    EXPECT_EQ(1, button.hitTest(115, 215, nullptr));
    EXPECT_EQ(5, button.hitX);
    EXPECT_EQ(5, button.hitY);
    // A miss leaves the last offsets alone.
    EXPECT_EQ(0, button.hitTest(0, 0, nullptr));
    EXPECT_EQ(5, button.hitX);
}

TEST_F(ButtonTest, PixelMaskReadsTheStripOfTheMask)
{
    // 32 x 16 mask, one bit set at (4 + 3, 2 + 1): strip origin (4, 2), pointer (3, 1) into the button.
    Texture mask;
    mask.width = 32;
    mask.height = 16;
    mask.maskRowBytes = 4;
    mask.hitMask = (uint8_t*)std::calloc(4 * 16, 1);
    // Row 3 starts at byte 4 * 3, and bit 7 of its first byte is x = 7, so pixels count from the
    // lowest bit upward.
    mask.hitMask[4 * 3 + 0] = 1 << 7;
    button.setup(10, 10, 4, 2, 20, 10, ButtonPush, LayoutStackedDown, HitPixelMask, 0, 0, 0, 0);
    // The pointer is 3 right and 1 down inside the button; adding the strip origin (4, 2) gives
    // mask pixel (7, 3), the one that is set. One pixel further right is the first bit of the next
    // byte, which is clear.
    EXPECT_EQ(1, button.hitTest(13, 11, &mask));
    EXPECT_EQ(0, button.hitTest(14, 11, &mask));
    EXPECT_EQ(0, button.hitTest(13, 11, nullptr));
}

struct LookCase {
    uint8_t layout;
    uint32_t slot;
    int32_t rect[4];
};

// The pressed image is number 2 of its strip, counted from 0. Stacked down gives 100 + 2 * 20 =
// 140, side by side 8 + 2 * 50 = 108, and the free step (8 + 2 * 3, 100 + 2 * 5). With a slot per
// state the rectangle stays and the texture moves to 40 + 2; an unknown layout changes neither.
TEST_F(ButtonTest, PressedLookByLayout)
{
    // Strip (8, 100, 50, 20), texture base 40, free step (3, 5).
    const LookCase cases[] = {
        {LayoutSlotPerState, 42, {8, 100, 50, 20}},
        {LayoutStackedDown, 40, {8, 140, 50, 20}},
        {LayoutSideBySide, 40, {108, 100, 50, 20}},
        {LayoutFreeStep, 40, {14, 110, 50, 20}},
        {9, 40, {8, 100, 50, 20}},
    };
    for (const LookCase& c : cases) {
        button.reset(1);
        button.setup(10, 10, 8, 100, 50, 20, ButtonPush, c.layout, HitRect, 40, 0, 0, 0);
        button.stepX = 3;
        button.stepY = 5;
        EXPECT_EQ(1, button.setState(ButtonPressed));
        EXPECT_EQ(c.slot, button.textureSlot) << int(c.layout);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.rect[i], button.sprite.current.sourceRect[i]) << int(c.layout) << " " << i;
        // setState has already applied the look, so a second refresh finds the shown state equal
        // to the state and returns 0.
        EXPECT_EQ(0, button.refreshState()) << "nothing new to apply";
    }
}

struct MouseStep {
    int px, py, b;
    int result;
    uint32_t state;
    uint8_t selected;
};

void runSteps(Button& b, const MouseStep* steps, int count, const char* what)
{
    for (int i = 0; i < count; ++i) {
        const MouseStep& s = steps[i];
        EXPECT_EQ(s.result, b.handleMouse(s.px, s.py, s.b, nullptr)) << what << " step " << i;
        EXPECT_EQ(s.state, b.state) << what << " step " << i;
        EXPECT_EQ(s.selected, b.selected) << what << " step " << i;
        // The look must follow within the same call; a caller does not have to refresh after
        // handleMouse.
        EXPECT_EQ(s.state, b.shownState) << what << " step " << i << ": look applied";
    }
}

TEST_F(ButtonTest, PushButtonThroughHoverPressHoldRelease)
{
    makePush(button);
    // Releasing over the button still reports 1 and stays pressed; only the next plain move falls
    // back to hover. Phase 7 is unknown and acts like no button, and holding outside the button
    // gives the normal state.
    const MouseStep steps[] = {
        {0, 0, Up, 0, ButtonNormal, 0},      {20, 20, Up, 0, ButtonHover, 0},
        {20, 20, Pressed, 1, ButtonPressed, 0}, {20, 20, Held, 1, ButtonPressed, 0},
        {20, 20, Released, 1, ButtonPressed, 0}, {20, 20, Up, 0, ButtonHover, 0},
        {20, 20, 7, 0, ButtonHover, 0},      {0, 0, Held, 0, ButtonNormal, 0},
    };
    runSteps(button, steps, sizeof steps / sizeof steps[0], "push");
    EXPECT_EQ(100, button.sprite.current.sourceRect[1]) << "the normal look is applied";
}

TEST_F(ButtonTest, ToggleFlipsOnPressOnlyAndKeepsItsLook)
{
    makePush(button, ButtonToggle);
    // The selection flips on the press alone, so holding does not flip it back. Away from the
    // button a selected toggle keeps the pressed look. The second press clears the selection but
    // still shows pressed until the pointer leaves.
    const MouseStep steps[] = {
        {20, 20, Pressed, 1, ButtonPressed, 1}, {20, 20, Held, 1, ButtonPressed, 1},
        {20, 20, Released, 1, ButtonPressed, 1}, {0, 0, Up, 0, ButtonPressed, 1},
        {20, 20, Pressed, 1, ButtonPressed, 0}, {0, 0, Up, 0, ButtonNormal, 0},
    };
    runSteps(button, steps, sizeof steps / sizeof steps[0], "toggle");
}

TEST_F(ButtonTest, RadioMemberStaysSelectedAndStillActivates)
{
    for (uint16_t type : {ButtonRadio, ButtonRadioOther}) {
        makePush(button, type);
        // A second press on a selected member reports 1 again without clearing it, unlike a
        // toggle. The last step shows that hovering replaces the pressed look even while the
        // member is selected.
        const MouseStep steps[] = {
            {20, 20, Pressed, 1, ButtonPressed, 1}, {0, 0, Up, 0, ButtonPressed, 1},
            {20, 20, Pressed, 1, ButtonPressed, 1}, {20, 20, Up, 0, ButtonHover, 1},
        };
        runSteps(button, steps, sizeof steps / sizeof steps[0], type == ButtonRadio ? "radio" : "radio 0x212");
    }
}

TEST_F(ButtonTest, InertTypesAndFadingButtonsNeverReact)
{
    for (uint16_t type : {ButtonInert, ButtonInertShown}) {
        makePush(button, type);
        EXPECT_EQ(0, button.handleMouse(20, 20, Pressed, nullptr)) << type;
        EXPECT_EQ(ButtonNormal, button.state) << type;
    }
    makePush(button);
    // Anything short of full opacity blocks input, so a button must finish fading in before it can
    // be pressed.
    button.sprite.setAlpha(0.99f);
    EXPECT_EQ(0, button.handleMouse(20, 20, Pressed, nullptr));
    button.sprite.setAlpha(1.0f);
    EXPECT_EQ(1, button.handleMouse(20, 20, Pressed, nullptr));

    Sprite parent;
    parent.reset(1);
    parent.setAlpha(0.5f);
    makePush(button);
    // The parent is attached after makePush because its reset drops the parent. The button itself
    // is opaque here, so the refusal comes from the parent's alpha alone.
    button.setParent(&parent);
    EXPECT_EQ(0, button.handleMouse(20, 20, Pressed, nullptr));
    parent.setAlpha(1.0f);
    EXPECT_EQ(1, button.handleMouse(20, 20, Pressed, nullptr));
}

TEST_F(ButtonTest, SliderDragStopsAtItsEndsAndReportsThePreviousPosition)
{
    // Knob 10 x 10 at (100, 50) moving along x from 100 to 200.
    button.setup(100, 50, 0, 0, 10, 10, ButtonPush, LayoutStackedDown, HitRect, 0, 0, 0x700502, 9);
    button.setDragRange(100, 50, 200, 50, ButtonSliderFirst);
    // The fractions start at -1, a value outside 0 to 1, so an untouched output can be recognised.
    float fx = -1, fy = -1;
    EXPECT_EQ(0, button.dragSlider(150, 55, &fx, &fy)) << "not pressed yet";

    // The grab offset is taken by a press that follows a released state, so the pointer has to
    // arrive before it presses.
    button.handleMouse(104, 53, Up, nullptr);  // the pointer arrives: released
    EXPECT_EQ(1, button.handleMouse(104, 53, Pressed, nullptr));  // grabbed at (4, 3)
    // The knob follows the pointer less the grab offset, 154 - 4 = 150. The fraction is computed
    // before the move, so it still describes 100, the start of the range.
    EXPECT_EQ(1, button.dragSlider(154, 90, &fx, &fy));
    EXPECT_FLOAT_EQ(0.0f, fx);
    EXPECT_FLOAT_EQ(-1.0f, fy) << "equal y limits give no fraction";
    EXPECT_FLOAT_EQ(150.0f, button.sprite.current.x);
    EXPECT_FLOAT_EQ(50.0f, button.sprite.current.y) << "no vertical movement";

    // The pointer runs off the knob while held: still pressed, still dragging.
    EXPECT_EQ(0, button.handleMouse(400, 90, Held, nullptr));
    EXPECT_EQ(ButtonPressed, button.state);
    // 400 - 4 is cut to the upper end 200, while the reported fraction is (150 - 100) / 100 = 0.5.
    // A caller that wants the new position has to ask again on the next step. A null output is
    // allowed.
    EXPECT_EQ(1, button.dragSlider(400, 90, &fx, nullptr));
    EXPECT_FLOAT_EQ(0.5f, fx) << "the fraction of the position before the move";
    EXPECT_FLOAT_EQ(200.0f, button.sprite.current.x);
    EXPECT_EQ(1, button.dragSlider(-400, 90, &fx, nullptr));
    EXPECT_FLOAT_EQ(1.0f, fx);
    EXPECT_FLOAT_EQ(100.0f, button.sprite.current.x);

    // Let go away from the knob: it is no longer pressed and no longer drags.
    EXPECT_EQ(0, button.handleMouse(400, 90, Up, nullptr));
    EXPECT_EQ(0, button.dragSlider(150, 50, &fx, nullptr));
}

TEST_F(ButtonTest, GrabOffsetIsTakenOnceUntilReleasedAgain)
{
    button.setup(0, 0, 0, 0, 100, 20, ButtonSliderLast, LayoutStackedDown, HitRect, 0, 0, 0, 0);
    button.setDragRange(0, 0, 300, 0, 0);
    EXPECT_EQ(ButtonSliderLast, button.type) << "type 0 keeps the type";
    button.handleMouse(30, 5, Up, nullptr);
    button.handleMouse(30, 5, Pressed, nullptr);
    // The hit offset moves on to 60 but the grab stays at 30, so the drag below puts the button at
    // 60 - 30 = 30. Taking the grab again would leave the button at 0.
    button.handleMouse(60, 5, Held, nullptr);  // a later hit while held keeps the grab
    EXPECT_EQ(30, button.grabX);
    EXPECT_EQ(60, button.hitX);
    button.dragSlider(60, 5, nullptr, nullptr);
    EXPECT_FLOAT_EQ(30.0f, button.sprite.current.x);
}

TEST_F(ButtonTest, SoundPresetsAndNames)
{
    button.setSoundPreset(3);
    EXPECT_STREQ("sse_031", button.hoverSound);
    EXPECT_STREQ("sse_032", button.clickSound);
    // Numbers without a preset, here 7 and -1, leave the current names as they are instead of
    // clearing them.
    button.setSoundPreset(7);
    button.setSoundPreset(-1);
    EXPECT_STREQ("sse_031", button.hoverSound);
    EXPECT_STREQ("sse_032", button.clickSound);

    const std::string longName(40, 'a');
    button.setSoundNames(longName.c_str(), "");
    // The field holds 31 characters and a terminator, so a longer name is cut. A null name further
    // down empties the field, the same as an empty string.
    EXPECT_EQ(std::string(31, 'a'), button.hoverSound);
    EXPECT_STREQ("", button.clickSound);
    button.setSoundNames(nullptr, "sse_900");
    EXPECT_STREQ("", button.hoverSound);
    EXPECT_STREQ("sse_900", button.clickSound);
}

TEST_F(ButtonTest, LabelIsCutToItsField)
{
    const std::string text(2000, 'x');
    button.setLabel("%s,%d", text.c_str(), 5);
    // The text is cut after formatting, so the long argument uses up the 1023 characters and ",5"
    // is lost. The short label after it shows that nothing of the long one remains.
    EXPECT_EQ(std::string(1023, 'x'), button.label);
    button.setLabel("%s,%d", "jump", 5);
    EXPECT_STREQ("jump,5", button.label);
}

TEST_F(ButtonTest, SetupKeepsSelectionSoundsLabelAndParentResetClearsThem)
{
    Sprite parent;
    const int32_t rect[4] = {1, 2, 3, 4};
    makePush(button);
    button.setParent(&parent);
    button.selected = 1;
    button.setSoundPreset(0);
    button.setLabel("a");
    button.setRect(1, rect);
    // A second setup with quite different values must not disturb what was set through the other
    // calls, so a button can be laid out again while in use.
    button.setup(0, 0, 0, 0, 5, 5, ButtonPush, 0, HitRect, 1, 2, 3, 4);
    EXPECT_EQ(1, button.selected);
    EXPECT_STREQ("sse_001", button.hoverSound);
    EXPECT_STREQ("a", button.label);
    EXPECT_EQ(&parent, button.parent);

    button.reset(1);
    EXPECT_EQ(0, button.selected);
    EXPECT_STREQ("", button.hoverSound);
    EXPECT_STREQ("", button.label);
    EXPECT_EQ(nullptr, button.parent);
    // The shown state is set to a value that matches none of the button states used here, so the
    // next refresh applies a look even for the normal state.
    EXPECT_EQ(0xFFFFFFFFu, button.shownState);
    EXPECT_EQ(0xFFFF, button.action);
    EXPECT_EQ(0, button.labelMode);
    EXPECT_EQ(3, button.labelRect[2]) << "the label rectangle survives a reset";

    button.setRect(1, nullptr);
    EXPECT_EQ(1, button.labelMode);
    EXPECT_EQ(4, button.labelRect[3]) << "no rectangle given: only the mode changes";
}

}  // namespace
