// The scenario script being played: its records, the current position, the
// call stack for script calls and the label search.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/script/choice_grid.h"

// One decoded command as the handlers receive it.
struct ScriptRecord {
    uint32_t length;  // L: group, code and payload bytes
    uint16_t group;
    uint16_t code;
    uint8_t payload[4096];  // the payload, the rest zero
};
static_assert(sizeof(ScriptRecord) == 4104, "a decoded record is 4104 bytes");

// A position in the scenario; slot saves hold it raw.
struct ScriptFrame {
    char name[128];  // the script's name as loaded, NUL-terminated
    int32_t index;  // the next record to execute
    int32_t resumeIndex;  // where a run restarts when this frame comes back from a save
    int32_t scriptNumber;  // row of the read-text bits
};
static_assert(sizeof(ScriptFrame) == 140, "a frame is 140 bytes");

class ScriptFile {
public:
    static constexpr int payloadMax = 4096;
    static constexpr uint32_t callStackSize = 20;
    static constexpr int presetCount = 10;
    static constexpr int choiceGridCount = 10;
    // Frame, depth and call stack as they follow each other in a slot save.
    static constexpr int savedSize = (int)(sizeof(ScriptFrame) + 4 + callStackSize * sizeof(ScriptFrame));

    struct PositionPreset {
        int32_t x;
        int32_t y;
    };

    ScriptFile();
    virtual ~ScriptFile();
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    void reset();
    // The script of the entry of entrySize bytes at offset (0: to the file's end).
    int load(const char* path, long offset, const char* name, uint32_t entrySize);
    void unload(int resetAfter);
    static void unscramble(uint8_t* bytes, int count);

    int recordAt(int index, ScriptRecord* out) const;
    int readRecord(ScriptRecord* out, int advance);
    int findLabel(const char* name) const;
    int jumpToLabel(const char* name);

    int pushFrame();
    int peekFrame(ScriptFrame* out) const;
    int popFrame();

    // savedSize bytes: the frame, the depth (u32) and the twenty stack frames.
    void writeSaved(uint8_t* out) const;
    // Takes the three blocks as they are (the caller loads the frame's script
    // first and moves the index to the resume index); 0, and nothing changes,
    // when savedValid refuses them.
    int readSaved(const uint8_t* in);
    // 1 when the blocks hold a depth of at most 20 and every name ends within its 128 bytes.
    static int savedValid(const uint8_t* in);

    // Each block: u16 L, the L record bytes (payload unscrambled), zero padding.
    uint8_t** records;
    int32_t recordCount;
    ScriptFrame frame;
    uint32_t runRequest;
    uint32_t pageAlreadyRead;
    ScriptFrame callStack[callStackSize];
    uint32_t depth;
    PositionPreset positionPresets[presetCount];
    ChoiceGrid choiceGrids[choiceGridCount];

private:
    int isLabel(int index, const char* name, size_t nameLength) const;
};
