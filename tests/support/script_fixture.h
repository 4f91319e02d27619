// Base of tests that run scripts in the game object: scripts written into
// the temporary game folder with the script tool's encoder, record builders
// for the commands the tests use, and a game started on them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"
#include "tools/vorlinde-script/script_codec.h"

using ScriptRecords = std::vector<ScriptToolRecord>;

// A payload made of little-endian fields and texts, in order.
class Payload {
public:
    Payload& u8(uint32_t value);
    Payload& u16(uint32_t value);
    Payload& u32(uint32_t value);
    Payload& text(const std::string& value);
    ScriptToolRecord record(uint16_t group, uint16_t code) const;

private:
    std::vector<uint8_t> bytes;
};

ScriptToolRecord scriptRecord(uint16_t group, uint16_t code, const std::string& text = "");
ScriptToolRecord labelRecord(const std::string& name);
ScriptToolRecord numberRecord(uint16_t scriptNumber);  // 0x50/20
ScriptToolRecord pageRecord(const std::string& text = "page");  // 0x00/0: stops the run
// A record of no command group: stops the run and touches nothing else.
ScriptToolRecord stopRecord();
// 0x10/1 (or 2, a call): mode 1 to a label here, mode 2 to "script[,label]".
ScriptToolRecord jumpRecord(uint16_t code, uint8_t fields, uint8_t mode, const std::string& target);
// The seven operand bytes of the variable commands and conditions.
Payload& operands(Payload& payload, uint8_t op, uint8_t kindA, uint16_t indexA, uint8_t kindB, uint16_t indexB);

class ScriptFixture : public GameFixture {
protected:
    void TearDown() override;

    void writeScript(const std::string& name, const ScriptRecords& records);
    // Writes "start" and makes the game with it loaded (no window: the
    // interpreter needs none). Records are executed from index 0.
    void startWith(const ScriptRecords& records);
    // As startWith, with the whole start-up (window, device, frame timer).
    void startGameWith(const ScriptRecords& records);
    // One run with the run request set.
    void run();

    std::unique_ptr<GameSystem> game;
    bool started = false;
};
