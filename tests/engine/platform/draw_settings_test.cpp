/*
 * Follows the three draw settings (compose, capture, thumbnail) between one stored byte, the live
 * modes of a running game and the F8 dialog. Start-up unpacks the byte into the modes. A click in
 * the dialog changes the live modes, and confirming also packs them into the byte, while
 * cancelling leaves the byte alone. Dialog tests queue a driver before pressing F8, because the
 * dialog runs to its end inside that key press.
 */
#include "engine/platform/draw_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/platform/program_shell.h"
#include "host/backend/headless.h"
#include "host/win32/entry.h"
#include "tests/support/game_fixture.h"

namespace {

const char* utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

class DrawSettingsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // A dialog that nobody expected fails the test here; TearDown catches the opposite, a
        // queued driver whose dialog did not open.
        hostHeadlessSetUnexpectedDialogHandler([](const HostDialogRecord& dialog) {
            ADD_FAILURE() << "unexpected dialog " << dialog.templateId;
        });
    }
    void TearDown() override
    {
        EXPECT_EQ(0, hostHeadlessQueuedDialogDrivers());
        GameFixture::TearDown();
    }

    // A started game whose system data held the byte.
    std::unique_ptr<GameSystem> startedGame(uint8_t byte)
    {
        writeStartScript();
        auto game = makeGame();
        // Set before startGame, which turns the byte into modes.
        game->vars.kind5[DrawSettingsByte] = byte;
        EXPECT_EQ(1, startGame(*game, hostModuleInstance()));
        return game;
    }

    // The end of a run: shut down, then the host as a new process finds it.
    void endRun(std::unique_ptr<GameSystem>& game)
    {
        game->shutdown();
        game.reset();
        // Each run starts without the system save the last one wrote.
        std::filesystem::remove(folder.path() + "/save/savedata.000");
        SetUp();
    }

    static std::vector<uint32_t> modes(GameSystem& game)
    {
        // One capture setting drives two render targets, so both are read to show that they agree.
        return {game.composeMode, game.renderer.renderTargets[0].captureMode,
                game.renderer.renderTargets[1].captureMode, game.thumbnailMode};
    }

    // F8 in the game window, as the player presses it.
    static void pressF8(GameSystem& game) { onKeyDown(game.window.window, VK_F8, 0); }
};

TEST_F(DrawSettingsTest, StartUpAppliesTheStoredByte)
{
    struct Case {
        uint8_t byte;
        std::vector<uint32_t> modes;  // compose, capture of targets 0 and 1, thumbnail
    };
    // Each setting has two bits: compose 0 and 1, capture 2 and 3, thumbnail 4 and 5. 0x15 is 01
    // 01 01, so each is 1. 0x22 is 10 00 10, and the 2s stored for compose and thumbnail end up as
    // mode 1.
    const Case cases[] = {
        {0x00, {0, 0, 0, 0}},
        {0x15, {1, 1, 1, 1}},
        {0x01, {1, 0, 0, 0}},
        {0x04, {0, 1, 1, 0}},
        {0x10, {0, 0, 0, 1}},
        {0xC0, {0, 0, 0, 0}},  // the unused bits
        // Types 2 and 3 do not exist: a damaged save must still draw.
        {0x3F, {1, 1, 1, 1}},
        {0x22, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        auto game = startedGame(c.byte);
        EXPECT_EQ(c.modes, modes(*game)) << (int)c.byte;
        endRun(game);
    }
}

TEST_F(DrawSettingsTest, PackingStoresTheLiveModes)
{
    auto game = startedGame(0);
    // -1 leaves a setting as it is. The byte stays 0 until packDrawSettings makes it 1 + (1 << 4)
    // = 0x11, and later (1 << 2) + (1 << 4) = 0x14.
    game->setDrawSettings(1, -1, -1);
    game->setDrawSettings(-1, -1, 1);
    EXPECT_EQ((std::vector<uint32_t>{1, 0, 0, 1}), modes(*game));
    EXPECT_EQ(0, game->vars.kind5[DrawSettingsByte]);
    game->packDrawSettings();
    EXPECT_EQ(0x11, game->vars.kind5[DrawSettingsByte]);
    game->setDrawSettings(0, 1, -1);
    game->packDrawSettings();
    EXPECT_EQ(0x14, game->vars.kind5[DrawSettingsByte]);
    // 9 is no mode in use, so an output that is left unwritten shows.
    uint32_t compose = 9, capture = 9, thumbnail = 9;
    game->getDrawSettings(&compose, &capture, &thumbnail);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 1}), (std::vector<uint32_t>{compose, capture, thumbnail}));
    game->shutdown();
}

