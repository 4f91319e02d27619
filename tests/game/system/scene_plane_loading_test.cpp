/*
 * Loads pictures into sprite places and checks the texture, the image slot record and the sprite's
 * pose that result. A name may be a built-in colour, a picture file, a dash for the recorded
 * picture, or a file macro that lays several pictures over one another. Files have to be written
 * before start(), since macros are read when the game is constructed. The failure tests load
 * something good first, then check that a refused load changed none of it.
 */
#include <cstring>
#include <string>

#include "tests/game/system/scene_plane_fixture.h"

namespace {

using ScenePlaneLoadingTest = ScenePlaneGameTest;

TEST_F(ScenePlaneLoadingTest, ColourNamesMakeWindowSizedPicturesAndCharactersStandHigher)
{
    start();
    ASSERT_EQ(1, game->loadSpriteImage("RD", 0, 2, 0, 1, 0, 0, 1));
    // Plane 0, group 2, sprite 0 is slot 60.
    const int background = 2 * 30;
    EXPECT_EQ(800u, game->renderer.textures[background].width);
    EXPECT_EQ(600u, game->renderer.textures[background].height);
    EXPECT_EQ(Red, slotPixel(background, 0, 0));
    EXPECT_EQ(Red, slotPixel(background, 799, 599));
    const ImageSlot& fixed = game->planes[0].imageSlots[2][0];
    EXPECT_STREQ("RD", fixed.name);
    EXPECT_EQ(0, int32_t{fixed.offsetX});
    EXPECT_EQ(0, int32_t{fixed.offsetY});
    const Sprite* sprite = game->spriteAt(0, 2, 0, 0, 0);
    ASSERT_NE(nullptr, sprite);
    const int32_t fullRect[] = {0, 0, 800, 600};
    // Compares all four edges at once; the rectangle must span the whole window.
    EXPECT_EQ(0, std::memcmp(fullRect, sprite->current.sourceRect, sizeof(fullRect)));

    ASSERT_EQ(1, game->loadSpriteImage("rd", 0, 5, 1, 2, 0, 0, 1));
    EXPECT_EQ(0, int32_t{game->planes[0].imageSlots[5][1].offsetX});  // (800 - 800) / 2
    EXPECT_EQ(-100, int32_t{game->planes[0].imageSlots[5][1].offsetY});

    // Each plane, group and sprite has its own texture slot: p * 450 + g * 30 + i.
    ASSERT_EQ(1, game->loadSpriteImage("bu", 2, 14, 9, 2, 0, 0, 1));
    EXPECT_EQ(Blue, slotPixel(2 * 450 + 14 * 30 + 9, 10, 10));
    // Slot 429 is the same group and sprite in plane 0. The load went to plane 2, slot 900 + 429 =
    // 1329, so this one must still be empty.
    EXPECT_EQ(nullptr, game->renderer.textures[14 * 30 + 9].texture);
}

TEST_F(ScenePlaneLoadingTest, PicturesComeFromTheFoldersOfTheirKind)
{
    writePicture("chr/ch_a.grp", 400, 8, Green);
    writePicture("grp/bg_a.grp", 16, 4, Blue);
    start();
    ASSERT_EQ(1, game->loadSpriteImage("ch_a", 0, 5, 0, 2, 0, 0, 1));
    // (800 - 400) / 2 = 200; the -100 upward is the same for a picture 8 pixels high as for a
    // window-sized one.
    EXPECT_EQ(200, int32_t{game->planes[0].imageSlots[5][0].offsetX});
    EXPECT_EQ(-100, int32_t{game->planes[0].imageSlots[5][0].offsetY});
    const int32_t rect[] = {0, 0, 400, 8};
    EXPECT_EQ(0, std::memcmp(rect, game->spriteAt(0, 5, 0, 0, 0)->current.sourceRect, sizeof(rect)));
    EXPECT_EQ(Green, slotPixel(150, 399, 7));

    // The file is bg_a.grp, so names are matched without regard to case.
    ASSERT_EQ(1, game->loadSpriteImage("BG_A", 0, 0, 3, 1, 0, 0, 1));
    EXPECT_EQ(Blue, slotPixel(3, 15, 3));
    EXPECT_EQ(0, game->loadSpriteImage("bg_a", 0, 5, 2, 2, 0, 0, 1));  // not a character picture
}

TEST_F(ScenePlaneLoadingTest, AFailedLoadLeavesTheRecordAndTheSprite)
{
    start();
    ASSERT_EQ(1, game->loadSpriteImage("wh", 0, 1, 0, 1, 3, 0, 1));
    // A pose unlike the default, so that a reset by one of the failing loads would show.
    game->setSpritePosition(0, 1, 0, 12.0f, 34.0f, 0.0f);
    const char* const failing[] = {"", "missing", "..", "a_name_of_thirty_two_characters_", "x/y"};
    // These calls pass filter 0, while the record holds 3 from the good load; if a failing call
    // wrote the record, the filter check below would catch it.
    for (const char* name : failing)
        EXPECT_EQ(0, game->loadSpriteImage(name, 0, 1, 0, 1, 0, 0, 1)) << name;
    EXPECT_EQ(0, game->loadSpriteImage(nullptr, 0, 1, 0, 1, 0, 0, 1));
    const ImageSlot& record = game->planes[0].imageSlots[1][0];
    EXPECT_STREQ("wh", record.name);
    EXPECT_EQ(3, record.filter);
    EXPECT_EQ(12.0f, game->spriteAt(0, 1, 0, 0, 0)->current.x);

    // Places outside the planes are refused, not written.
    const int places[][3] = {{-1, 0, 0}, {4, 0, 0}, {0, -1, 0}, {0, 15, 0}, {0, 0, -1}, {0, 0, 10}};
    for (const auto& p : places)
        EXPECT_EQ(0, game->loadSpriteImage("wh", p[0], p[1], p[2], 1, 0, 0, 1)) << p[0] << p[1] << p[2];
    EXPECT_EQ(nullptr, game->spriteAt(4, 0, 0, 1, 1));
    EXPECT_EQ(nullptr, game->spriteAt(0, 15, 0, 1, 1));
}

TEST_F(ScenePlaneLoadingTest, DashLoadsTheRecordedPictureAgainWithTheFilterGivenNow)
{
    writePicture("chr/ch_b.grp", 4, 4, 0xFF204060);
    start();
    EXPECT_EQ(0, game->loadSpriteImage("-", 0, 6, 0, 2, 0, 0, 1));  // nothing recorded yet
    ASSERT_EQ(1, game->loadSpriteImage("ch_b", 0, 6, 0, 2, 0, 0, 1));
    game->setSpritePosition(0, 6, 0, 50.0f, 60.0f, 0.0f);
    // The seventh argument is 1 here, which keeps the sprite's pose; the load further down passes
    // 0 and the pose goes back to its start.
    ASSERT_EQ(1, game->loadSpriteImage("-", 0, 6, 0, 2, 3, 1, 1));
    EXPECT_STREQ("ch_b", game->planes[0].imageSlots[6][0].name);
    EXPECT_EQ(3, game->planes[0].imageSlots[6][0].filter);
    // Each colour channel is subtracted from 0xFF: 20 becomes DF, 40 becomes BF and 60 becomes 9F.
    // Alpha stays FF.
    EXPECT_EQ(0xFFDFBF9Fu, slotPixel(6 * 30, 1, 1));  // negative
    EXPECT_EQ(50.0f, game->spriteAt(0, 6, 0, 0, 0)->current.x);  // pose kept

    ASSERT_EQ(1, game->loadSpriteImage("-", 0, 6, 0, 2, 0, 0, 1));
    // The original colour is back although the texture held the negative, so the dash reads the
    // picture anew rather than filtering what is in the slot.
    EXPECT_EQ(0xFF204060u, slotPixel(6 * 30, 1, 1));
    EXPECT_EQ(0.0f, game->spriteAt(0, 6, 0, 0, 0)->current.x);  // pose reset
}

TEST_F(ScenePlaneLoadingTest, OnlySpritesZeroToFourAreReachedByPlace)
{
    start();
    ASSERT_EQ(1, game->loadSpriteImage("gr", 0, 7, 7, 2, 0, 0, 1));
    // Ordered groups are counted from group 5, so group 7 is orderedGroups[2].
    EXPECT_EQ(1u, game->planes[0].orderedGroups[2].enabled[7]);
    // The sprite is enabled, yet spriteAt() gives null for sprites 5 to 9; they are reached
    // through the group's own sprite() instead.
    EXPECT_EQ(nullptr, game->spriteAt(0, 7, 7, 0, 0));
    EXPECT_NE(nullptr, game->planes[0].orderedGroups[2].sprite(7));

    ASSERT_EQ(1, game->loadSpriteImage("gr", 0, 7, 2, 2, 0, 0, 0));  // loaded hidden
    // With both flags 0 a hidden sprite is not returned; with both set it is.
    EXPECT_EQ(nullptr, game->spriteAt(0, 7, 2, 0, 0));
    EXPECT_NE(nullptr, game->spriteAt(0, 7, 2, 1, 1));

    // Takes the ordered index, not the group number: 2 means group 7, and 10 is past the last one.
    game->showOrderedGroup(2, 0);
    EXPECT_EQ(nullptr, game->spriteAt(0, 7, 2, 0, 0));
    EXPECT_STREQ("gr", game->planes[0].imageSlots[7][2].name);  // the record stays
    EXPECT_EQ(0, game->showOrderedGroup(10, 0));
}

// Pictures laid over one another: "base" opaque blue; "eyes" green in column 0;
// "mouth" red in row 3; the rest of both transparent.
class FileMacroImageTest : public ScenePlaneGameTest {
protected:
    void SetUp() override
    {
        ScenePlaneGameTest::SetUp();
        writePicture("chr/base.grp", 4, 4, Blue);
        std::vector<uint32_t> eyes(16, 0), mouth(16, 0);
        // In a 4 x 4 picture the indices 0, 4, 8 and 12 are column 0, and 12 to 15 are row 3. The
        // two pictures meet at (0, 3).
        for (int i = 0; i < 4; ++i) {
            eyes[(size_t)i * 4] = Green;
            mouth[12 + (size_t)i] = Red;
        }
        writePicture("chr/eyes.grp", 4, 4, eyes);
        writePicture("chr/mouth.grp", 4, 4, mouth);
        // Each line gives a name and its parts separated by slashes, the first part being the
        // base. Two macros name themselves, one as its base and one as a later part, and two refer
        // to a picture that does not exist.
        folder.write("script/_filemacro.txt", "[FILEMACRO]\r\n"
                                              "fm_face = base / missing / eyes\r\n"
                                              "fm_nested = base / fm_inner\r\n"
                                              "fm_inner = eyes / mouth\r\n"
                                              "fm_loop = fm_loop / eyes\r\n"
                                              "fm_tail = base / fm_tail\r\n"
                                              "fm_nobase = missing / eyes\r\n"
                                              "fm_colour = rd / mouth\r\n"
                                              "[END]\r\n");
        start();
    }
};

TEST_F(FileMacroImageTest, PartsAreLaidOverTheBaseAndMissingPartsLeftOut)
{
    ASSERT_EQ(7u, game->fileMacros.count);
    // The macro is found in spite of the capitals, and the record keeps the name as it was asked
    // for, not the names of the parts.
    ASSERT_EQ(1, game->loadSpriteImage("FM_FACE", 0, 5, 0, 2, 0, 0, 1));
    EXPECT_STREQ("FM_FACE", game->planes[0].imageSlots[5][0].name);
    // Group 5, sprite 0 of plane 0: 5 * 30.
    const int slot = 150;
    // Green in column 0 shows that "eyes" was still laid although the part before it is missing.
    EXPECT_EQ(Green, slotPixel(slot, 0, 1));
    EXPECT_EQ(Blue, slotPixel(slot, 2, 1));

    // A colour name as the base gives a window-sized picture.
    ASSERT_EQ(1, game->loadImageSlot("fm_colour", 100, 1));
    EXPECT_EQ(800u, game->renderer.textures[100].width);
    EXPECT_EQ(Red, slotPixel(100, 2, 3));
    EXPECT_EQ(Red, slotPixel(100, 2, 2));
}

TEST_F(FileMacroImageTest, ANestedMacroKeepsItsOwnBase)
{
    ASSERT_EQ(1, game->loadImageSlot("fm_nested", 40, 2));
    struct Case {
        uint32_t x, y, colour;
    };
    // At (2, 1) both inner pictures are transparent and the outer base shows through. At (0, 3)
    // they overlap, and red wins because the mouth is laid after the eyes.
    const Case cases[] = {{0, 1, Green}, {2, 1, Blue}, {2, 3, Red}, {0, 3, Red}};
    for (const Case& c : cases)
        EXPECT_EQ(c.colour, slotPixel(40, c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(FileMacroImageTest, AMissingBaseOrACycleFailsWithoutHarm)
{
    ASSERT_EQ(1, game->loadSpriteImage("base", 0, 5, 0, 2, 0, 0, 1));
    // Only further parts may be missing. Here the base itself cannot be had, once because there is
    // no such picture and once because it is the macro being built, so the load is refused and the
    // earlier picture's record stays.
    EXPECT_EQ(0, game->loadSpriteImage("fm_nobase", 0, 5, 0, 2, 0, 0, 1));
    EXPECT_EQ(0, game->loadSpriteImage("fm_loop", 0, 5, 0, 2, 0, 0, 1));
    EXPECT_STREQ("base", game->planes[0].imageSlots[5][0].name);
    // A macro that names itself as a further part ends with the parts it could lay.
    ASSERT_EQ(1, game->loadImageSlot("fm_tail", 41, 2));
    EXPECT_EQ(Blue, slotPixel(41, 1, 1));
    EXPECT_EQ(0, game->loadFileMacroImage(42, nullptr));
    // This call takes the list of parts itself instead of a macro name, and the slash needs no
    // spaces around it.
    EXPECT_EQ(1, game->loadFileMacroImage(42, "base/eyes"));
    EXPECT_EQ(Green, slotPixel(42, 0, 0));
}

TEST_F(ScenePlaneLoadingTest, MacrosAreReadAtConstructionAndClearedAtShutDown)
{
    // Plain line feeds, no spaces around the equals sign and no closing [END] are accepted as
    // well.
    folder.write("script/_filemacro.txt", "[FILEMACRO]\nfm_a=bl\nfm_b=wh\n");
    start();
    EXPECT_EQ(2u, game->fileMacros.count);
    game->shutdown();
    EXPECT_EQ(0u, game->fileMacros.count);
    // Leaves the pointer null, so TearDown() does not shut the game down a second time.
    game.reset();
}

} // namespace
