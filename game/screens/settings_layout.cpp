/*
 * Turns the text of a settings page record into numbers and names, and looks such names up in two
 * constant tables. SettingsPartRecord::parse splits the text but keeps the kind and switch names
 * as text, unchecked. findPartKind and findSwitchType give the table row of a name, and gridCell
 * works out a button's place from the parsed base and steps.
 */
#include "game/screens/settings_layout.h"

#include <cstring>

#include "engine/platform/sjis.h"
#include "engine/platform/text_utils.h"

// Two rows share button id 0x700503 and differ in kind and settings byte (173 and 170), so the id
// alone does not identify a part. SettingsPartRowCount must grow with each row added before the
// end row.
const SettingsPartRow SettingsPartTable[SettingsPartRowCount + 1] = {
    {"S_SCREEN", PartScreen, 0x700001, 0},
    {"S_GRAPHIC", PartGraphic, 0x700002, 10},
    {"S_FINISH_EFFECT", PartFinishEffect, 0x700003, 11},
    {"S_ECSTACY_NAVI", PartNavi, 0x700004, 12},
    {"S_ECSTACY_NAVI_COUNT", PartNaviCount, 0x700005, 13},
    {"S_RCLICK", PartRightClick, 0x700101, 60},
    {"S_BWHEEL", PartWheel, 0x700102, 61},
    {"S_TEXTSPEED", PartTextSpeed, 0x700201, 20},
    {"S_AUTOSPEED", PartAutoSpeed, 0x700301, 30},
    {"S_SKIP", PartSkip, 0x700401, 40},
    {"S_SKIP_S_STOP", PartSkipStopChoice, 0x700402, 41},
    {"S_SKIP_E_STOP", PartSkipStopEvent, 0x700403, 42},
    {"S_SKIP_H_STOP", PartSkipStopScene, 0x700404, 43},
    {"S_SOUND", PartSound, 0x700501, SettingsNone},
    {"S_SOUND_VOLUME", PartSoundVolume, 0x700502, SettingsNone},
    {"S_SOUND_HSE02", PartEffectCategory2, 0x700503, 173},
    {"S_SOUND_HSE", PartEffectCategory, 0x700503, 170},
    {"S_SOUND_CHECK", PartSoundCheck, 0x700504, SettingsNone},
    {"S_VOICE_CUT", PartVoiceCut, 0x700506, 164},
    {"S_E_SPOT", PartSpot, 0x700601, 110},
    {"S_CHARASET", PartCharacters, 0x701001, SettingsNone},
    {"S_MG_SET01", PartMinigameOption, 0x10000001, 200},
    {"S_MG_STR01", PartCatchphrase, 0x10000100, SettingsNone},
    {"S_PAGE", PartPage, 0x2002FC, SettingsNone},
    {"S_GAME", PartGame, 0x2002FD, SettingsNone},
    {"S_TITLE", PartTitle, 0x2002FE, SettingsNone},
    {"S_END", PartEnd, 0x2002FF, SettingsNone},
    {"", SettingsNone, 0, SettingsNone},
};

const SwitchTypeRow SwitchTypeTable[SwitchTypeRowCount + 1] = {
    {"SW_GROUP", 0x211},
    {"SW_PUSH", 0x202},
    {"SW_ONE", 0x200},
    {"SW_SLIDE", 0x221},
    {"", SettingsNone},
};

namespace {

// Gives the row's index, not its kind: "S_GRAPHIC" yields 1 although its kind is 0x0002. The end
// field is tested before the name, so the end row's empty name is never compared.
template <typename Row>
uint16_t findRow(const Row* table, uint16_t Row::*endField, const char* name)
{
    if (name == nullptr)
        return SettingsNone;
    for (uint16_t i = 0; table[i].*endField != SettingsNone; ++i) {
        if (sjisEqualsNoCase(name, table[i].name, std::strlen(table[i].name)))
            return i;
    }
    return SettingsNone;
}

int32_t numberField(const char* text, uint32_t index)
{
    uint32_t value = 0;
    getFieldU32(text, index, ',', &value);
    return (int32_t)value;
}

}  // namespace

uint16_t findPartKind(const char* name)
{
    return findRow(SettingsPartTable, &SettingsPartRow::kind, name);
}

uint16_t findSwitchType(const char* name)
{
    return findRow(SwitchTypeTable, &SwitchTypeRow::buttonType, name);
}

// The record is wiped first, so null text leaves it empty rather than unchanged.
int SettingsPartRecord::parse(const char* text)
{
    *this = SettingsPartRecord();
    if (text == nullptr)
        return 0;
    picture = numberField(text, 0);
    getField(text, 1, ',', kindName, sizeof kindName);
    getField(text, 2, ',', switchName, sizeof switchName);
    // Array order is field order: these nine take fields 3 to 11, the column steps 12 to 15 and
    // the row steps 16 to 19.
    int32_t* const fields[] = {&x, &y, &sourceX, &sourceY, &width, &height, &count, &columns, &rows};
    uint32_t index = 3;
    for (int32_t* field : fields)
        *field = numberField(text, index++);
    for (int32_t& step : columnStep)
        step = numberField(text, index++);
    for (int32_t& step : rowStep)
        step = numberField(text, index++);
    return 1;
}

int SettingsPartRecord::gridCell(int32_t row, int32_t column, int32_t* cellX, int32_t* cellY, int32_t* cellSourceX,
                                 int32_t* cellSourceY) const
{
    // Wide sums: steps come from the configuration and may be anything.
    const int64_t base[4] = {x, y, sourceX, sourceY};
    int32_t* const out[4] = {cellX, cellY, cellSourceX, cellSourceY};
    // With x 100, column step 50 and row step 0, row 1, column 2 lands at x 200.
    for (int i = 0; i < 4; ++i)
        *out[i] = (int32_t)(base[i] + (int64_t)row * rowStep[i] + (int64_t)column * columnStep[i]);
    return 1;
}