struct DialogVisit {
    std::vector<int> clicks;  // ids clicked in order, the last one closes
    std::vector<UINT> checks;  // 1036..1041 as the dialog opened
};

void visit(HWND dialog, void* context)
{
    // The checks are read before the first click, while they still show what the dialog opened
    // with. They go into the caller's object, which has to outlive the key press.
    DialogVisit& visit = *static_cast<DialogVisit*>(context);
    for (int id = DrawTypeOne; id <= ThumbnailTypeTwo; ++id)
        visit.checks.push_back(IsDlgButtonChecked(dialog, id));
    for (int id : visit.clicks)
        hostHeadlessDialogClick(dialog, id);
}

TEST_F(DrawSettingsTest, CancelKeepsRadioChoicesForTheRunButNotTheNext)
{
    auto game = startedGame(0);
    DialogVisit first = {{DrawTypeTwo, IDCANCEL}, {}};
    hostHeadlessQueueDialogDriver(visit, &first);
    pressF8(*game);
    // The six checks are three pairs, type one before type two, so {1, 0} means mode 0.
    EXPECT_EQ((std::vector<UINT>{1, 0, 1, 0, 1, 0}), first.checks);
    EXPECT_EQ(1u, game->composeMode);
    EXPECT_EQ(0, game->vars.kind5[DrawSettingsByte]);

    // Opening again shows the values in force, the cancelled choice too.
    DialogVisit second = {{IDCANCEL}, {}};
    hostHeadlessQueueDialogDriver(visit, &second);
    pressF8(*game);
    EXPECT_EQ((std::vector<UINT>{0, 1, 1, 0, 1, 0}), second.checks);
    // Copied out because endRun destroys the game.
    const uint8_t stored = game->vars.kind5[DrawSettingsByte];
    endRun(game);

    // The next run starts from the stored byte.
    auto next = startedGame(stored);
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0, 0}), modes(*next));
    next->shutdown();
}

TEST_F(DrawSettingsTest, SetStoresTheChoicesAndTheDialogSitsOverTheGame)
{
    auto game = startedGame(0x01);
    // Clicking type one takes back the compose mode stored as 0x01, so the byte ends as 4 + 16 =
    // 0x14.
    DialogVisit choices = {{CaptureTypeTwo, ThumbnailTypeTwo, DrawTypeOne, IDOK}, {}};
    hostHeadlessQueueDialogDriver(visit, &choices);
    pressF8(*game);
    EXPECT_EQ((std::vector<UINT>{0, 1, 1, 0, 1, 0}), choices.checks);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 1, 1}), modes(*game));
    EXPECT_EQ(0x14, game->vars.kind5[DrawSettingsByte]);

    ASSERT_EQ(1, hostHeadlessDialogCount());
    const HostDialogRecord* record = hostHeadlessDialog(0);
    EXPECT_EQ(DrawSettingsDialogId, record->templateId);
    EXPECT_EQ(game->window.window, record->owner);
    EXPECT_STREQ(utf8(u8"描画設定"), record->caption);
    EXPECT_EQ(0, record->closeBoxUsed);
    RECT owner = {};
    GetWindowRect(game->window.window, &owner);
    const RECT& rect = record->rect;
    // The dialog is centred: half of the width or height left over lies on each side.
    EXPECT_EQ(owner.left + ((owner.right - owner.left - (rect.right - rect.left)) >> 1), rect.left);
    EXPECT_EQ(owner.top + ((owner.bottom - owner.top - (rect.bottom - rect.top)) >> 1), rect.top);
    game->shutdown();
}

TEST_F(DrawSettingsTest, EnterSetsAndEscCancels)
{
    auto game = startedGame(0);
    hostHeadlessQueueDialogDriver(
        [](HWND dialog, void*) {
            hostHeadlessDialogClick(dialog, ThumbnailTypeTwo);
            hostHeadlessKey(dialog, "Escape", 1, 0);
        },
        nullptr);
    pressF8(*game);
    EXPECT_EQ(1u, game->thumbnailMode);
    EXPECT_EQ(0, game->vars.kind5[DrawSettingsByte]);
    EXPECT_EQ(0, hostHeadlessDialog(0)->closeBoxUsed);

    // Focus is on the radio just clicked; Enter still means "設定".
    hostHeadlessQueueDialogDriver(
        [](HWND dialog, void*) {
            hostHeadlessDialogClick(dialog, DrawTypeTwo);
            hostHeadlessKey(dialog, "Return", 1, 0);
        },
        nullptr);
    pressF8(*game);
    // The thumbnail choice outlived Esc as a live mode, so Enter packs it together with the new
    // compose choice: 1 + 16 = 0x11.
    EXPECT_EQ(0x11, game->vars.kind5[DrawSettingsByte]);
    game->shutdown();
}

} // namespace
