/*
 * Builds script records in memory, encodes them into the game folder and runs a game on them.
 * Payload collects the bytes of one record, and the free functions wrap common records.
 * startWith() only starts the script, while startGameWith() starts the whole game and sets
 * started, which tells TearDown to shut it down.
 */
#include "tests/support/script_fixture.h"

#include "engine/platform/program_shell.h"
#include "host/win32/entry.h"

// Keeps the low 8 bits; u16 and u32 rely on that when they pass the whole value.
Payload& Payload::u8(uint32_t value)
{
    bytes.push_back((uint8_t)value);
    return *this;
}

Payload& Payload::u16(uint32_t value)
{
    // Low byte first: 0x1234 is stored as 34 12.
    return u8(value).u8(value >> 8);
}

Payload& Payload::u32(uint32_t value)
{
    return u16(value).u16(value >> 16);
}

Payload& Payload::text(const std::string& value)
{
    // Adds the bare bytes, with neither a length nor a closing zero.
    bytes.insert(bytes.end(), value.begin(), value.end());
    return *this;
}

ScriptToolRecord Payload::record(uint16_t group, uint16_t code) const
{
    // Copies the bytes, so the payload can be extended or used again.
    return ScriptToolRecord{group, code, bytes};
}

ScriptToolRecord scriptRecord(uint16_t group, uint16_t code, const std::string& text)
{
    return Payload().text(text).record(group, code);
}

ScriptToolRecord labelRecord(const std::string& name)
{
    return scriptRecord(0x10, 0, name);
}

ScriptToolRecord numberRecord(uint16_t scriptNumber)
{
    return Payload().u16(scriptNumber).record(0x50, 20);
}

ScriptToolRecord pageRecord(const std::string& text)
{
    return scriptRecord(0x00, 0, text);
}

ScriptToolRecord stopRecord()
{
    return ScriptToolRecord{0x7F, 0, {}};
}

ScriptToolRecord jumpRecord(uint16_t code, uint8_t fields, uint8_t mode, const std::string& target)
{
    return Payload().u8(fields).u8(mode).text(target).record(0x10, code);
}

Payload& operands(Payload& payload, uint8_t op, uint8_t kindA, uint16_t indexA, uint8_t kindB, uint16_t indexB)
{
    // Both kinds come before both indices, unlike the parameter order: 1 + 1 + 1 + 2 + 2 = 7
    // bytes.
    return payload.u8(op).u8(kindA).u8(kindB).u16(indexA).u16(indexB);
}

void ScriptFixture::TearDown()
{
    if (game && started)
        game->shutdown();
    // The game goes before the base class resets the host under it.
    game.reset();
    GameFixture::TearDown();
}

void ScriptFixture::writeScript(const std::string& name, const ScriptRecords& records)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(encodeScript(records, bytes));
    folder.write("script/" + name + ".sct", std::string(bytes.begin(), bytes.end()));
}

void ScriptFixture::startWith(const ScriptRecords& records)
{
    writeScript("start", records);
    game = makeGame();
    ASSERT_EQ(game->startScript(), 1);
}

void ScriptFixture::startGameWith(const ScriptRecords& records)
{
    writeScript("start", records);
    game = makeGame();
    ASSERT_EQ(startGame(*game, hostModuleInstance()), 1);
    // Reached only when the start succeeded, so a failed start isn't shut down.
    started = true;
}

void ScriptFixture::run()
{
    // Set before each call, so the helper can be used repeatedly after a stop record.
    game->script.runRequest = 1;
    game->runScript();
}
