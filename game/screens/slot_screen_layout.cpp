/*
 * Reads the number lists that place a slot screen's parts, and turns grid records and slot files
 * into what a page shows. SlotScreenLayout::read fills its arrays through readLayoutNumbers, and
 * gridCell turns such a 17-number grid into the place of one button. Separately, readSlotSummary
 * takes the time and texts from the head of a slot file, and formatSlotCaption prints them, with a
 * null summary standing for an empty slot.
 */
#include "game/screens/slot_screen_layout.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/files/config_file.h"
#include "engine/platform/text_utils.h"
#include "host/win32/crt_files.h"

namespace {

constexpr uint32_t TextFieldOffset = 16;
constexpr uint32_t TextFieldSize = 64;
// 16 bytes of time and two texts of 64 make 144 bytes.
constexpr uint32_t SummarySize = TextFieldOffset + 2 * TextFieldSize;

uint16_t u16At(const uint8_t* bytes, uint32_t offset)
{
    return (uint16_t)(bytes[offset] | bytes[offset + 1] << 8);
}

// A caption line; longer texts are cut at the line's end.
__attribute__((format(printf, 2, 3))) void putLine(char* line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, SlotCaptionLineSize, format, args);
    va_end(args);
}

}  // namespace

// The arrays start at zero because reading keeps old values for missing keys and fields, so the
// first read needs defined ones.
SlotScreenLayout::SlotScreenLayout()
    : firstSlotButton(0), deleteMode(0), selectedSlot(0), slotGrid(), captionPos(), thumbPos(), newMarkPos()
{
}

int SlotScreenLayout::read(ConfigFile& config, const char* section, const char* prefix)
{
    readLayoutNumbers(config, section, prefix, "BASE_POS", slotGrid, GridFields);
    // The line pitch is raised to at least the font size so that lines do not overlap: size 24
    // with pitch 0 becomes pitch 24.
    if (readLayoutNumbers(config, section, prefix, "B_TEXT_POS", captionPos, 4) && captionPos[3] < captionPos[2])
        captionPos[3] = captionPos[2];
    readLayoutNumbers(config, section, prefix, "B_THUM_POS", thumbPos, 2);
    readLayoutNumbers(config, section, prefix, "B_NEW_POS", newMarkPos, 6);
    return 1;
}

int readLayoutNumbers(ConfigFile& config, const char* section, const char* prefix, const char* key,
                      int16_t* values, int count)
{
    char name[64];
    char text[260];
    std::snprintf(name, sizeof name, "%s%s", prefix, key);
    if (!config.getString(section, name, text, sizeof text))
        return 0;
    for (int i = 0; i < count; ++i) {
        // Seeding with the present value is what lets a missing field keep it; a negative one
        // survives the trip through unsigned. A number read from the text is cut to 16 bits, so
        // 40000 is stored as -25536.
        uint32_t value = (uint32_t)(int32_t)values[i];
        getFieldNumber(text, (uint32_t)i, ',', &value);
        values[i] = (int16_t)value;
    }
    return 1;
}

// grid[6] is the number of buttons and grid[7] the columns. Both must be positive, which also
// keeps gridCell from dividing by zero.
int gridCellCount(const int16_t* grid)
{
    return grid[7] > 0 && grid[6] > 0 ? grid[6] : 0;
}

int gridCell(const int16_t* grid, int position, GridCell* cell)
{
    if (position < 0 || position >= gridCellCount(grid))
        return 0;
    // With 3 columns, position 5 is row 1, column 2. Fields 9 to 12 are the steps per column and
    // 13 to 16 those per row, so x is grid[0] + grid[13] + 2 * grid[9].
    const int32_t row = position / grid[7];
    const int32_t column = position % grid[7];
    cell->x = grid[0] + row * grid[13] + column * grid[9];
    cell->y = grid[1] + row * grid[14] + column * grid[10];
    cell->sourceX = grid[2] + row * grid[15] + column * grid[11];
    cell->sourceY = grid[3] + row * grid[16] + column * grid[12];
    cell->width = grid[4];
    cell->height = grid[5];
    return 1;
}

int readSlotSummary(const char* path, SlotSummary* summary)
{
    FILE* file = crtFopen(path, "rb");
    if (file == nullptr)
        return 0;
    uint8_t bytes[SummarySize];
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    if (got != sizeof bytes)
        return 0;
    // The order is that of the file, with the day of the week before the day. The summary is
    // written only after a full read, so a failure leaves it as it was.
    uint16_t* fields[8] = {&summary->time.wYear,   &summary->time.wMonth,  &summary->time.wDayOfWeek,
                           &summary->time.wDay,    &summary->time.wHour,   &summary->time.wMinute,
                           &summary->time.wSecond, &summary->time.wMilliseconds};
    for (uint32_t i = 0; i < 8; ++i)
        *fields[i] = u16At(bytes, i * 2);
    // A field from the file that fills its 64 bytes is cut to keep its end.
    for (uint32_t t = 0; t < 2; ++t) {
        std::memcpy(summary->texts[t], bytes + TextFieldOffset + t * TextFieldSize, TextFieldSize);
        summary->texts[t][TextFieldSize - 1] = '\0';
    }
    return 1;
}

int formatSlotCaption(char (*lines)[SlotCaptionLineSize], int style, int saveScreen, uint32_t slot,
                      const SlotSummary* summary)
{
    // All four lines are cleared whatever the style, so lines must have room for 400 bytes.
    std::memset(lines, 0, sizeof(char[SlotCaptionLineSize]) * SlotCaptionLines);
    if (style == 0) {
        if (summary == nullptr) {
            putLine(lines[0], "No.%03u : ----:--:-- --:--", slot);
            return 1;
        }
        const SYSTEMTIME& t = summary->time;
        // Slot 7 prints as 007; month, day and hour are padded with a space, minutes with a zero.
        putLine(lines[0], saveScreen ? "No.%03u : %4d:%2d:%2d %2d:%02d %s%s" : "No.%03u : %4d/%2d/%2d %2d:%02d %s%s",
                slot, t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, summary->texts[0], summary->texts[1]);
        return 1;
    }
    if (style != 1)
        return 1;
    putLine(lines[0], "No.%03u", slot);
    if (summary == nullptr) {
        putLine(lines[1], " ----/--/-- --:--");
        putLine(lines[2], "  ");
        return 1;
    }
    const SYSTEMTIME& t = summary->time;
    putLine(lines[1], " %4d/%2d/%2d %2d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    putLine(lines[2], " %s%s", summary->texts[0], summary->texts[1]);
    return 1;
}
