#include "tests/support/game_fixture.h"

#include "engine/platform/message_handler_table.h"

void GameFixture::SetUp()
{
    HostFixture::SetUp();
    releaseMessageHandlers();
    windowActive = 1;
}

void GameFixture::TearDown()
{
    releaseMessageHandlers();
    HostFixture::TearDown();
}

void GameFixture::writeStartScript()
{
    // Record count 1; a record of length 4: group 0x10, code 0, no payload (a label).
    static const char bytes[] = {1, 0, 0, 0, 4, 0, 0x10, 0, 0, 0};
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
