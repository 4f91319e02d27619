/*
 * Starts a game with a known choice layout and feeds it mouse input and frames by hand. The mouse
 * helpers put an event into the headless host, dispatch the queued messages and poll the input, so
 * the game's input is current when they return. They don't update the game: a test calls step()
 * afterwards to let it react.
 */
#include "tests/support/choice_fixture.h"

#include <gtest/gtest.h>

#include "host/backend/headless.h"
#include "host/win32/win32.h"
#include "tools/vorlinde-grp/grp_encoder.h"

namespace {

void pumpInput(GameSystem& game)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    game.input.poll(1);
}

}  // namespace

void ChoiceFixture::startGameWithChoices(const ScriptRecords& records, const std::string& extraSelectLines)
{
    // Written before the start, because constructing the game reads the folder.
    folder.write("script/_system.txt",
                 "[GAMESYSTEM]\r\n[SELECT]\r\nSELECT_WIDTH=200\r\nSELECT_HEIGHT=40\r\nSELECT_POSY=300\r\n"
                 "SELECT_NEXT_Y=10\r\n" + extraSelectLines);
    startGameWith(records);
    // Withdraws the run request, which run() sets again when a test wants the script to go on.
    game->script.runRequest = 0;
    // The base time for step(), which adds 33 ms by itself without moving the host clock.
    game->frameTime = timeGetTime();
}

void ChoiceFixture::mouseAt(int x, int y)
{
    hostHeadlessMouseMove(game->window.window, x, y);
    pumpInput(*game);
}

void ChoiceFixture::pressAt(int x, int y)
{
    hostHeadlessMouseMove(game->window.window, x, y);
    hostHeadlessMouseButton(game->window.window, VK_LBUTTON, 1, x, y);
    pumpInput(*game);
}

void ChoiceFixture::releaseAt(int x, int y)
{
    hostHeadlessMouseButton(game->window.window, VK_LBUTTON, 0, x, y);
    pumpInput(*game);
}

void ChoiceFixture::step()
{
    game->frameTime += 33;
    game->update();
}

void ChoiceFixture::writePicture(const std::string& relative, uint32_t width, uint32_t height, uint32_t colour)
{
    GrpEncodeOptions options;
    // Without cropping, the picture keeps the full width and height asked for.
    options.crop = false;
    const std::vector<uint8_t> file = encodeGrp(std::vector<uint32_t>((size_t)width * height, colour), width, height,
                                                options);
    ASSERT_FALSE(file.empty());
    folder.write(relative, std::string(file.begin(), file.end()));
}
