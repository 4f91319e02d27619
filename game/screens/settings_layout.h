// The settings screen's tables: the part kinds a page record may name, with
// the button id and settings byte of each, the switch types, and the
// 20-field part record with its grid of buttons.
#pragma once

#include <cstdint>

constexpr uint16_t SettingsNone = 0xFFFF;

// Part kinds.
enum SettingsPartKind : uint16_t {
    PartScreen = 0x0001,
    PartGraphic = 0x0002,
    PartFinishEffect = 0x0003,
    PartNavi = 0x0004,
    PartNaviCount = 0x0005,
    PartRightClick = 0x0101,
    PartWheel = 0x0102,
    PartTextSpeed = 0x0201,
    PartAutoSpeed = 0x0301,
    PartSkip = 0x0401,
    PartSkipStopChoice = 0x0402,
    PartSkipStopEvent = 0x0403,
    PartSkipStopScene = 0x0404,
    PartSound = 0x0501,
    PartSoundVolume = 0x0502,
    PartEffectCategory = 0x0503,
    PartSoundCheck = 0x0504,
    PartEffectCategory2 = 0x0505,
    PartVoiceCut = 0x0506,
    PartSpot = 0x0601,
    PartCharacters = 0x1001,
    PartMinigameOption = 0x2001,
    PartCatchphrase = 0x2101,
    PartPage = 0xF001,
    PartGame = 0xF002,
    PartTitle = 0xF003,
    PartEnd = 0xF004,
};

struct SettingsPartRow {
    const char* name;
    uint16_t kind;
    uint32_t buttonId;
    uint16_t settingsByte;
};

struct SwitchTypeRow {
    const char* name;
    uint16_t buttonType;
};

constexpr int SettingsPartRowCount = 27;
constexpr int SwitchTypeRowCount = 4;
// Each table ends with a row of kind (type) 0xFFFF.
extern const SettingsPartRow SettingsPartTable[SettingsPartRowCount + 1];
extern const SwitchTypeRow SwitchTypeTable[SwitchTypeRowCount + 1];

// Row of the name (letter case ignored), or 0xFFFF.
uint16_t findPartKind(const char* name);
uint16_t findSwitchType(const char* name);

// SYSTEM_PARTS_ppnn: picture, kind and switch names, the first button's
// place and source, the counts and the grid's steps.
struct SettingsPartRecord {
    static constexpr int NameSize = 64;
    int32_t picture = 0;
    char kindName[NameSize] = {};
    char switchName[NameSize] = {};
    int32_t x = 0, y = 0, sourceX = 0, sourceY = 0, width = 0, height = 0;
    int32_t count = 0, columns = 0, rows = 0;
    int32_t columnStep[4] = {};  // x, y, source x, source y
    int32_t rowStep[4] = {};

    // Missing numeric fields stay 0.
    int parse(const char* text);
    // Place and source of the button in row r, column k.
    int gridCell(int32_t row, int32_t column, int32_t* cellX, int32_t* cellY, int32_t* cellSourceX,
                 int32_t* cellSourceY) const;
};
