/*
 * Checks the game's button list: building entries, finding and switching them by id or radio
 * group, and drawing them. Builder calls write to the entry at buttonCount, and the count moves on
 * when the final argument is 1, so an entry stays open across several calls until one of them
 * advances. Lookups and drawing stop at buttonCount even when the array holds matching entries
 * beyond it, which several tests arrange by lowering the count by hand. Selecting changes a
 * button's state first; its picture follows at a refresh unless the call asks for it at once. The
 * first group of tests inspects fields of a game that was made but not started, while the drawing
 * group starts the game and reads pixels back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/support/game_fixture.h"

namespace {

constexpr uint32_t SoundGroupId = 0x700201;

class ButtonListTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        game = makeGame();
    }

    // A 20 x 10 button at (x, 0), states stacked downward.
    void add(uint16_t type, uint16_t value, uint32_t id, int32_t x = 0)
    {
        game->resetCurrentButton();
        // The closing 1 advances the list, so successive add calls fill indexes 0, 1, 2 and so on,
        // and the index comments in the tests rely on that order.
        game->setCurrentButton(x, 0, 0, 0, 20, 10, type, LayoutStackedDown, HitRect, 100, value, id, 9, nullptr, 1);
    }

    // Destroyed with the fixture object, so the game is still alive while the base TearDown runs.
    std::unique_ptr<GameSystem> game;
};

TEST_F(ButtonListTest, ConfigurationPastTheLastButtonIsRefused)
{
    // Each builder that can advance is called with its advance flag set, so a missing bounds check
    // would show in the count as well as in the return value.
    const std::function<int(GameSystem&)> calls[] = {
        [](GameSystem& g) { return g.resetCurrentButton(); },
        [](GameSystem& g) { return g.setCurrentButton(1, 2, 3, 4, 5, 6, ButtonPush, 1, 1, 7, 8, 9, 10, nullptr, 1); },
        [](GameSystem& g) { return g.setCurrentButtonDragRange(1, 2, 3, 4, ButtonSliderFirst, 1); },
        [](GameSystem& g) { return g.setCurrentButtonRect(1, 1, 2, 3, 4, 1); },
        [](GameSystem& g) { return g.setCurrentButtonLabel("label", 1); },
        [](GameSystem& g) { return g.setCurrentButtonSteps(1, 2, 1); },
        [](GameSystem& g) { return g.setCurrentButtonSounds(0, nullptr, nullptr, 1); },
    };
    // Index 199 is the last usable entry: this build succeeds and brings the count to 200, where
    // the builders must refuse.
    game->buttonCount = 199;
    EXPECT_EQ(1, game->setCurrentButton(0, 0, 0, 0, 1, 1, ButtonPush, 1, 1, 0, 0, 0x1234, 0, nullptr, 1));
    EXPECT_EQ(200u, game->buttonCount);
    for (size_t i = 0; i < sizeof calls / sizeof calls[0]; ++i) {
        // Set again on each pass because the previous pass left the count at 300.
        game->buttonCount = 200;
        EXPECT_EQ(0, calls[i](*game)) << "call " << i;
        EXPECT_EQ(200u, game->buttonCount) << "call " << i;
        game->buttonCount = 300;  // a count gone wrong is refused just the same
        EXPECT_EQ(0, calls[i](*game)) << "call " << i;
    }
    // The id written at index 199 survives, so the refused calls did not fall back to overwriting
    // the last entry.
    EXPECT_EQ(0x1234u, game->buttons[199].id);
}

TEST_F(ButtonListTest, OneButtonIsBuiltByItsCallsAndTheLastAdvances)
{
    Sprite& parent = game->layers[9].mainSprite;
    // Starting at 3 shows that the calls write to the entry at the count, here buttons[3], and not
    // to the first one.
    game->buttonCount = 3;
    EXPECT_EQ(1, game->resetCurrentButton());
    EXPECT_EQ(1, game->setCurrentButton(30, 40, 0, 60, 50, 20, ButtonSliderFirst, LayoutFreeStep, HitRect, 2138,
                                        0x401, 0x700502, 9, &parent, 0));
    // Preset 99 takes the two names as given; the empty click name is stored as an empty string.
    EXPECT_EQ(1, game->setCurrentButtonSounds(99, "sse_101", "", 0));
    EXPECT_EQ(1, game->setCurrentButtonDragRange(30, 40, 230, 40, 0, 0));
    EXPECT_EQ(1, game->setCurrentButtonRect(1, 0, 24, 300, 24, 0));
    EXPECT_EQ(1, game->setCurrentButtonLabel("voice_01", 0));
    EXPECT_EQ(3u, game->buttonCount);
    // The one call here with the flag set: the count stays at 3 up to this point and becomes 4
    // after it.
    EXPECT_EQ(1, game->setCurrentButtonSteps(0, 20, 1));
    EXPECT_EQ(4u, game->buttonCount);

    const Button& b = game->buttons[3];
    EXPECT_FLOAT_EQ(30.0f, b.sprite.current.x);
    EXPECT_EQ(&parent, b.parent);
    EXPECT_EQ(ButtonSliderFirst, b.type);
    EXPECT_EQ(0x401, b.value);
    EXPECT_EQ(9, b.action);
    EXPECT_STREQ("sse_101", b.hoverSound);
    EXPECT_STREQ("", b.clickSound);
    EXPECT_EQ(230, b.dragRange[2]);
    EXPECT_EQ(1, b.labelMode);
    EXPECT_EQ(24, b.labelRect[3]);
    EXPECT_STREQ("voice_01", b.label);
    EXPECT_EQ(20, b.stepY);

    // The count is now 4, so this goes to the next entry and leaves the finished button alone.
    game->setCurrentButtonSounds(4, "ignored", "ignored", 0);
    EXPECT_STREQ("sse_041", game->buttons[4].hoverSound) << "a preset other than 99 ignores the names";
}

TEST_F(ButtonListTest, RadioGroupsAreKeyedByIdAndValueInListOrder)
{
    add(ButtonPush, 20, SoundGroupId);        // 0: not a radio
    add(ButtonRadio, 20, 0x700301);           // 1: another id
    add(ButtonRadioOther, 20, SoundGroupId);  // 2: not SW_GROUP
    add(ButtonRadio, 21, SoundGroupId);       // 3: same id, other value
    add(ButtonRadio, 20, SoundGroupId);       // 4, 5, 6: the group
    add(ButtonRadio, 20, SoundGroupId);
    add(ButtonRadio, 20, SoundGroupId);
    add(ButtonRadio, 20, SoundGroupId);  // 7: past the count below
    // Eight buttons were added, so number 7 matches the group in type, value and id and is left
    // out by the count alone.
    game->buttonCount = 7;
    // Selected beforehand as markers: neither may be cleared when the group of 4, 5 and 6 changes.
    game->buttons[3].selected = 1;
    game->buttons[7].selected = 1;

    // Positions count from 0 among the matches. By id alone the matches are 3, 4, 5 and 6, so
    // button 4 is second there (1) but first in its group (0). An index that is not a match, such
    // as 0 or 7, gives the position of the last match: 2 in the group, 3 by id.
    struct Case {
        int index, inGroup, inId;
    } cases[] = {{4, 0, 1}, {5, 1, 2}, {6, 2, 3}, {3, 2, 0}, {0, 2, 3}, {7, 2, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.inGroup, game->radioIndexInGroup(ButtonRadio, 20, SoundGroupId, c.index)) << c.index;
        EXPECT_EQ(c.inId, game->radioIndexInId(ButtonRadio, SoundGroupId, c.index)) << c.index;
    }
    // Button 2 has exactly this type, value and id, yet the type is not accepted for grouping.
    EXPECT_EQ(-1, game->radioIndexInGroup(ButtonRadioOther, 20, SoundGroupId, 2));
    EXPECT_EQ(-1, game->radioIndexInGroup(ButtonRadio, 22, SoundGroupId, 4)) << "an empty group";

    // The fourth argument is a position within the group, so 1 means button 5, not list index 1.
    EXPECT_EQ(1, game->selectRadioButton(ButtonRadio, 20, SoundGroupId, 1, 0));
    EXPECT_EQ(0, game->buttons[4].selected);
    EXPECT_EQ(1, game->buttons[5].selected);
    EXPECT_EQ(0, game->buttons[6].selected);
    EXPECT_EQ(1, game->buttons[3].selected) << "other value, other group";
    EXPECT_EQ(1, game->buttons[7].selected) << "past the count";
    EXPECT_EQ(ButtonPressed, game->buttons[5].state);
    EXPECT_EQ(1, game->buttons[5].refreshState()) << "the pressed look follows at the next refresh";
    // States are stacked in rows 10 high, so a top edge of 20 is the third row, the pressed
    // picture.
    EXPECT_EQ(20, game->buttons[5].sprite.current.sourceRect[1]);

    EXPECT_EQ(1, game->selectRadioButton(ButtonRadio, 20, SoundGroupId, 2, 1));
    EXPECT_EQ(0, game->buttons[5].selected);
    EXPECT_EQ(ButtonPressed, game->buttons[6].shownState) << "with the flag the look is applied now";

    game->buttons[4].selected = game->buttons[5].selected = 1;
    // Unlike selectRadioButton, this takes a list index: 5 names the button to keep, and the other
    // members are cleared.
    EXPECT_EQ(1, game->clearRadioGroup(ButtonRadio, 20, SoundGroupId, 5));
    EXPECT_EQ(0, game->buttons[4].selected);
    EXPECT_EQ(1, game->buttons[5].selected);
    EXPECT_EQ(0, game->buttons[6].selected);
    EXPECT_EQ(1, game->buttons[3].selected);

    EXPECT_EQ(0, game->clearRadioGroup(ButtonToggle, 20, SoundGroupId, 5));
    EXPECT_EQ(0, game->selectRadioButton(ButtonToggle, 20, SoundGroupId, 0, 0));
    EXPECT_EQ(1, game->buttons[5].selected) << "a wrong type touches nothing";
    // With a count of 0 nothing is found, although the array still holds the old entries.
    game->buttonCount = 0;
    EXPECT_EQ(0, game->selectRadioButton(ButtonRadio, 20, SoundGroupId, 0, 0));
    EXPECT_EQ(-1, game->radioIndexInId(ButtonRadio, SoundGroupId, 4));
}

TEST_F(ButtonListTest, LookupsByIdSeeOnlyTheButtonsInUse)
{
    add(ButtonPush, 3, 0x200101);
    add(ButtonPush, 5, 0x200102);
    add(ButtonPush, 9, 0x200101);
    add(ButtonPush, 11, 0x200101);
    game->buttonCount = 3;

    // Values 3 and 9 share the id within the count, and the last match wins; the 11 at index 3 is
    // out of reach.
    EXPECT_EQ(9, game->getButtonValueById(0x200101)) << "the later of two";
    EXPECT_EQ(-1, game->getButtonValueById(0x200999));
    EXPECT_EQ(2, game->showButtonById(0x200101, 0));
    EXPECT_FLOAT_EQ(0.0f, game->buttons[0].sprite.current.alpha);
    EXPECT_FLOAT_EQ(0.0f, game->buttons[2].sprite.current.alpha);
    EXPECT_FLOAT_EQ(1.0f, game->buttons[3].sprite.current.alpha) << "past the count";
    EXPECT_EQ(-1, game->showButtonById(0x200999, 1));

    // Leaves an alpha animation mode set, so showing the button has to switch that mode off as
    // well as restore the alpha to 1.
    game->buttons[0].sprite.setAlphaWithMode(0.0f, AnimLinear);
    EXPECT_EQ(2, game->showButtonById(0x200101, 1));
    EXPECT_FLOAT_EQ(1.0f, game->buttons[0].sprite.current.alpha);
    EXPECT_EQ(AnimOff, game->buttons[0].sprite.current.alphaMode);
}

TEST_F(ButtonListTest, SwitchingByIdSetsSelectionAndTheLookFollows)
{
    add(ButtonToggle, 0, 0x200101);
    add(ButtonToggle, 0, 0x200102);
    add(ButtonToggle, 0, 0x200101);

    // Both buttons with the id are switched, not just the first or last match.
    EXPECT_EQ(1, game->setButtonStateById(0x200101, 1));
    for (int i : {0, 2}) {
        EXPECT_EQ(1, game->buttons[i].selected);
        EXPECT_EQ(1, game->buttons[i].refreshState());
        EXPECT_EQ(20, game->buttons[i].sprite.current.sourceRect[1]);
    }
    EXPECT_EQ(0, game->buttons[1].selected);

    EXPECT_EQ(1, game->setButtonStateById(0x200101, 0));
    EXPECT_EQ(0, game->buttons[0].selected);
    EXPECT_EQ(1, game->buttons[0].refreshState()) << "switching off is applied even from the normal state";
    EXPECT_EQ(0, game->buttons[0].sprite.current.sourceRect[1]);
    // Switched on, the button keeps its pressed look when the pointer is elsewhere.
    game->setButtonStateById(0x200101, 1);
    // The point (500, 500) lies far outside the 20 x 10 button at the origin.
    EXPECT_EQ(0, game->buttons[0].handleMouse(500, 500, 0, nullptr));
    EXPECT_EQ(ButtonPressed, game->buttons[0].state);
}

}  // namespace

#include "tests/game/system/scene_plane_fixture.h"

namespace {

class ButtonDrawTest : public ScenePlaneGameTest {
protected:
    void TearDown() override
    {
        ScenePlaneGameTest::TearDown();
        Button::setHitScreenSize(800, 600);  // module-wide, set by every start
    }

    // An opaque 8 x 8 picture in slot 100, a 40 x 8 one in slot 101.
    void makePictures()
    {
        // A failed ASSERT in this helper returns from the helper only; the calling test carries
        // on.
        ASSERT_EQ(1, game->renderer.createTexture(100, 8, 8, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
        ASSERT_EQ(1, game->renderer.textures[100].fill(255, 0, 0, 255));
        ASSERT_EQ(1, game->renderer.createTexture(101, 40, 8, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
        ASSERT_EQ(1, game->renderer.textures[101].fill(0, 0, 255, 255));
    }

    // Draws the half-open range from first up to but not including last. The expected result is 1
    // when something is drawn, however many buttons that is, and 0 for an empty range. Pixels are
    // read before the scene ends.
    std::vector<uint32_t> draw(uint32_t first, uint32_t last, int expected)
    {
        game->renderer.graphics.beginScene(1);
        EXPECT_EQ(expected, game->drawButtons(first, last));
        std::vector<uint32_t> pixels = d3dTestBackBufferPixels(game->renderer.graphics.device);
        game->renderer.graphics.endScene(0);
        return pixels;
    }
};

TEST_F(ButtonDrawTest, ButtonsDrawInRangeWithTheirParentsPositionAndAlpha)
{
    start();
    makePictures();
    Sprite& parent = game->layers[7].mainSprite;
    parent.setPosition(100, 50, 0);
    parent.setAlpha(0.5f);
    game->setCurrentButton(10, 10, 0, 0, 8, 8, ButtonPush, LayoutSlotPerState, HitRect, 100, 0, 1, 7, &parent, 1);
    game->setCurrentButton(200, 10, 0, 0, 8, 8, ButtonPush, LayoutSlotPerState, HitRect, 100, 0, 2, 7, nullptr, 1);
    game->setCurrentButton(300, 10, 0, 0, 8, 8, ButtonPush, LayoutSlotPerState, HitRect, 100, 0, 3, 7, nullptr, 1);
    game->buttons[1].setState(ButtonHover);  // layout 0: slot 101 now

    const std::vector<uint32_t> pixels = draw(0, 2, 1);
    // The button's (10, 10) is added to the parent's (100, 50), so its 8 x 8 picture starts at
    // (110, 60) and this point falls inside it. Red 255 at alpha 0.5 gives about 0x80, with 2
    // allowed for rounding.
    const uint32_t half = at(pixels, 112, 62);
    EXPECT_NEAR(0x80, (int)((half >> 16) & 0xFF), 2) << "half the parent's alpha over black";
    EXPECT_EQ(Black, at(pixels, 12, 12)) << "drawn at the parent's offset only";
    EXPECT_EQ(Blue, at(pixels, 204, 12)) << "the slot of the hover state";
    EXPECT_EQ(Black, at(pixels, 304, 12)) << "the last index is not drawn";

    const std::vector<uint32_t> none = draw(2, 2, 0);
    EXPECT_EQ(Black, at(none, 304, 12));
    // A range past the list is cut to it.
    EXPECT_EQ(Red, at(draw(2, 5000, 1), 304, 12));
}

TEST_F(ButtonDrawTest, LabelModeDrawsItsPartOfTheLabelSurfaceOverTheButton)
{
    start();
    makePictures();
    // The label surface: green, with a white 8 x 4 block at (16, 8).
    Renderer& renderer = game->renderer;
    ASSERT_EQ(1, renderer.createTextSurface(GameSystem::LabelTextSurface, 64, 32, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
    TextSurface& labels = renderer.textSurfaces[GameSystem::LabelTextSurface];
    // Green surroundings would show up in the result if the wrong part of the surface were copied.
    ASSERT_EQ(1, labels.fill(0, 255, 0, 255));
    const std::vector<uint32_t> block(8 * 4, White);
    // The final 32 is the length of a source row in bytes: 8 pixels of 4 bytes.
    ASSERT_EQ(1, labels.blit(16, 8, 8, 4, block.data(), 32));

    game->setCurrentButton(400, 100, 0, 0, 8, 8, ButtonChoice, LayoutSlotPerState, HitRect, 100, 0, 0x100100, 2,
                           nullptr, 0);
    // Mode 1 with the rectangle of the white block; this call also closes the entry left open
    // above.
    game->setCurrentButtonRect(1, 16, 8, 8, 4, 1);
    game->setCurrentButton(500, 100, 0, 0, 8, 8, ButtonChoice, LayoutSlotPerState, HitRect, 100, 0, 0x100100, 2,
                           nullptr, 0);
    game->setCurrentButtonRect(0, 16, 8, 8, 4, 1);

    const std::vector<uint32_t> pixels = draw(0, 2, 1);
    // The label covers rows 100 to 103 of a button spanning 100 to 107, so row 101 shows the label
    // and row 106 the button.
    EXPECT_EQ(White, at(pixels, 402, 101)) << "the label's part, over the button";
    EXPECT_EQ(Red, at(pixels, 402, 106)) << "the label is only as high as its rectangle";
    EXPECT_EQ(Red, at(pixels, 502, 101)) << "mode 0 draws no label";
}

TEST_F(ButtonDrawTest, StartUpGivesTheCentredShapeTheWindowSize)
{
    // Has to be written before start, which takes the window size from it.
    writeSystemConfig("DEF_WINDOW_WIDTH = 1024\r\nDEF_WINDOW_HEIGHT = 768\r\n");
    start();
    EXPECT_EQ(1024, Button::hitScreenWidth);
    EXPECT_EQ(768, Button::hitScreenHeight);
}

}  // namespace
