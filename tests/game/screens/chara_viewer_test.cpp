// The character viewer: its lists from "_charaview", stepping, the composed
// picture name and its fallbacks, and the screen in layer 4 with its buttons,
// pan and zoom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/screens/chara_view_state.h"
#include "host/d3d9/d3d9_test_controls.h"
#include "tests/support/choice_fixture.h"

namespace {

// The test pictures share one colour and differ in size, so a test tells which one was loaded by
// the width of its texture.
constexpr uint32_t Grey = 0xFF808080;

// Plates: count, x, y, source x, y, width, height, label offset, arrow
// position and source, arrow size, second arrow's offsets.
const std::string ViewerConfig =
    "[CHARAVIEW]\n"
    "BGStat=3,100,20,0,0,200,40,0,0,-30,5,200,0,20,20,240,0,20,0\n"
    "CharaStat=2,100,80,0,40,200,40,0,0,-30,5,200,0,20,20,240,0,20,0\n"
    "CharaName=Alice,Bob\n"
    "FontSize=20\n"
    "B_Hide=700,10,0,100,40,20\n"
    "B_End=700,40,0,120,40,20\n"
    "B_MoveX=600,500,0,140,20,20,30,0,20,0\n"
    "B_Scale=600,540,0,160,20,20,30,0,20,0\n"
    "[BG]\n"
    "BG01=bg_a,Room\n"
    "BG03=bg_c,Park\n"
    "BG05=bg_e,Street\n"
    "[CHARA01]\n"
    "CharaName=ab\n"
    "CharaFileList=CharaName,CharaCostume,CharaExpression\n"
    "CharaCostume=2,100,140,0,80,200,40,0,0,-30,5,200,0,20,20,240,0,20,0\n"
    "CharaCostumeName=Uniform,Casual\n"
    "CharaCostumeList=01,02\n"
    "CharaPose=2\n"
    "CharaPoseName=Stand,Sit\n"
    "CharaPoseList=p1,p2\n"
    "CharaExpressionP01=2\n"
    "CharaExpressionNameP01=Smile,Angry\n"
    "CharaExpressionListP01=e3,e4\n"
    "CharaExpressionP02=1\n"
    "CharaExpressionNameP02=Calm\n"
    "CharaExpressionListP02=e9\n"
    "[CHARA02]\n"
    "CharaName=cd\n"
    "CharaFileList=CharaName,CharaPose,CharaExpression\n"
    "CharaCostume=1\n"
    "CharaCostumeName=Coat\n"
    "CharaCostumeList=c1\n"
    "CharaExpressionP01=1\n"
    "CharaExpressionNameP01=Neutral\n"
    "CharaExpressionListP01=n0\n";

// Gives a failed composition a text that no real name can equal, so that success and failure go
// through the same comparison.
std::string composed(const CharaViewState& view)
{
    char name[CharaViewState::NameSize];
    return view.composeFileName(name) ? std::string(name) : std::string("<none>");
}

// Tests the lists and indices alone, with no game started and no screen opened; the pictures and
// buttons come in the second fixture.
class CharaViewStateTest : public GameFixture {
protected:
    // Binds the state to a "_charaview" holding text and loads it as the viewer does.
    int load(const std::string& text)
    {
        folder.write("script/_charaview.txt", text);
        // One test may load several texts in turn, so the state is emptied each time. The result
        // is -1 if the file can't be opened, 0 if the lists are refused and 1 once the parts are
        // loaded too.
        view.reset();
        if (!view.config.open((folder.path() + "/script/_charaview.txt").c_str(), 0))
            return -1;
        if (!view.loadLists())
            return 0;
        // Comes after the lists, because the parts belong to the character that is chosen in them.
        view.loadCharacterParts();
        return 1;
    }

