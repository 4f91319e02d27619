/*
 * Tests the gallery on layer 4, where players look at pictures, replay scenes and pick music they
 * have unlocked. The script folder lists the pictures and scenes and is written before the game
 * starts; seen flags are set before entries are added, because an entry chooses its button and
 * overlay at that moment. Opening announces a number of entries, each entry added counts it down,
 * and the last one draws the completion percentage and frees the overlays. After that a click on a
 * picture set starts a viewer which updateLayer moves forward through viewerStep. The results are
 * read from texture pixels, the shared button list and the gallery's own state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/backend/headless.h"
#include "tests/game/system/scene_plane_fixture.h"

namespace {

// Tests use it as the frame time and pass later moments as offsets from it, such as Now + 400 for
// the end of a fade.
constexpr uint32_t Now = 50000;
constexpr uint32_t Grey = 0xFF808080;
constexpr int GalleryLayer = 4;
constexpr int ButtonSlot = 2198;

uint32_t corners(int x, int y)
{
    // Packs x into the low half and y into the high half, so (8, 4) becomes 0x00040008. The 16-bit
    // casts keep the sign bits of a negative x out of y.
    return (uint32_t)(uint16_t)x | (uint32_t)(uint16_t)y << 16;
}

// Digit d of "sys_number" is a 4 x 2 cell in a colour of its own.
uint32_t digitColour(int d)
{
    // Digit 7 gives 8 * 0x10 = 0x80, so its cell is 0xFF000080. Adding one first keeps digit 0
    // from being plain black.
    return 0xFF000000u | (uint32_t)(d + 1) * 0x10u;
}

// A system command (group 0x40) with its payload bytes.
ScriptRecord systemRecord(uint16_t code, const std::vector<uint8_t>& payload)
{
    // Zeroed first, so text at the end of the payload is followed by a zero byte even though
    // putText adds none.
    ScriptRecord record{};
    record.group = 0x40;
    record.code = code;
    // Four bytes more than the payload: an entry of 2 + 4 + 4 bytes and "*jump" has a payload of
    // 15 and a length of 19.
    record.length = (uint32_t)(4 + payload.size());
    std::memcpy(record.payload, payload.data(), payload.size());
    return record;
}

void putU16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back((uint8_t)value);
    out.push_back((uint8_t)(value >> 8));
}

// The low half goes out first, so packed corners appear in the payload as x, then y, each with its
// low byte in front.
void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

void putText(std::vector<uint8_t>& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text));
}

class GalleryTest : public ScenePlaneGameTest {
protected:
    // The base set-up comes first, then the files are added. Tests that need other lists write
    // _var.txt again before they start the game.
    void SetUp() override
    {
        ScenePlaneGameTest::SetUp();
        std::string cgs = "[HCG]\r\n";
        // Fourteen pictures are listed, but only cg1 and cg3 get a file. The others can still be
        // marked as seen and counted, but they cannot be shown.
        for (int i = 1; i <= 14; ++i)
            cgs += "cg" + std::to_string(i) + "\r\n";
        folder.write("script/_var.txt", cgs + "[HSC]\r\nsc1\r\nsc2\r\n[END]\r\n");
        writePicture("grp/bg.grp", 64, 48, Red);
        writePicture("grp/btn.grp", 64, 48, Grey);
        writePicture("chr/lock.grp", 4, 4, Green);
        writePicture("chr/part.grp", 4, 4, Blue);
        writePicture("grp/cg1.grp", 100, 80, White);
        // Larger than an 800 by 600 window by 100 both ways, so the viewer has something to
        // scroll; cg1 fits inside it.
        writePicture("grp/cg3.grp", 900, 700, Blue);
        // Ten cells of 4 pixels side by side. Column x belongs to digit x / 4, so columns 28 to 31
        // hold the 7.
        std::vector<uint32_t> digits(40 * 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 40; ++x)
                digits[(size_t)y * 40 + x] = digitColour(x / 4);
        writePicture("system/sys_number.grp", 40, 2, digits);
    }

    // The config has to be written before the start that reads it, and the frame time is set
    // afterwards so that later offsets count from a known moment. An empty view leaves the layout
    // at its defaults.
    void startWithView(const std::string& view)
    {
        folder.write("script/_system.txt", "[GAMESYSTEM]\r\n[VIEW]\r\n" + view);
        start();
        game->frameTime = Now;
    }

    // Takes the background, the three looks of the entries, then the locked and partial overlays.
    // A failed assertion here returns from this helper only; the calling test goes on.
    void openGallery(uint32_t entries)
    {
        ASSERT_EQ(1, game->openGallery(entries, "bg", "btn", "btn", "btn", "lock", "part"));
    }

    // The button added by the last entry, or null when it added none.
    const Button* lastButton(uint32_t countBefore) const
    {
        return game->buttonCount > countBefore ? &game->buttons[game->buttonCount - 1] : nullptr;
    }

    // Delivers the simulated input: messages are dispatched until the queue is empty, then the
    // input is polled once. Without it, a pointer move or button press would not reach the
    // gallery.
    void pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        game->input.poll(1);
    }

    // Sends a press without a release, which is enough for the gallery to take it as leaving.
    void rightClick()
    {
        hostHeadlessMouseButton(game->window.window, VK_RBUTTON, 1, 10, 10);
        pump();
    }

    GalleryState& gallery() { return game->gallery; }
    ScreenLayer& layer() { return game->layers[GalleryLayer]; }
};

TEST_F(GalleryTest, ViewSectionSetsTheLayoutAndMissingKeysKeepTheDefaults)
{
    // The last value is a colour in one number: 16711935 is 0xFF00FF, so the parts are 255, 0 and
    // 255. The first percentage value is 0, yet the position after it is still read, and the
    // count's y may be negative.
    startWithView("VIEW_NUMBER_SIZE=4,2\r\nVIEW_CG_PERCENT=0,10,20\r\n"
                  "VIEW_GRAPHIC_COUNT=1,5,-6,16,16711935\r\n");
    const GalleryState& g = gallery();
    EXPECT_EQ(4, g.digitWidth);
    EXPECT_EQ(2, g.digitHeight);
    EXPECT_EQ(10, g.percentX);
    EXPECT_EQ(20, g.percentY);
    EXPECT_EQ(1u, g.countOn);
    EXPECT_EQ(5, g.countX);
    EXPECT_EQ(-6, g.countY);
    EXPECT_EQ(16, g.countFontSize);
    EXPECT_EQ(0xFF, g.countColor[0]);
    EXPECT_EQ(0x00, g.countColor[1]);
    EXPECT_EQ(0xFF, g.countColor[2]);
    // No VIEW_SCENE_TEXT: construction values.
    EXPECT_EQ(0, g.captionX);
    EXPECT_EQ(0, g.captionFontSize);
    EXPECT_EQ(0, g.captionColor[0]);
    EXPECT_EQ(-1, g.captionButton);
}

TEST_F(GalleryTest, OpeningTakesLayerFourAndHidesTheMessageWindow)
{
    startWithView("");
    const uint32_t before = game->buttonCount;
    openGallery(2);
    EXPECT_EQ(ScreenExtra, game->screenMode);
    EXPECT_EQ(GalleryLayer, game->activeLayer);
    EXPECT_EQ(304, layer().state);
    EXPECT_EQ(0xF000, layer().cancelState);
    EXPECT_EQ(2u, layer().itemCount);
    // No bar is configured here, so the gallery's buttons start right where the list ended.
    EXPECT_EQ(before, layer().buttonFirst);
    EXPECT_EQ((uint32_t)ButtonSlot, layer().textureBase);
    EXPECT_EQ(35u, layer().textBase);
    EXPECT_EQ(0u, game->messageWindow.windowVisible);
    // The background replaces the scene's; the overlays are kept as copies.
    EXPECT_EQ(Red, slotPixel(0, 0, 0));
    EXPECT_EQ(4u, gallery().lockedOverlay.width);
    EXPECT_EQ(4u, gallery().partialOverlay.width);

    // Opened again over itself: the first gallery's buttons and screen mode are not kept.
    game->addGalleryEntry(1, corners(0, 0), corners(4, 4), "*a");
    // The entry added above must vanish along with the first gallery, which brings the button
    // count back to where it was before either was opened.
    openGallery(1);
    EXPECT_EQ(before, game->buttonCount);
    game->closeLayer(GalleryLayer);
    // If the second opening had kept the first gallery's mode as the one to return to, closing
    // would bring ScreenExtra back.
    EXPECT_NE(ScreenExtra, game->screenMode);
}

struct EntryCase {
    const char* name;
    uint16_t kind;
    const char* text;
    uint32_t id;        // 0: no button
    uint16_t value;
    const char* label;
    uint32_t cornerPixel;  // the background at the entry's corner afterwards
    uint32_t buttonPixel;  // the normal look at the corner afterwards
};

// A set with no picture seen is locked: green overlay and no button. One seen only in part gets
// the blue overlay and a button, and a full one gets just the button. Scenes are either open or
// locked, and kind 21 leaves out the overlay. Kind 22 keeps the text after the comma as label,
// while 23 keeps all of it. An unknown kind still counts as an entry.
TEST_F(GalleryTest, EachEntryKindAddsItsButtonAndOverlay)
{
    // cg2 and sc1 are seen.
    const EntryCase cases[] = {
        {"cg set partly seen", 10, "cg1,cg2,cg3", 0x900010, 512, "cg1,cg2,cg3", Blue, Blue},
        {"cg set none seen", 10, "cg1,cg3", 0, 0, "", Green, Green},
        {"cg set all seen", 10, "cg2", 0x900010, 512, "cg2", Red, Grey},
        {"scene seen", 20, "sc1", 0x900110, 768, "sc1", Red, Grey},
        {"scene locked", 20, "sc2", 0, 0, "", Green, Green},
        {"scene locked, no overlay", 21, "sc2", 0, 0, "", Red, Grey},
        {"scene with label", 22, "sc1,replay", 0x900110, 768, "replay", Red, Grey},
        {"scene with label locked", 22, "sc2,replay", 0, 0, "", Green, Green},
        {"captioned scene", 23, "sc1,caption", 0x900110, 784, "sc1,caption", Red, Grey},
        {"plain", 1, "*jump", 0x100100, 256, "*jump", Red, Grey},
        {"music stop", 31, "", 0x900215, 1040, "", Red, Grey},
        {"unknown kind", 99, "x", 0, 0, "", Red, Grey},
    };
    startWithView("");
    game->vars.setCgSeen("cg2");
    game->vars.setSceneSeen("sc1");
    // Each case at a corner of its own, in case a picture kept from the case before.
    int x = 0;
    // Two entries are announced and one is added, so the gallery is not finished and the call
    // returns 1 in all cases. With a step of 5, the twelfth case starts at x = 55 and still fits
    // the 64 pixel wide pictures.
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        openGallery(2);
        const uint32_t before = game->buttonCount;
        EXPECT_EQ(1, game->addGalleryEntry(c.kind, corners(x, 4), corners(x + 4, 8), c.text));
        const Button* button = lastButton(before);
        if (c.id == 0) {
            EXPECT_EQ(nullptr, button);
        } else {
            ASSERT_NE(nullptr, button);
            EXPECT_EQ(c.id, button->id);
            EXPECT_EQ(c.value, button->value);
            EXPECT_STREQ(c.label, button->label);
            // The action field carries the number of the layer, which links the button to the
            // gallery.
            EXPECT_EQ((uint16_t)GalleryLayer, button->action);
            EXPECT_EQ(game->buttonCount, layer().buttonLast);
        }
        EXPECT_EQ(c.cornerPixel, slotPixel(0, (uint32_t)x, 4));
        // The overlay goes onto the entries' normal look as well as the background. This reads its
        // last pixel, at +3 in both directions, so a copy that is cut short would show.
        EXPECT_EQ(c.buttonPixel, slotPixel(ButtonSlot, (uint32_t)x + 3, 7));
        // Only the overlay's 4 x 4 pixels change.
        EXPECT_EQ(Red, slotPixel(0, (uint32_t)x, 8));
        game->closeLayer(GalleryLayer);
        x += 5;
    }
}

TEST_F(GalleryTest, CornersTheWrongWayRoundCountTheEntryAndAddNothing)
{
    startWithView("");
    openGallery(2);
    const uint32_t before = game->buttonCount;
    // The second corner lies left of and above the first. The entry still uses up one of the two
    // announced, so itemCount drops to 1.
    EXPECT_EQ(1, game->addGalleryEntry(1, corners(20, 12), corners(8, 4), "*jump"));
    EXPECT_EQ(before, game->buttonCount);
    EXPECT_EQ(1u, layer().itemCount);
}

TEST_F(GalleryTest, TooLongExitLabelIsRefused)
{
    startWithView("");
    openGallery(3);
    // A label of 64 characters is not stored. The refusal does not block a later exit label, which
    // is accepted below.
    game->addGalleryEntry(2, corners(0, 0), corners(1, 1), std::string(64, 'a').c_str());
    EXPECT_EQ(0u, gallery().hasExitLabel);
    // The exit label needs no rectangle.
    game->addGalleryEntry(2, 0, 0, "*out");
    EXPECT_EQ(1u, gallery().hasExitLabel);
    EXPECT_STREQ("*out", gallery().exitLabel);
}

TEST_F(GalleryTest, TheLastEntryEndsTheGalleryAndDrawsTheCompletion)
{
    // 1 of 14 pictures seen: 7 percent, two blanks and a 7 in the third place.
    startWithView("VIEW_NUMBER_SIZE=4,2\r\nVIEW_CG_PERCENT=1,30,40\r\n");
    game->vars.setCgSeen("cg5");
    // Three entries are announced. The place for the digits is still red after two of them, which
    // shows that the percentage waits for the last one.
    openGallery(3);
    EXPECT_EQ(1, game->addGalleryEntry(1, corners(0, 0), corners(4, 4), "*a"));
    // No picture of this set is seen: still the percentage is drawn.
    EXPECT_EQ(1, game->addGalleryEntry(10, corners(8, 0), corners(12, 4), "cg1"));
    EXPECT_EQ(Red, slotPixel(0, 38, 40));
    // The last entry returns 0. The number has three places of 4 pixels starting at x = 30, and 1
    // of 14 gives 7 percent, so the 7 covers x 38 to 41 and y 40 to 41.
    EXPECT_EQ(0, game->addGalleryEntry(1, corners(16, 0), corners(20, 4), "*b"));
    EXPECT_EQ(Red, slotPixel(0, 30, 40));
    EXPECT_EQ(Red, slotPixel(0, 34, 41));
    EXPECT_EQ(digitColour(7), slotPixel(0, 38, 40));
    EXPECT_EQ(digitColour(7), slotPixel(0, 41, 41));
    EXPECT_EQ(Red, slotPixel(0, 42, 40));
    // The overlays are gone; further entries are refused.
    EXPECT_EQ(nullptr, gallery().lockedOverlay.pixels);
    // Returns 0 just as the last entry did, so the result alone does not tell a finished gallery
    // from a refused entry.
    EXPECT_EQ(0, game->addGalleryEntry(1, corners(0, 0), corners(4, 4), "*c"));
}

// The layer's picture covers the background: the percentage and the locked
// overlay still show where they are placed, the entries' normal look around them.
TEST_F(GalleryTest, ThePercentageAndTheLockedOverlayAreOnScreen)
{
    startWithView("VIEW_NUMBER_SIZE=4,2\r\nVIEW_CG_PERCENT=1,30,40\r\n");
    game->vars.setCgSeen("cg5");
    openGallery(2);
    game->addGalleryEntry(10, corners(8, 0), corners(12, 4), "cg1");
    game->addGalleryEntry(20, corners(16, 0), corners(20, 4), "sc2");
    // Both entries are in, so the percentage has been drawn before the frame is painted.
    ASSERT_EQ(0u, layer().itemCount);
    game->paint();
    int width = 0, height = 0;
    const uint32_t* frame = hostHeadlessLastFrame(game->window.window, &width, &height);
    ASSERT_NE(nullptr, frame);
    // Sets the alpha to full, so only the colours of the shown frame are compared.
    auto shown = [&](int x, int y) { return frame[(size_t)y * width + x] | 0xFF000000u; };
    EXPECT_EQ(Green, shown(8, 0));
    EXPECT_EQ(Green, shown(19, 3));
    // One pixel to the right of the first overlay. Here, and at the blank places of the number,
    // the entries' grey look shows instead of the red background.
    EXPECT_EQ(Grey, shown(12, 0));
    EXPECT_EQ(digitColour(7), shown(38, 40));
    EXPECT_EQ(digitColour(7), shown(41, 41));
    EXPECT_EQ(Grey, shown(34, 40));
    EXPECT_EQ(Grey, shown(42, 40));
}

TEST_F(GalleryTest, CountTextIsDrawnForACgSetWhenOn)
{
    startWithView("VIEW_GRAPHIC_COUNT=1,0,0,16,16777215\r\n");
    game->vars.setCgSeen("cg2");
    openGallery(2);
    game->addGalleryEntry(10, corners(8, 4), corners(40, 30), "cg1,cg2,cg3");
    // The first text of the layer is the picture count. It is drawn into text surface 35, the
    // layer's textBase.
    EXPECT_EQ(1u, layer().textVisible[0]);
    const std::vector<uint32_t> pixels = d3dTestTexturePixels(game->renderer.textSurfaces[35].texture);
    // Rows are as wide as the texture, which can be wider than the text, so the index uses this
    // width.
    const uint32_t pitch = game->renderer.textSurfaces[35].textureWidth;
    int inked = 0;
    for (uint32_t y = 4; y < 24; ++y)
        for (uint32_t x = 8; x < 80; ++x)
            inked += (pixels[(size_t)y * pitch + x] >> 24) != 0;
    // Only the presence of ink is checked, not its amount or shape, because glyphs depend on the
    // font in use.
    EXPECT_GT(inked, 0);
}

TEST_F(GalleryTest, TheMusicPlayingNowStartsSelected)
{
    startWithView("");
    // Naming the channel is enough for the test; no music has to be playing. The entry whose text
    // equals that name starts selected.
    game->channels[ChannelMusic].setName("bgm02");
    openGallery(3);
    const uint32_t first = game->buttonCount;
    game->addGalleryEntry(30, corners(0, 0), corners(10, 10), "bgm01");
    game->addGalleryEntry(30, corners(0, 10), corners(10, 20), "bgm02");
    ASSERT_EQ(first + 2, game->buttonCount);
    EXPECT_EQ(ButtonRadio, game->buttons[first].type);
    EXPECT_EQ(0, game->buttons[first].selected);
    EXPECT_EQ(1, game->buttons[first + 1].selected);
    // The stored number is an index into the whole button list, not the position among the
    // gallery's entries.
    EXPECT_EQ((int32_t)(first + 1), gallery().selectedMusicButton);
}

// A piece the script faded out still names the music channel, but the
// player hears nothing: its entry must not look like the one playing.
TEST_F(GalleryTest, MusicFadedOutDoesNotStartSelected)
{
    startWithView("");
    game->channels[ChannelMusic].setName("bgm02");
    game->fadeOutMusic(1500);
    game->updateSound();
    // While the fade runs, and once it has ended.
    for (const uint32_t elapsed : {500u, 1500u}) {
        SCOPED_TRACE(elapsed);
        game->frameTime = Now + elapsed;
        game->updateSound();
        openGallery(1);
        const uint32_t first = game->buttonCount;
        game->addGalleryEntry(30, corners(0, 0), corners(10, 10), "bgm02");
        ASSERT_EQ(first + 1, game->buttonCount);
        EXPECT_EQ(0, game->buttons[first].selected);
        EXPECT_EQ(-1, gallery().selectedMusicButton);
        game->closeLayer(GalleryLayer);
    }
}

TEST_F(GalleryTest, ViewerShowsOnlySeenPicturesAndEndsAtTheSetsEnd)
{
    startWithView("");
    game->vars.setCgSeen("cg1");
    game->vars.setCgSeen("cg3");
    game->vars.setCgSeen("cg4");  // seen, but no such picture file
    openGallery(2);
    game->addGalleryEntry(10, corners(0, 0), corners(10, 10), "cg1,cg2,cg3,cg4,cg5");
    // The set comes from the clicked button: its label holds the names, and the seen flag of each
    // is looked up here.
    ASSERT_EQ(1, game->setCgViewerList((int)game->buttonCount - 1));
    EXPECT_EQ(5u, gallery().cgCount);
    EXPECT_EQ(1, gallery().cgSeen[0]);
    EXPECT_EQ(0, gallery().cgSeen[1]);

    ASSERT_EQ(1, game->showNextCg());
    // cgIndex is one past the picture just shown, the place where the next search starts.
    EXPECT_EQ(1u, gallery().cgIndex);
    // The limit is the window's size less the picture's: 800 - 100 = 700 here, and 800 - 900 =
    // -100 for cg3. A negative limit means there is something to scroll.
    EXPECT_EQ(700, gallery().scrollLimitX);
    EXPECT_EQ(1u, layer().extraVisible[6]);
    // The picture starts fully transparent; a later update fades it in.
    EXPECT_EQ(0.0f, layer().extraSprites[6].current.alpha);

    // cg2 is passed over; cg3 is larger than the window.
    ASSERT_EQ(1, game->showNextCg());
    EXPECT_EQ(3u, gallery().cgIndex);
    EXPECT_EQ(-100, gallery().scrollLimitX);
    EXPECT_EQ(-100, gallery().scrollLimitY);
    // Pictures take turns in extra sprites 6 and 5, so the old one can stay on screen while the
    // new one fades in.
    EXPECT_EQ(1u, layer().extraVisible[5]);

    // cg4 fails to load and shows nothing new; the unseen tail ends the set.
    EXPECT_EQ(1, game->showNextCg());
    EXPECT_EQ(4u, gallery().cgIndex);
    // Returns 0 when no seen picture is left, and cgIndex then equals the number in the set. A
    // picture that fails to load still returns 1 and moves the index on.
    EXPECT_EQ(0, game->showNextCg());
    EXPECT_EQ(5u, gallery().cgIndex);
    EXPECT_EQ(0u, layer().extraVisible[5]);
}

TEST_F(GalleryTest, HubRunsTheViewerAndLeavesThroughTheExitLabel)
{
    startWithView("");
    game->vars.setCgSeen("cg3");
    openGallery(2);
    game->addGalleryEntry(2, corners(0, 0), corners(1, 1), "*out");
    game->addGalleryEntry(10, corners(0, 0), corners(10, 10), "cg3");
    // No bar was configured, so the flag is set by hand to show that the viewer hides the bar and
    // gives it back at the end.
    layer().menuBarPresent = 1;
    game->clickedButton = (int)game->buttonCount - 1;
    // The value a click on a picture set leaves behind. The next update loads the first picture
    // and goes on to step 3, its fade-in.
    gallery().viewerStep = 1;
    game->updateLayer(GalleryLayer, 0, Now);
    EXPECT_EQ(3, gallery().viewerStep);
    EXPECT_EQ(0u, layer().menuBarPresent);
    // The list takes no click while a picture is viewed.
    EXPECT_EQ(0, game->dispatchButtonAction());

    game->updateLayer(GalleryLayer, 0, Now + 400);
    EXPECT_EQ(4, gallery().viewerStep);
    // The pointer at the right edge scrolls the large picture left, never past its limit.
    hostHeadlessMouseMove(game->window.window, 799, 300);
    pump();
    // Scrolling moves 25 pixels an update, so four updates reach -100 and the fifth has to be held
    // at the limit. A pointer at y 300 is away from the top and bottom edges, so y stays at 0.
    for (int i = 0; i < 5; ++i)
        game->updateLayer(GalleryLayer, 0, Now + 400);
    EXPECT_EQ(-100.0f, layer().extraSprites[6].current.x);
    EXPECT_EQ(0.0f, layer().extraSprites[6].current.y);
    hostHeadlessMouseMove(game->window.window, 0, 300);
    pump();
    // One update at the left edge moves the picture back by a single step, from -100 to -75.
    game->updateLayer(GalleryLayer, 0, Now + 400);
    EXPECT_EQ(-75.0f, layer().extraSprites[6].current.x);

    // A click asks for the next picture; there is none, so the last fades out.
    game->updateLayer(GalleryLayer, 1, Now + 400);
    // The click is taken in one update and answered in the next, where the search finds nothing
    // more and step 5, the fade-out, begins at Now + 400.
    game->updateLayer(GalleryLayer, 0, Now + 400);
    EXPECT_EQ(5, gallery().viewerStep);
    game->updateLayer(GalleryLayer, 0, Now + 800);
    EXPECT_EQ(0, gallery().viewerStep);
    EXPECT_EQ(0u, layer().extraVisible[6]);
    EXPECT_EQ(1u, layer().menuBarPresent);

    rightClick();
    // Cleared first, so that the request seen at the end comes from leaving the gallery.
    game->script.runRequest = 0;
    game->updateLayer(GalleryLayer, 0, Now + 900);
    EXPECT_FALSE(layer().isOpen());
    EXPECT_EQ(1u, game->script.runRequest);
}

TEST_F(GalleryTest, TheViewerScrollsAPictureOnlyAlongTheAxesItOverflowsAndNeverPastItsEdges)
{
    struct Case {
        const char* name;
        uint32_t width, height;
        float farX, farY;  // where the pointer at the bottom right corner takes it
    } cases[] = {
        {"cgwide", 900, 600, -100.0f, 0.0f},
        {"cgtall", 700, 700, 0.0f, -100.0f},
        {"cgboth", 900, 700, -100.0f, -100.0f},
        {"cgsmall", 100, 80, 0.0f, 0.0f},
    };
    std::string cgs = "[HCG]\r\n";
    for (const Case& c : cases) {
        writePicture(std::string("grp/") + c.name + ".grp", c.width, c.height, White);
        cgs += std::string(c.name) + "\r\n";
    }
    // Replaces the fixture's picture list, so it has to be written before the game starts.
    folder.write("script/_var.txt", cgs + "[END]\r\n");
    startWithView("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->vars.setCgSeen(c.name);
        openGallery(1);
        game->addGalleryEntry(10, corners(0, 0), corners(10, 10), c.name);
        game->clickedButton = (int)game->buttonCount - 1;
        gallery().viewerStep = 1;
        game->updateLayer(GalleryLayer, 0, Now);
        // The first update loads the picture, the second ends its fade-in. Scrolling begins at
        // step 4.
        game->updateLayer(GalleryLayer, 0, Now + 400);
        ASSERT_EQ(4, gallery().viewerStep);
        const Sprite& viewer = layer().extraSprites[6];
        // The far corner is tried first, then the origin, so the picture is scrolled out to its
        // limits and all the way back. A picture that fits along an axis stays at 0 there, as
        // cgtall does in x.
        for (int corner = 0; corner < 2; ++corner) {
            const int x = corner == 0 ? 799 : 0, y = corner == 0 ? 599 : 0;
            hostHeadlessMouseMove(game->window.window, x, y);
            pump();
            // Sixty updates are far more than the four needed for 100 pixels, so a missing stop at
            // the limit would show.
            for (int i = 0; i < 60; ++i)
                game->updateLayer(GalleryLayer, 0, Now + 400);
            EXPECT_EQ(corner == 0 ? c.farX : 0.0f, viewer.current.x) << "pointer at " << x;
            EXPECT_EQ(corner == 0 ? c.farY : 0.0f, viewer.current.y) << "pointer at " << y;
        }
        game->closeLayer(GalleryLayer);
    }
}

TEST_F(GalleryTest, WhileATransitionRunsTheGalleryDoesNotReact)
{
    startWithView("");
    openGallery(1);
    game->addGalleryEntry(2, corners(0, 0), corners(1, 1), "*out");
    // The press is pumped once, before the transition. The blocked update leaves it pending, and
    // the same press closes the gallery as soon as the transition is over.
    rightClick();
    game->transition.running = 1;
    game->updateLayer(GalleryLayer, 0, Now);
    EXPECT_TRUE(layer().isOpen());
    game->transition.running = 0;
    game->updateLayer(GalleryLayer, 0, Now);
    EXPECT_FALSE(layer().isOpen());
}

TEST_F(GalleryTest, CaptionShowsOnlyOverACaptionedSceneAndFollowsThePointer)
{
    startWithView("VIEW_SCENE_TEXT=10,10,16,16777215\r\n");
    game->vars.setSceneSeen("sc1");
    game->vars.setSceneSeen("sc2");
    openGallery(3);
    const int first = (int)game->buttonCount;
    game->addGalleryEntry(23, corners(0, 0), corners(10, 10), "sc1,first");
    game->addGalleryEntry(23, corners(0, 10), corners(10, 20), "sc2,second");
    game->addGalleryEntry(20, corners(0, 20), corners(10, 30), "sc1");
    // Two captioned scenes, a scene without a caption, and no button at all. Moving from the first
    // to the second has to change the caption's button although the text stays visible.
    const int hovered[] = {first, first + 1, first + 2, -1};
    const int expected[] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        game->hoveredButton = hovered[i];
        EXPECT_EQ(expected[i], game->hoverSceneCaption());
        // The caption is the layer's second text; the first is the picture count.
        EXPECT_EQ((uint32_t)expected[i], layer().textVisible[1]);
        if (expected[i]) {
            EXPECT_EQ(hovered[i], gallery().captionButton);
        }
    }
}

TEST_F(GalleryTest, ScriptOpensTheGalleryAndItsEntriesStopTheRunAfterTheLast)
{
    startWithView("");
    std::vector<uint8_t> open;
    putU16(open, 0);
    // The number of entries that follow, which is why the third entry below returns 0 and ends the
    // run.
    putU16(open, 3);
    // The record names the overlays before the pictures, while openGallery takes them last.
    putText(open, "lock,part,bg,btn");
    EXPECT_EQ(1, game->execSystemCommand(systemRecord(60, open)));
    ASSERT_TRUE(layer().isOpen());
    // Field 2 is the background and the entries' normal look, field 3 their other looks.
    EXPECT_EQ(Red, slotPixel(0, 0, 0));
    // The same picture serves as background and as normal look, so an entry stands out only in its
    // other two looks.
    EXPECT_EQ(Red, slotPixel(ButtonSlot, 0, 0));
    EXPECT_EQ(Grey, slotPixel(ButtonSlot + 1, 0, 0));
    EXPECT_EQ(Grey, slotPixel(ButtonSlot + 2, 0, 0));
    EXPECT_EQ(4u, gallery().lockedOverlay.width);

    const int expected[] = {1, 1, 0};
    const uint32_t before = game->buttonCount;
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> entry;
        putU16(entry, 1);
        // Entries are 8 by 8 and 10 apart. The third runs from (20, 0) to (28, 8), so its hit area
        // is 8 wide and 8 high.
        putU32(entry, corners(i * 10, 0));
        putU32(entry, corners(i * 10 + 8, 8));
        putText(entry, "*jump");
        EXPECT_EQ(expected[i], game->execSystemCommand(systemRecord(70, entry)));
    }
    EXPECT_EQ(before + 3, game->buttonCount);
    // The corners unpacked: x low, y high, bottom-right exclusive.
    const Button& third = game->buttons[before + 2];
    EXPECT_EQ(20.0f, third.positionX());
    EXPECT_EQ(0.0f, third.positionY());
    EXPECT_EQ(8, third.hitRect[2]);
    EXPECT_EQ(8, third.hitRect[3]);
    // An entry cuts its look out of the picture at the place where it stands on screen, so the
    // strip starts at x = 20 too.
    EXPECT_EQ(20, third.stripRect[0]);
}

TEST_F(GalleryTest, ModeMenuBarComesBeforeTheEntriesButtons)
{
    // The config is written directly because the bar needs a section that startWithView does not
    // write.
    folder.write("script/_system.txt", "[GAMESYSTEM]\r\n[MAPMENU]\r\nMODE_MENU_TYPE=1\r\nMMB_WIDTH=100\r\n"
                                       "MMB_HEIGHT=20\r\nMMB_CLOSE=1,0,0,0,0,20,20\r\n");
    writePicture("system/sys_mode_menu_base.grp", 100, 20, Grey);
    writePicture("system/sys_mode_menu_button.grp", 20, 40, White);
    start();
    const uint32_t before = game->buttonCount;
    openGallery(1);
    EXPECT_EQ(1u, layer().menuBarPresent);
    EXPECT_EQ(2206u, layer().menuTextureSlot);
    // Saved before the bar adds its buttons. Returning to buttonFirst instead would leave the
    // bar's buttons in the list after closing.
    EXPECT_EQ(before, layer().savedButtonCount);
    EXPECT_EQ(layer().menuButtonLast, layer().buttonFirst);
    EXPECT_GT(layer().buttonFirst, before);
    // Closing gives the list back as it was before the gallery.
    game->closeLayer(GalleryLayer);
    EXPECT_EQ(before, game->buttonCount);
}

TEST_F(GalleryTest, EntryButtonsActThroughTheDispatcher)
{
    startWithView("");
    game->vars.setCgSeen("cg1");
    openGallery(3);
    const int cgSet = (int)game->buttonCount;
    game->addGalleryEntry(10, corners(0, 0), corners(10, 10), "cg1");
    const int music = (int)game->buttonCount;
    game->addGalleryEntry(30, corners(0, 10), corners(10, 20), "nosuchtrack");
    const int stop = (int)game->buttonCount;
    game->addGalleryEntry(31, corners(0, 20), corners(10, 30), "");

    // The entry is marked as chosen even though no such track exists, so the selection does not
    // depend on the music loading.
    EXPECT_EQ(1, game->galleryAction(music));
    EXPECT_EQ(music, gallery().selectedMusicButton);
    // Set by hand, since no real click selected the button here. The stop entry has to clear this
    // flag as well as the stored index.
    game->buttons[music].selected = 1;
    EXPECT_EQ(1, game->galleryAction(stop));
    EXPECT_EQ(-1, gallery().selectedMusicButton);
    EXPECT_EQ(0, game->buttons[music].selected);

    // The action only asks for the viewer; the picture is loaded by the next update of the layer.
    EXPECT_EQ(1, game->galleryAction(cgSet));
    EXPECT_EQ(1, gallery().viewerStep);
    // Buttons that are not the gallery's are left to others.
    game->resetCurrentButton();
    // Carries the id of a mode menu button, so the gallery returns 0 and another handler can take
    // it. An index of -1, meaning no button, gets the same answer.
    game->setCurrentButton(0, 0, 0, 0, 5, 5, ButtonPush, 0, HitRect, 0, 0, 0x200101, 1, nullptr, 1);
    EXPECT_EQ(0, game->galleryAction((int)game->buttonCount - 1));
    EXPECT_EQ(0, game->galleryAction(-1));
}

TEST_F(GalleryTest, SceneReplayLoadsAnExistingScriptAndClosesTheGallery)
{
    // Both scenes are marked as seen, so both get a button. They differ only in whether a script
    // of that name exists.
    folder.write("script/_var.txt", "[HCG]\r\ncg1\r\n[HSC]\r\nstart\r\nmissing\r\n[END]\r\n");
    startWithView("");
    game->vars.setSceneSeen("start");
    game->vars.setSceneSeen("missing");
    openGallery(3);
    const int missing = (int)game->buttonCount;
    game->addGalleryEntry(20, corners(0, 0), corners(10, 10), "missing");
    const int replay = (int)game->buttonCount;
    game->addGalleryEntry(20, corners(0, 10), corners(10, 20), "start");
    // Adding the entries is over, so a request seen from here on comes from the replay itself.
    game->script.runRequest = 0;

    // A scene without its script leaves everything as it was.
    EXPECT_EQ(1, game->galleryAction(missing));
    EXPECT_EQ(304, layer().state);
    EXPECT_EQ(0u, game->script.runRequest);

    EXPECT_EQ(1, game->galleryAction(replay));
    // The gallery leaves its open state, 304, for the value that opening set as its cancelState.
    EXPECT_EQ(0xF000, layer().state);
    EXPECT_EQ(1u, game->script.runRequest);
}

// The scene's return would go to an older caller: the replay is refused and the gallery stays.
TEST_F(GalleryTest, SceneReplayWithAFullCallStackLeavesTheGalleryUp)
{
    folder.write("script/_var.txt", "[HCG]\r\ncg1\r\n[HSC]\r\nstart\r\n[END]\r\n");
    startWithView("");
    game->vars.setSceneSeen("start");
    openGallery(1);
    const int replay = (int)game->buttonCount;
    game->addGalleryEntry(20, corners(0, 0), corners(10, 10), "start");
    game->script.runRequest = 0;
    // Fills the call stack to its last place, checking that each push still succeeds, so the
    // replay has no room for its return frame.
    for (uint32_t i = 0; i < ScriptFile::callStackSize; ++i)
        ASSERT_EQ(game->script.pushFrame(), 1);
    const ScriptFrame before = game->script.frame;
    ScriptFrame top;
    ASSERT_EQ(game->script.peekFrame(&top), 1);

    EXPECT_EQ(1, game->galleryAction(replay));
    EXPECT_EQ(304, layer().state);
    EXPECT_EQ(0u, game->script.runRequest);
    // Depth, current index and the bytes of the top frame are all compared, because a refused
    // replay must not push, move the script or overwrite a saved frame.
    EXPECT_EQ(ScriptFile::callStackSize, game->script.depth);
    EXPECT_EQ(before.index, game->script.frame.index);
    ScriptFrame after;
    ASSERT_EQ(game->script.peekFrame(&after), 1);
    EXPECT_EQ(0, std::memcmp(&top, &after, sizeof top));
}

}  // namespace
