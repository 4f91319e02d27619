/*
 * Runs two-frame cel animations on sprites of several planes and groups and checks which picture
 * each one has loaded afterwards. Time is driven by hand: a test sets frameTime, calls the
 * animation step or the whole update, then reads the image slot's name and a texture pixel. The
 * two pictures differ in colour, so a pixel shows that the texture was replaced along with the
 * name.
 */
#include "tests/game/system/scene_plane_fixture.h"

namespace {

class ScenePlaneAnimationTest : public ScenePlaneGameTest {
protected:
    void SetUp() override
    {
        ScenePlaneGameTest::SetUp();
        // Kind 1 pictures are looked up in grp and kind 2 in chr; writing both names to both
        // folders lets walk() serve every group.
        for (const char* folderName : {"chr", "grp"}) {
            writePicture(std::string(folderName) + "/walk1.grp", 4, 4, Red);
            writePicture(std::string(folderName) + "/walk2.grp", 4, 4, Green);
        }
        start();
        game->frameTime = 1000;
    }

    // Loads walk1 and starts a two-frame cel animation of 100 ms a frame.
    void walk(int plane, int group, int sprite)
    {
        const uint32_t kind = group < 5 ? 1 : 2;
        ASSERT_EQ(1, game->loadSpriteImage("walk1", plane, group, sprite, kind, 0, 0, 1));
        game->setSpriteCelFrames(plane, group, sprite, "walk%d", 1, 2, 2, 1, 0, 100);
        game->startSpriteCelAnimation(plane, group, sprite);
    }

    // For example (3, 2, 0) is 1350 + 60 + 0 = 1410.
    int slot(int plane, int group, int sprite) { return plane * 450 + group * 30 + sprite; }
};

TEST_F(ScenePlaneAnimationTest, ACelStepLoadsTheNextPictureAndKeepsThePose)
{
    walk(0, 6, 1);
    walk(3, 2, 0);  // every plane animates; fixed groups take pictures of kind 1
    walk(0, 10, 0);  // ordered groups 10..14 stand still
    game->setSpritePosition(0, 6, 1, 30.0f, 40.0f, 0.0f);

    game->frameTime = 1050;
    game->animateScenePlanes(0);
    EXPECT_STREQ("walk1", game->planes[0].imageSlots[6][1].name);

    // 150 ms after the start one 100 ms frame has run out, so walk2 is due. At 1250 the second
    // frame has run out too and the animation wraps back to walk1.
    game->frameTime = 1150;
    game->update();  // the frame's update runs the animation
    struct Case {
        int plane, group, sprite;
        const char* name;
        uint32_t colour;
    };
    const Case cases[] = {{0, 6, 1, "walk2", Green}, {3, 2, 0, "walk2", Green}, {0, 10, 0, "walk1", Red}};
    for (const Case& c : cases) {
        EXPECT_STREQ(c.name, game->planes[c.plane].imageSlots[c.group][c.sprite].name) << c.group;
        EXPECT_EQ(c.colour, slotPixel(slot(c.plane, c.group, c.sprite), 1, 1)) << c.group;
    }
    EXPECT_EQ(30.0f, game->spriteAt(0, 6, 1, 0, 0)->current.x);
    EXPECT_EQ(1, game->spriteAt(0, 6, 1, 0, 0)->celLast != 0);  // the animation goes on

    game->frameTime = 1250;
    game->animateScenePlanes(0);
    EXPECT_STREQ("walk1", game->planes[0].imageSlots[6][1].name);
    EXPECT_EQ(Red, slotPixel(slot(0, 6, 1), 1, 1));
}

TEST_F(ScenePlaneAnimationTest, OnlyTheSpriteWhoseFrameMovedIsReloaded)
{
    walk(0, 5, 0);
    game->frameTime = 1150;
    game->animateScenePlanes(0);
    ASSERT_STREQ("walk2", game->planes[0].imageSlots[5][0].name);

    // Sprite 0 now shows a picture put in by hand, its cels held for long.
    ASSERT_EQ(1, game->loadSpriteImage("bu", 0, 5, 0, 2, 0, 1, 1));
    // A reload by this animation would replace "bu" with a walk picture. At 100000 ms a frame none
    // is due by 1260, so "bu" must stay.
    game->setSpriteCelFrames(0, 5, 0, "walk%d", 1, 2, 2, 1, 0, 100000);
    game->startSpriteCelAnimation(0, 5, 0);
    // This one starts at frameTime 1150, so 1260 is 110 ms later and its first step is due.
    walk(0, 5, 1);
    game->frameTime = 1260;
    game->animateScenePlanes(0);
    EXPECT_STREQ("walk2", game->planes[0].imageSlots[5][1].name);
    EXPECT_STREQ("bu", game->planes[0].imageSlots[5][0].name);
}

} // namespace