    CharaViewState view;
};

TEST_F(CharaViewStateTest, ReadsTheListsPassingOverMissingBackgroundKeys)
{
    ASSERT_EQ(load(ViewerConfig), 1);
    // The keys present are BG01, BG03 and BG05. Gaps are closed up, so entry 1 is BG03 and entry 2
    // is BG05.
    const CharaViewList& backgrounds = view.lists[CharaListBackground];
    ASSERT_EQ(backgrounds.count, 3);
    EXPECT_STREQ(backgrounds.entries[1].fragment, "bg_c");
    EXPECT_STREQ(backgrounds.entries[2].label, "Street");
    EXPECT_EQ(view.lists[CharaListCharacter].count, 2);
    // The labels come from CharaName in the main section, Alice and Bob, but the piece of the file
    // name comes from CharaName in the character's own section.
    EXPECT_STREQ(view.lists[CharaListCharacter].entries[1].fragment, "cd");
    EXPECT_EQ(view.fontSize, 20);
    EXPECT_EQ(view.partCount, 3);
    // Character, costume and expression in that order.
    EXPECT_EQ(composed(view), "ab01e3");
    char label[64];
    // The expressions offered depend on the pose: the first pose reads the keys ending in P01,
    // whose first name is Smile.
    ASSERT_TRUE(view.currentLabel(CharaListExpression, label, sizeof label));
    EXPECT_STREQ(label, "Smile");
}

TEST_F(CharaViewStateTest, SteppingWrapsBothWaysAndSkipsEmptyLists)
{
    ASSERT_EQ(load(ViewerConfig), 1);
    EXPECT_EQ(view.stepBackground(-1), 1);
    EXPECT_EQ(view.indices[CharaListBackground], 2);  // back from the first: the last
    EXPECT_EQ(view.stepBackground(1), 1);
    EXPECT_EQ(view.indices[CharaListBackground], 0);
    // A step of 0 changes nothing and reports 0, as does a step in an empty list. The caller can
    // use the result to tell whether there is anything new to show.
    EXPECT_EQ(view.stepBackground(0), 0);
    EXPECT_EQ(view.stepCloseUp(1), 0);  // CHARA01 has no close-ups
    EXPECT_EQ(view.indices[CharaListCloseUp], 0);
    EXPECT_EQ(view.stepExpression(1), 1);
    EXPECT_EQ(composed(view), "ab01e4");
}

TEST_F(CharaViewStateTest, ChangingTheCharacterResetsItsPartsAndRecentres)
{
    ASSERT_EQ(load(ViewerConfig), 1);
    // These three are set to values other than the expected ones, so that the checks below prove
    // that the change of character wrote them.
    view.recenter = 0;
    view.heldAction = CharaViewState::HeldZoomIn;
    view.interfaceHidden = 1;
    view.stepCostume(1);
    view.stepExpression(1);
    ASSERT_EQ(view.stepCharacter(1), 1);
    // Relies on the order of the list numbers: from the costume on they belong to the character,
    // while the background and the character itself come before.
    for (int list = CharaListCostume; list < CharaListCount; ++list)
        EXPECT_EQ(view.indices[list], 0) << list;
    EXPECT_EQ(view.recenter, 1u);
    EXPECT_EQ(view.heldAction, 0u);
    EXPECT_EQ(view.interfaceHidden, 0u);
    // Bob's costume list is his own, and his file name needs a pose he lacks.
    ASSERT_EQ(view.lists[CharaListCostume].count, 1);
    EXPECT_STREQ(view.lists[CharaListCostume].entries[0].fragment, "c1");
    EXPECT_EQ(view.lists[CharaListPose].count, 0);
    // Bob's file list asks for a pose, and he has none, so the whole name fails instead of being
    // put together without that piece.
    EXPECT_EQ(composed(view), "<none>");
    // With two characters a second step forward comes back to Alice. Her name is ab01e3 again and
    // not ab02e4, so the earlier costume and expression were forgotten.
    ASSERT_EQ(view.stepCharacter(1), 1);
    EXPECT_EQ(composed(view), "ab01e3");
}

TEST_F(CharaViewStateTest, ChangingThePoseLoadsItsExpressionsAndKeepsTheChoiceInRange)
{
    ASSERT_EQ(load(ViewerConfig), 1);
    view.stepExpression(1);  // the second of pose 1's two
    ASSERT_EQ(view.stepPose(1), 1);
    EXPECT_EQ(view.lists[CharaListExpression].count, 1);
    // Pose 2 has a single expression, so the old index 1 would point past the end of the new list
    // and has to fall back to 0.
    EXPECT_EQ(view.indices[CharaListExpression], 0);
    // The pose itself adds no piece to the name, as Alice's file list doesn't mention it; it shows
    // only through the expression, e9 in place of e3.
    EXPECT_EQ(composed(view), "ab01e9");
}

TEST_F(CharaViewStateTest, RefusesConfigurationsItCannotUse)
{
    // The piece ends by naming the main section again, so that keys appended after it land there
    // and not under the backgrounds.
    const std::string bg = "BGStat=1\n[BG]\nBG01=bg_a,Room\n[CHARAVIEW]\n";
    // Apart from absent keys, the counts tried are 0, -4 and 4000000000, the last of which doesn't
    // fit a signed 32-bit number.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"no BGStat", "[CHARAVIEW]\nCharaStat=1\nCharaName=A\n"},
        {"no CharaStat", "[CHARAVIEW]\n" + bg + "CharaName=A\n"},
        {"no characters", "[CHARAVIEW]\n" + bg + "CharaStat=0\nCharaName=A\n"},
        {"a negative count", "[CHARAVIEW]\n" + bg + "CharaStat=-4\nCharaName=A\n"},
        {"a huge count", "[CHARAVIEW]\n" + bg + "CharaStat=4000000000\nCharaName=A\n"},
        {"no CharaName", "[CHARAVIEW]\n" + bg + "CharaStat=1\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(c.text), 0) << c.what;
        // A refusal must leave both lists empty, even where the backgrounds given were in order,
        // so that nothing half loaded can be shown.
        EXPECT_EQ(view.lists[CharaListCharacter].count, 0) << c.what;
        EXPECT_EQ(view.lists[CharaListBackground].count, 0) << c.what;
    }
}

TEST_F(CharaViewStateTest, BoundsCountsAndFileListsFromTheFile)
{
    // More backgrounds promised than keys: the list holds those found.
    ASSERT_EQ(load("[CHARAVIEW]\nBGStat=90\nCharaStat=1\nCharaName=A\n[BG]\nBG02=x,X\nBG99=y,Y\n"
                   "[CHARA01]\nCharaName=a\nCharaFileList=CharaName,CharaName,CharaName,CharaName,CharaName,"
                   "CharaName,CharaName,CharaName,CharaName,CharaName,CharaName,CharaName\n"
                   "CharaCostume=1\nCharaCostumeName=C\nCharaCostumeList=c\n"
                   "CharaExpressionP01=1\nCharaExpressionNameP01=E\nCharaExpressionListP01=e\n"),
              1);
    // BG99 is found although just 90 backgrounds are promised: the count limits how many are
    // taken, not how high their numbers may go.
    EXPECT_EQ(view.lists[CharaListBackground].count, 2);
    // The file list names twelve parts but the state has places for ten. The rest are dropped,
    // which gives ten letters.
    EXPECT_EQ(view.partCount, CharaViewState::PlaceCount);
    EXPECT_EQ(composed(view), "aaaaaaaaaa");

    // A part name that names no part leaves a place without a list.
    ASSERT_EQ(load("[CHARAVIEW]\nBGStat=0\nCharaStat=1\nCharaName=A\n[CHARA01]\nCharaName=a\n"
                   "CharaFileList=CharaName,CharaCostume,CharaExpression,CharaHat\n"
                   "CharaCostume=1\nCharaCostumeName=C\nCharaCostumeList=c\n"
                   "CharaExpressionP01=1\nCharaExpressionNameP01=E\nCharaExpressionListP01=e\n"),
              1);
    // CharaHat keeps its place in the list but can supply no text, so composing fails and doesn't
    // quietly return a shorter name.
    EXPECT_EQ(composed(view), "<none>");
}

TEST(CharaViewList, CutsTextsWithoutSplittingCharacters)
{
    CharaViewList list;
    // Labels, pieces and a positive count are needed together. When the load is refused nothing is
    // allocated, and the entries stay null.
    EXPECT_EQ(list.load(2, "", "a,b"), 0);
    EXPECT_EQ(list.load(0, "A,B", "a,b"), 0);
    EXPECT_EQ(list.entries, nullptr);

    // 39 single bytes and a double-byte character: byte 40 would split it.
    const std::string longLabel = std::string(39, 'x') + "\x82\xa0";
    ASSERT_EQ(list.load(3, (std::string(50, 'L') + "," + longLabel + ",short").c_str(),
                        "abcdefghijklmnopqrst,x,y"),
              1);
    // Labels hold up to 40 bytes, so 50 letters are cut to 40. The second label has the first half
    // of a two-byte character as its 40th byte, so it ends at 39.
    EXPECT_EQ(std::strlen(list.entries[0].label), 40u);
    EXPECT_EQ(std::string(list.entries[1].label), std::string(39, 'x'));
    EXPECT_STREQ(list.entries[2].label, "short");
    // Pieces of a file name have a smaller limit: twenty letters are cut to fourteen.
    EXPECT_STREQ(list.entries[0].fragment, "abcdefghijklmn");
    // Fewer fields than entries leave the rest empty.
    EXPECT_STREQ(list.entries[2].fragment, "y");
}

// Runs the viewer inside a game, by clicks on the places given in ViewerConfig or by calling its
// actions directly. The tests reach its buttons by their distance from firstButton.
class CharaViewerGameTest : public ChoiceFixture {
protected:
    void SetUp() override
    {
        ChoiceFixture::SetUp();
        // What is left out matters as much as what is written: there is no picture for background
        // bg_e, for costume 02 or for expression e9, and the fallback tests need those gaps.
        folder.write("script/_charaview.txt", ViewerConfig);
        writePicture("grp/bg_a.grp", 16, 16, Grey);
        writePicture("grp/bg_c.grp", 24, 16, Grey);
        writePicture("chr/ab01e3.grp", 200, 300, Grey);
        writePicture("chr/ab01e4.grp", 100, 300, Grey);
        writePicture("system/sys_charaview_button.grp", 64, 64, Grey);
    }

