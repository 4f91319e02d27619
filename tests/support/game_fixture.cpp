#include "tests/support/game_fixture.h"

#include "engine/platform/message_handler_table.h"
#include "host/win32/module.h"

void GameFixture::SetUp()
{
    HostFixture::SetUp();
    // The program lives elsewhere; its saves still go to "save" in the game folder.
    hostSetModuleFileName("/usr/games/Vorlinde");
    releaseMessageHandlers();
    windowActive = 1;
}

void GameFixture::TearDown()
{
    releaseMessageHandlers();
    hostSetModuleFileName(nullptr);
    HostFixture::TearDown();
}

void GameFixture::writeStartScript()
{
    // Record count 2, each of length 4 with no payload: a label (group 0x10,
    // code 0), then a record of no command group, which stops the run and
    // does nothing else, so the frames that run the script stay quiet.
    static const char bytes[] = {2, 0, 0, 0, 4, 0, 0x10, 0, 0, 0, 4, 0, 0x7F, 0, 0, 0};
    folder.write("script/start.sct", std::string(bytes, sizeof(bytes)));
}

void GameFixture::writeSystemConfig(const std::string& keyLines)
{
    folder.write("script/_system.txt", "[GAMESYSTEM]\r\n" + keyLines);
}

std::unique_ptr<GameSystem> GameFixture::makeGame()
{
    return std::make_unique<GameSystem>();
}
