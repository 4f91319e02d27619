// The geometry of the save or load screen read from its configuration
// section, the click state of the screen, and the pieces both screens build
// their pages from: grid cells, slot summaries and slot captions.
#pragma once

#include <cstdint>

#include "host/win32/win32.h"

class ConfigFile;

// Ids of the buttons that open the two screens and of the buttons on them.
constexpr uint32_t SaveScreenButtonId = 0x200301;
constexpr uint32_t LoadScreenButtonId = 0x200302;
constexpr uint32_t SaveSlotButtonId = 0x400101;
constexpr uint32_t SaveDeleteButtonId = 0x400501;
constexpr uint32_t LoadSlotButtonId = 0x500101;
constexpr uint32_t LoadDeleteButtonId = 0x500501;

class SlotScreenLayout {
public:
    static constexpr int GridFields = 17;
    static constexpr int SingleFields = 6;

    SlotScreenLayout();
    virtual ~SlotScreenLayout() {}

    // The *_BASE_POS, *_B_TEXT_POS, *_B_THUM_POS and *_B_NEW_POS keys of the
    // section, each key with the prefix; a missing key keeps what an earlier
    // opening read.
    int read(ConfigFile& config, const char* section, const char* prefix);

    uint32_t firstSlotButton;
    uint32_t deleteMode;
    uint32_t selectedSlot;
    int16_t slotGrid[GridFields];
    int16_t captionPos[4];  // x, y, font size, line pitch
    int16_t thumbPos[2];
    int16_t newMarkPos[6];  // x, y, source x, source y, width, height
};

// Reads the comma-separated numbers of prefix + key into values; 0, and the
// values untouched, when the key is missing. Missing fields keep their values.
int readLayoutNumbers(ConfigFile& config, const char* section, const char* prefix, const char* key,
                      int16_t* values, int count);

// One button of a grid record: its place and its source in the button picture.
struct GridCell {
    int32_t x;
    int32_t y;
    int32_t sourceX;
    int32_t sourceY;
    int32_t width;
    int32_t height;
};

// Number of buttons the grid makes (0 for a grid without columns).
int gridCellCount(const int16_t* grid);
// The cell at position (filled row by row); 0 past the grid's count.
int gridCell(const int16_t* grid, int position, GridCell* cell);

// What a slot's caption shows: the time of saving and the two text fields.
struct SlotSummary {
    SYSTEMTIME time;
    char texts[2][64];
};

// The first bytes of a slot file; 0 when it is missing or shorter.
int readSlotSummary(const char* path, SlotSummary* summary);

constexpr int SlotCaptionLines = 4;
constexpr int SlotCaptionLineSize = 100;
// The caption of slot in style 0 (one line) or 1 (three lines), the lines
// cleared first; other styles leave them empty. summary is null for an empty
// slot; the save screen writes its one-line date with colons.
int formatSlotCaption(char (*lines)[SlotCaptionLineSize], int style, int saveScreen, uint32_t slot,
                      const SlotSummary* summary);