    void open()
    {
        startGameWithChoices({stopRecord()});
        // Remembered before the viewer opens, because its buttons are added behind those the game
        // has already. The step afterwards lets the viewer run one frame before the test looks at
        // it.
        firstButton = game->buttonCount;
        ASSERT_EQ(game->openCharaViewer(), 1);
        step();
    }

    void clickAt(int x, int y)
    {
        // A frame runs after the press and another after the release, so the game sees both halves
        // of the click.
        pressAt(x, y);
        step();
        releaseAt(x, y);
        step();
    }

    ScreenLayer& layer() { return game->layers[4]; }
    Sprite& picture() { return layer().extraSprites[0]; }

    uint32_t firstButton = 0;
};

TEST_F(CharaViewerGameTest, OpensWithItsPicturesButtonsAndLabels)
{
    open();
    EXPECT_EQ(game->screenMode, ScreenExtra);
    EXPECT_EQ(game->activeLayer, 4);
    EXPECT_EQ(layer().state, CharaViewState::LayerState);
    EXPECT_STREQ(layer().pictureNames[0], "bg_a");
    EXPECT_STREQ(layer().pictureNames[1], "ab01e3");
    // The background is in slot 2188 and the character in 2189, and their widths of 16 and 200
    // show which files were loaded.
    EXPECT_EQ(game->renderer.textures[2188].width, 16u);
    EXPECT_EQ(game->renderer.textures[2189].width, 200u);
    // Centred across the window using the picture's own width, 200, but placed at a fixed -100
    // from the top. The request to recentre is cleared once this is done.
    EXPECT_EQ(picture().current.x, (float)((game->windowWidth - 200) / 2));
    EXPECT_EQ(picture().current.y, -100.0f);
    EXPECT_EQ(game->charaView.recenter, 0u);
    EXPECT_EQ(layer().textVisible[0], 1u);

    // Four plates of three (the pose plate without a layout of its own),
    // two single buttons and two pairs.
    ASSERT_EQ(game->buttonCount, firstButton + 18);
    EXPECT_EQ(layer().buttonFirst, firstButton);
    EXPECT_EQ(layer().buttonLast, game->buttonCount);
    // A plate's three buttons are the plate, its back arrow and its forward arrow. From BGStat the
    // forward arrow lies at x = 100 - 30 + 240 = 310 and y = 20 + 5 = 25.
    const Button& forward = game->buttons[firstButton + 2];
    EXPECT_EQ(forward.id, 0x910110u);
    EXPECT_EQ(forward.value, 1);
    EXPECT_EQ(forward.positionX(), 310.0f);
    EXPECT_EQ(forward.positionY(), 25.0f);
    EXPECT_EQ(game->buttons[firstButton].type, ButtonInertShown);
    EXPECT_EQ(game->buttons[firstButton + 12].id, 0x910190u);  // the costume plate after the buttons
    // The label's anchor is the middle of the plate: 100 + 200 / 2 = 200.
    EXPECT_EQ(game->charaView.lists[CharaListBackground].labelX, 200);
}

TEST_F(CharaViewerGameTest, StaysClosedWithoutItsConfiguration)
{
    // Replaces the good configuration before the game starts. Without BGStat the lists are
    // refused, and opening has to stop before it touches the screen mode or adds a button.
    folder.write("script/_charaview.txt", "[CHARAVIEW]\nCharaStat=1\nCharaName=A\n");
    startGameWithChoices({stopRecord()});
    const uint16_t mode = game->screenMode;
    const uint32_t buttons = game->buttonCount;
    EXPECT_EQ(game->openCharaViewer(), 0);
    EXPECT_EQ(game->screenMode, mode);
    EXPECT_EQ(game->buttonCount, buttons);
    EXPECT_FALSE(layer().isOpen());
}

TEST_F(CharaViewerGameTest, AMissingPictureGivesUpTheExpressionBeforeTheCostume)
{
    open();
    CharaViewState& view = game->charaView;
    view.stepCostume(1);
    view.stepExpression(1);  // ab02e4, then ab02e3, do not exist
    // The search for an existing picture happens in showCharaView and not in the steps: it returns
    // the expression to the first, then the costume, and writes the indices it settled on back
    // into the state.
    game->showCharaView();
    EXPECT_EQ(view.indices[CharaListCostume], 0);
    EXPECT_EQ(view.indices[CharaListExpression], 0);
    EXPECT_STREQ(layer().pictureNames[1], "ab01e3");

    // No fallback helps: the previous picture stays.
    view.stepCharacter(1);
    game->showCharaView();
    // Bob's name can't even be composed, because his pose is missing. Name and texture both stay
    // those of the picture shown before.
    EXPECT_STREQ(layer().pictureNames[1], "ab01e3");
    EXPECT_EQ(game->renderer.textures[2189].width, 200u);
}

TEST_F(CharaViewerGameTest, PanAndZoomStayWithinTheirBounds)
{
    open();
    const float width = game->windowWidth;
    // Adding 0.01 two hundred times would take the scale from 1 to 3; it must stop at 2.
    for (int i = 0; i < 200; ++i)
        game->panZoomCharaView(0.0f, 0.0f, 0.01f, 0);
    EXPECT_FLOAT_EQ(picture().current.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(picture().current.scaleY, 2.0f);
    game->panZoomCharaView(5000.0f, 0.0f, 0.0f, 0);
    // The right limit depends on the scale: the window's width plus two thirds of the scaled
    // picture, here 200 * 2 * 0.6666667, or about 267 beyond the edge.
    EXPECT_FLOAT_EQ(picture().current.x, width + 200.0f * 2.0f * 0.6666667f);
    // Three hundred steps down from 2 would end at -1, so this reaches the lower limit of 0.25.
    for (int i = 0; i < 300; ++i)
        game->panZoomCharaView(0.0f, 0.0f, -0.01f, 0);
    EXPECT_FLOAT_EQ(picture().current.scaleX, 0.25f);
    game->panZoomCharaView(0.0f, -5000.0f, 0.0f, 0);
    EXPECT_FLOAT_EQ(picture().current.y, -(float)game->windowHeight);
    // The last argument resets the pose to the origin at scale 1, which is not the centred place
    // that the picture has on opening.
    game->panZoomCharaView(0.0f, 0.0f, 0.0f, 1);
    EXPECT_FLOAT_EQ(picture().current.x, 0.0f);
    EXPECT_FLOAT_EQ(picture().current.y, 0.0f);
    EXPECT_FLOAT_EQ(picture().current.scaleX, 1.0f);
}

TEST_F(CharaViewerGameTest, ButtonsStepPanHideAndLeave)
{
    open();
    clickAt(315, 30);  // the background's forward arrow
    EXPECT_EQ(game->charaView.indices[CharaListBackground], 1);
    EXPECT_STREQ(layer().pictureNames[0], "bg_c");

    // The right-move button pans once per frame while held.
    const float x = picture().current.x;
    // The second button of the pair starts at 600 + 30 = 630, so (635, 505) is inside it.
    pressAt(635, 505);
    step();
    step();
    step();
    EXPECT_EQ(game->charaView.heldAction, CharaViewState::HeldRight);
    // A lower bound, as three frames were run but the press may take the first of them to
    // register; the exact speed is measured in a later test.
    EXPECT_GE(picture().current.x, x + 2.0f);
    releaseAt(635, 505);
    step();
    step();
    EXPECT_EQ(game->charaView.heldAction, 0u);
    // Sampled after the held action has ended; the frame that follows must not move the picture
    // any further.
    const float stopped = picture().current.x;
    step();
    EXPECT_EQ(picture().current.x, stopped);

    clickAt(710, 15);  // hide
    EXPECT_EQ(layer().drawButtons, 0u);
    EXPECT_EQ(layer().textVisible[0], 0u);
    clickAt(400, 400);  // any click brings it back
    EXPECT_EQ(layer().drawButtons, 1u);
    EXPECT_EQ(layer().textVisible[0], 1u);

    clickAt(710, 45);  // end
    // The click on the end button asks for the close, and this further frame lets the layer finish
    // it.
    step();
    EXPECT_FALSE(layer().isOpen());
    EXPECT_NE(game->screenMode, ScreenExtra);
    EXPECT_EQ(game->buttonCount, firstButton);
}

}  // namespace

namespace {

// The label stands centred on its plate: half a font size per byte to the
// left of the plate's centre (200, 40) and half a font size above it.
TEST_F(CharaViewerGameTest, EachLabelIsCentredOnItsPlate)
{
    struct Case {
        const char* label;
        int left;
    };
    // At font size 20 a byte is 10 wide, so Room takes 40 and begins at 200 - 20 = 180, while
    // Street takes 60 and begins at 170. Room comes again after the wider Street to show that the
    // old text was wiped: remains of it would start left of 180.
    const Case cases[] = {{"Room", 180}, {"Park", 180}, {"Street", 170}, {"Room", 180}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const TextSurface& surface = game->renderer.textSurfaces[35];
        const std::vector<uint32_t> pixels = d3dTestTexturePixels(surface.texture);
        // The limits start outside the area scanned, so a plate with no text at all fails the
        // checks and can't pass by accident.
        int left = 1000, right = -1, top = 1000;
        for (int y = 20; y < 60; ++y)
            for (int x = 100; x < 300; ++x)
                if ((pixels[(size_t)y * surface.textureWidth + x] >> 24) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                }
        EXPECT_GE(left, c.left);
        // A letter's ink may begin a little inside its cell, hence the margin of 4. On the right,
        // 400 - left mirrors the same edge about the centre at 200.
        EXPECT_LE(left, c.left + 4);
        EXPECT_LE(right, 400 - c.left);
        EXPECT_GE(top, 30);
        EXPECT_LE(top, 36);
        // Goes on to the next background for the next round. Street has no picture file, yet its
        // label must appear.
        game->charaViewAction(0x910110, 1);
    }
}

TEST_F(CharaViewerGameTest, ThePoseArrowGoesOnToAPoseWithAPicture)
{
    open();
    // Pose 2's only expression has no picture: the arrow comes round to pose 1.
    EXPECT_EQ(game->charaViewAction(0x9101A0, 1), 1);
    EXPECT_EQ(game->charaView.indices[CharaListPose], 0);
    EXPECT_STREQ(layer().pictureNames[1], "ab01e3");

    // Once the file is there the same arrow stops at pose 2, so the result depends on the files
    // present at the moment of the click.
    writePicture("chr/ab01e9.grp", 100, 300, Grey);
    EXPECT_EQ(game->charaViewAction(0x9101A0, 1), 1);
    EXPECT_EQ(game->charaView.indices[CharaListPose], 1);
    EXPECT_STREQ(layer().pictureNames[1], "ab01e9");
    EXPECT_EQ(game->charaViewAction(0x123456, 1), 0);  // not the viewer's
}

TEST_F(CharaViewerGameTest, TheScriptOpensTheViewer)
{
    // Opens the viewer by running a script record and not by a direct call, so the first pictures
    // must be in place after that run.
    startGameWithChoices({scriptRecord(0x40, 62), stopRecord()});
    run();
    EXPECT_TRUE(layer().isOpen());
    EXPECT_EQ(game->screenMode, ScreenExtra);
    EXPECT_STREQ(layer().pictureNames[1], "ab01e3");
}

}  // namespace

namespace {

TEST_F(CharaViewerGameTest, WhileHiddenItsButtonsTakeNoClickAndTheClickBringsThemBack)
{
    open();
    const int clicks[][2] = {{315, 30}, {710, 45}};  // the background's forward arrow, then end
    for (const auto& at : clicks) {
        SCOPED_TRACE(at[0]);
        clickAt(710, 15);  // hide
        ASSERT_EQ(game->charaView.interfaceHidden, 1u);
        clickAt(at[0], at[1]);
        // The click did no more than bring the interface back: the background didn't step, and for
        // the end button the layer is still in its normal state.
        EXPECT_EQ(game->charaView.indices[CharaListBackground], 0);
        EXPECT_STREQ(layer().pictureNames[0], "bg_a");
        EXPECT_EQ(layer().state, CharaViewState::LayerState);
        EXPECT_EQ(game->charaView.interfaceHidden, 0u);
        EXPECT_EQ(layer().drawButtons, 1u);
        EXPECT_EQ(layer().textVisible[0], 1u);
    }
}

// Held with the mouse polled every frame, as the frame step does.
TEST_F(CharaViewerGameTest, AHeldMoveOrZoomButtonActsInEveryFrame)
{
    open();
    const float x = picture().current.x;
    pressAt(635, 505);  // B_MoveX, forward
    // Polling the mouse between frames must not end the hold or turn it into a new press.
    for (int i = 0; i < 30; ++i) {
        step();
        mouseAt(635, 505);
    }
    // One unit per frame makes 30 after thirty frames. The margin of 1 allows for a single frame
    // more or less at the edges of the hold.
    EXPECT_NEAR(picture().current.x, x + 30.0f, 1.0f);
    releaseAt(635, 505);
    step();

    pressAt(635, 545);  // B_Scale, in
    for (int i = 0; i < 30; ++i) {
        step();
        mouseAt(635, 545);
    }
    // Zooming adds 0.01 per frame, so thirty frames give 1.3, again with a margin of about one
    // frame.
    EXPECT_NEAR(picture().current.scaleX, 1.3f, 0.011f);
    EXPECT_NEAR(picture().current.scaleY, 1.3f, 0.011f);
}

}  // namespace

namespace {

// Layout numbers at the ends of the 32-bit range add up without wrapping:
// the sums stop at the limits.
TEST_F(CharaViewerGameTest, LayoutSumsStopAtTheLimits)
{
    // A float can't hold 2147483647 and rounds it to 2147483648. The same rounding happens to the
    // button's numbers when they are converted, so the two still compare equal.
    constexpr float Max = 2147483647.0f, Min = -2147483648.0f;
    const struct {
        const char* key;
        const char* value;
        // Buttons 1 and 2 are the background's back and forward arrows. Button 9 is the second of
        // the move pair, after two plates of three, the two single buttons and the first of the
        // pair.
        uint32_t button;  // from the first of the viewer's
        float x, y, sourceX, sourceY;
    } cases[] = {
        {"BGStat", "3,2147483647,-2147483648,0,0,200,40,0,0,100,-100,2147483647,-2147483648,20,20,240,0,1,-1", 1,
         Max, Min, Max, Min},
        {"BGStat", "3,2147483647,-2147483648,0,0,200,40,0,0,100,-100,2147483647,-2147483648,20,20,240,0,1,-1", 2,
         Max, Min, Max, Min},
        {"BGStat", "3,-2147483648,2147483647,0,0,4000000000,4000000000,0,0,-1,1,0,0,20,20,-2147483648,2147483647,0,0",
         2, Min, Max, 0.0f, 0.0f},
        {"B_MoveX", "2147483647,-2147483648,2147483647,-2147483648,20,20,1000,-1000,1000,-1000", 9, Max, Min, Max,
         Min},
        {"B_MoveX", "-2147483648,2147483647,-2147483648,2147483647,20,20,-1,1,-1,1", 9, Min, Max, Min, Max},
    };
    startGameWithChoices({stopRecord()});
    firstButton = game->buttonCount;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        std::string text = ViewerConfig;
        const size_t at = text.find(std::string(c.key) + "=");
        ASSERT_NE(at, std::string::npos);
        // Replaces the one line, from its key up to the line break, and leaves the rest of the
        // configuration as it is.
        text.replace(at, text.find('\n', at) - at, std::string(c.key) + "=" + c.value);
        folder.write("script/_charaview.txt", text);
        // The viewer is still open from the case before, so the index below counts on a new
        // opening building its buttons from firstButton again and not adding them at the end.
        ASSERT_EQ(game->openCharaViewer(), 1);
        step();
        const Button& button = game->buttons[firstButton + c.button];
        EXPECT_FLOAT_EQ(button.positionX(), c.x);
        EXPECT_FLOAT_EQ(button.positionY(), c.y);
        EXPECT_FLOAT_EQ((float)button.stripRect[0], c.sourceX);
        EXPECT_FLOAT_EQ((float)button.stripRect[1], c.sourceY);
        // Nothing is compared after this; the frame just has to be drawn with coordinates and
        // source rectangles at the limits.
        game->paint();
    }
}

}  // namespace
