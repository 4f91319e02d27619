// The settings screen in screen layer 9: opening with its fade, each page
// built from the SYSTEM_PARTS records of section SYSTEM, and the closing fade.
#include <algorithm>
#include <cstdio>

#include "engine/platform/number_utils.h"
#include "engine/platform/text_utils.h"
#include "game/screens/settings_layout.h"
#include "game/system/game_system.h"

namespace {

// Turns configuration text into the settings screen's buttons in the game's shared button list.
// openSettingsScreen prepares the layer, loads the pictures and calls buildSettingsPage, which
// rewinds the list and passes the text of each part to addSettingsPart. That method parses the
// text, looks up its kind and lets a PartBuilder or one of the add functions append buttons,
// pressed or placed according to the current settings, sound channels and voice table. Clicks are
// not handled here; a button carries an id and a value for that. The list's length must be saved
// before the first button is added, because later builds go back to it.
constexpr int SettingsLayer = 9;
// The save and load screens use the same numbers, 2128 for the base picture and 2138 for the
// buttons, so loading one screen's pictures replaces the other's. The three button pictures here
// take 2138 to 2140.
constexpr uint32_t BaseSlot = 2128;
constexpr uint32_t ButtonSlot = 2138;
constexpr int ButtonPictures = 3;
constexpr uint32_t SystemPictures = 3;
constexpr uint32_t TextBase = 20;
constexpr uint16_t StateReady = 258;
constexpr uint16_t StateCancel = 4096;
constexpr uint16_t StateOpening = 80;
constexpr uint16_t StateClose = 0xF000;
constexpr uint32_t FadeMs = 500;
constexpr uint16_t OwnerLayer = SettingsLayer;
// The keys write the part number with two digits, so 99 is the highest that fits.
constexpr int MaxParts = 99;
// No real page: the parts from SYSTEM_PARTS_9901 on are added after those of whichever page is
// being built.
constexpr int CommonPage = 99;
constexpr uint32_t VolumeKnobId = 0x701002;

constexpr uint16_t TypePlain = 0x200;
constexpr uint16_t TypeToggle = 0x202;
constexpr uint16_t TypeRadio = 0x211;
constexpr uint16_t TypeSlider = 0x221;

constexpr uint16_t SoundSwitchValue = 0x100;
constexpr uint16_t SoundVolumeValue = 0x200;
constexpr uint16_t CategoryValue = 0x300;
// Three above CategoryValue, just as settings byte 173 is three above 170. In both groups the
// value 0x300 + n therefore stands for byte 170 + n.
constexpr uint16_t Category2Value = 0x303;
constexpr uint16_t SoundCheckValue = 0x3F0;
constexpr uint16_t SpotValue = 0x400;
constexpr uint16_t VoiceToggleValue = 0x500;
constexpr uint16_t VoiceRadioValue = 0x600;

// The screen's main sprite faded from one alpha to the other.
void startFade(Sprite& sprite, float from, float to, uint32_t now)
{
    // The starting alpha is set before the keyframe is seeded, and the target and length are given
    // before it is added. The clock comes last, set to the current frame, so that the 500 ms count
    // from now.
    sprite.setAlphaWithMode(from, AnimOff);
    sprite.seedKeyframe();
    sprite.setKeyframeAlpha(AnimLinear, to);
    sprite.setKeyframeDuration(FadeMs);
    sprite.addKeyframe();
    sprite.setTime(now);
}

// Builds the buttons of one part into the list after the ones already there.
class PartBuilder {
public:
    // Keeps references to the game and the record, so both must outlive the builder.
    // addCharacterParts therefore declares its resized copy of a record before the builder that
    // uses it.
    PartBuilder(GameSystem& game, const SettingsPartRecord& record, uint32_t texture, uint32_t id)
        : game(game), record(record), texture(texture), id(id)
    {
    }

    // Code that goes on to change the button at buttonCount - 1 has to ask this first: after a
    // refused add, that index belongs to an older button.
    bool full() const { return game.buttonCount >= (uint32_t)GameSystem::ButtonListSize; }

    // One button with the part's texture, owner and parent; pressed shows it
    // selected. A full list takes no more.
    int add(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, uint16_t type, uint16_t value, int preset,
            bool pressed, uint32_t buttonId)
    {
        if (full())
            return 0;
        ScreenLayer& layer = game.layers[SettingsLayer];
        // The current button is the one at index buttonCount. The count goes up at the very end,
        // so the sounds and the pressed state still reach this button before then.
        game.resetCurrentButton();
        game.setCurrentButton(x, y, sourceX, sourceY, record.width, record.height, type, 1, 1, texture, value,
                              buttonId, OwnerLayer, &layer.mainSprite, 0);
        // Preset 99 passes strings where the other presets pass null. A negative preset sets no
        // sounds at all, which is what the slider knobs use.
        if (preset == 99)
            game.setCurrentButtonSounds(99, "", "", 0);
        else if (preset >= 0)
            game.setCurrentButtonSounds(preset, nullptr, nullptr, 0);
        if (pressed)
            press(game.buttons[game.buttonCount]);
        ++game.buttonCount;
        return 1;
    }

    // Position and picture source both follow from row and column, and the button takes the part's
    // id. Parts whose picture does not follow the grid call add directly.
    int addCell(int32_t row, int32_t column, uint16_t type, uint16_t value, int preset, bool pressed)
    {
        int32_t x = 0, y = 0, sourceX = 0, sourceY = 0;
        record.gridCell(row, column, &x, &y, &sourceX, &sourceY);
        return add(x, y, sourceX, sourceY, type, value, preset, pressed, id);
    }

    static void press(Button& button)
    {
        button.selected = 1;
        button.setState(ButtonPressed);
    }

    // Buttons in row 0 while below both the count and the columns.
    int32_t rowLength() const
    {
        // Count 3 with 5 columns gives 3. A zero or negative result is passed on as it is and
        // makes the callers' loops run no times.
        const int32_t length = record.count < record.columns ? record.count : record.columns;
        return length < GameSystem::ButtonListSize ? length : GameSystem::ButtonListSize;
    }

    // A row of choices for one value: button i stands for value i.
    int choiceRow(uint16_t value, int32_t chosen)
    {
        // With three choices and chosen 2, the third button is pressed. A chosen value outside the
        // row, such as the -1 that settingsByte gives for a bad index, leaves the row with none
        // pressed.
        for (int32_t i = 0; i < rowLength(); ++i)
            addCell(0, i, TypeRadio, value, 1, i == chosen);
        return 1;
    }

    // The grid row by row, at most count buttons; visit(row, column, index)
    // makes each one.
    template <class Visit>
    int grid(Visit visit)
    {
        // The index counts cells, not buttons: count 5 with 3 columns visits (0,0) to (0,2) as 0
        // to 2, then (1,0) and (1,1) as 3 and 4. A visitor may add no button or several for a
        // cell, so fullness is tested again before each visit.
        int32_t index = 0;
        if (record.columns <= 0)
            return 1;  // no cell in any row: rows are not walked at all
        for (int32_t r = 0; r < record.rows && index < record.count && !full(); ++r) {
            for (int32_t k = 0; k < record.columns && index < record.count && !full(); ++k)
                visit(r, k, index++);
        }
        return 1;
    }

    GameSystem& game;
    const SettingsPartRecord& record;
    uint32_t texture;
    uint32_t id;
};

int32_t settingsByte(const GameSystem& game, uint32_t index)
{
    // An index past the table gives -1. That equals no column and is not above zero, so the
    // callers show nothing as pressed for it.
    return index < sizeof(game.vars.kind5) ? game.vars.kind5[index] : -1;
}

// The knob's offset along a travel for a percent, cut towards zero.
int32_t knobOffset(int32_t travel, uint32_t percent)
{
    // A travel of 150 at 33 percent gives 49.5 and so 49, and a travel of -150 gives -49. The
    // clamp comes before the cast because converting a double outside the range of int32_t is
    // undefined.
    return (int32_t)std::clamp((double)travel * (double)percent * 0.01, -2147483648.0, 2147483647.0);
}

// A row belongs to the sound channel with its number; its first button stands for off and its last
// for on. Which button is the last is known when the row ends, so the buttons are added unpressed
// and finishRow presses one of them afterwards.
int addSoundSwitches(PartBuilder& part, const GameSystem& game)
{
    int32_t rowFirst = -1, rowLast = -1, currentRow = -1;
    auto finishRow = [&]() {
        // Nothing has been added before the first row, and a grid without cells leaves currentRow
        // at -1 to the end.
        if (currentRow < 0)
            return;
        // A row beyond the sound channels is shown as off instead of reading past the channel
        // array.
        const bool on = currentRow < SoundChannelCount && game.channels[currentRow].enabled;
        PartBuilder::press(part.game.buttons[on ? rowLast : rowFirst]);
    };
    part.grid([&](int32_t r, int32_t k, int32_t) {
        if (r != currentRow) {
            finishRow();
            currentRow = r;
            rowFirst = (int32_t)part.game.buttonCount;
        }
        // buttonCount is the index the next button will get, so it is noted before addCell raises
        // it.
        rowLast = (int32_t)part.game.buttonCount;
        part.addCell(r, k, TypeRadio, (uint16_t)(SoundSwitchValue + r), 1, false);
    });
    // A change of row finishes the row before it, which leaves the last row still open here.
    finishRow();
    return 1;
}

// Puts one knob per sound channel along row 0. The grid position is the knob's place at 0 percent,
// and rowStep[2] and rowStep[3] are its travel to 100 percent: from x 200 with a travel of 100, a
// volume of 70 percent puts the knob at 270.
int addVolumeSliders(PartBuilder& part, GameSystem& game)
{
    const SettingsPartRecord& record = part.record;
    const int32_t travelX = record.rowStep[2], travelY = record.rowStep[3];
    for (int32_t i = 0; i < part.rowLength() && i < SoundChannelCount && !part.full(); ++i) {
        int32_t x = 0, y = 0, sourceX = 0, sourceY = 0;
        record.gridCell(0, i, &x, &y, &sourceX, &sourceY);
        const uint32_t percent = game.channels[i].volumePercent();
        // The knobs share the record's own picture source, so the source worked out by gridCell is
        // left unused.
        part.add(clampedSum(x, knobOffset(travelX, percent)), clampedSum(y, knobOffset(travelY, percent)),
                 record.sourceX, record.sourceY, TypePlain, (uint16_t)(SoundVolumeValue + i), -1, false, part.id);
        // The loop has tested for a full list, so the last button is the knob just added. Its drag
        // range starts at the 0 percent position, not at the place where the knob stands now.
        Button& knob = game.buttons[game.buttonCount - 1];
        knob.setDragRange(x, y, clampedSum(x, travelX), clampedSum(y, travelY), TypeSlider);
    }
    return 1;
}

// In the second group a toggle at index 1 shows byte 174 and gets the value 0x304. Radio row 1
// uses the same byte and value, but presses the column equal to the byte. effectCategory reads
// these bytes to decide whether an effect is heard.
int addCategorySwitches(PartBuilder& part, const GameSystem& game, uint16_t switchRow, bool second)
{
    const uint32_t firstByte = second ? 173 : 170;
    const uint16_t baseValue = second ? Category2Value : CategoryValue;
    // A switch type not in the table gives toggles, the type that stands
    // for one byte per button.
    const uint16_t type = switchRow != SettingsNone ? SwitchTypeTable[switchRow].buttonType : TypeToggle;
    // A radio row stands for one byte; any other button for the byte of its
    // place in the grid, which its value names so a click changes that byte.
    part.grid([&](int32_t r, int32_t k, int32_t index) {
        const int32_t offset = type == TypeRadio ? r : index;
        const bool pressed = type == TypeRadio ? settingsByte(game, firstByte + (uint32_t)r) == k
                                               : settingsByte(game, firstByte + (uint32_t)index) > 0;
        part.addCell(r, k, type, (uint16_t)(baseValue + offset), 1, pressed);
    });
    return 1;
}

// Row r stands for settings byte 110 + r, and the column equal to that byte is pressed: a 2 in
// byte 111 presses the third button of the second row.
int addSpotRows(PartBuilder& part, const GameSystem& game)
{
    part.grid([&](int32_t r, int32_t k, int32_t) {
        part.addCell(r, k, TypeRadio, (uint16_t)(SpotValue + r), 1, settingsByte(game, 110 + (uint32_t)r) == k);
    });
    return 1;
}

// PLAY_SWITCH and PLAY_VOLUME of section CHARACTER: per character a switch
// (or a pair of radio buttons) and a volume slider at its grid position.
int addCharacterParts(PartBuilder& part, GameSystem& game)
{
    char text[260] = {};
    // Use of the switch fields after the first two: 2 the type, 3 and 4 the offset from the cell,
    // 5 and 6 the picture source, 7 and 8 the size, 9 to 12 the second radio button's shifts in
    // place and source, 13 to 16 the source steps per column and per row. In the volume record,
    // fields 3 to 8 have the same use and 9 and 10 are the knob's travel.
    int32_t sw[17] = {}, vol[11] = {};
    // A missing key leaves the zeros in the array. The value starts at 0 for each field, so a
    // field that cannot be read does not take over the one before it.
    auto readFields = [&](const char* key, int32_t* fields, int count) {
        text[0] = 0;
        if (!game.config.getString("CHARACTER", key, text, sizeof text))
            return 0;
        for (int i = 0; i < count; ++i) {
            uint32_t value = 0;
            getFieldU32(text, (uint32_t)i, ',', &value);
            fields[i] = (int32_t)value;
        }
        return 1;
    };
    // Field 0 turns the record on and field 1 picks a button picture. The range test keeps the
    // texture number within the three slots this screen loads.
    const bool switches = readFields("PLAY_SWITCH", sw, 17) && sw[0] != 0 && sw[1] >= 0 && sw[1] < ButtonPictures;
    const bool volumes = readFields("PLAY_VOLUME", vol, 11) && vol[0] != 0 && vol[1] >= 0 && vol[1] < ButtonPictures;
    const int32_t characters = (int32_t)game.voices.total;
    part.grid([&](int32_t r, int32_t k, int32_t index) {
        // Cells past the last character stay empty, though the grid goes on counting them.
        if (index >= characters)
            return;
        int32_t x = 0, y = 0, unusedX = 0, unusedY = 0;
        part.record.gridCell(r, k, &x, &y, &unusedX, &unusedY);
        float factor = 0.0f;
        const bool enabled = game.voices.voiceSettings(index, &factor) != 0;
        if (switches && (sw[2] == 0 || sw[2] == 1)) {
            // With source 0, a column step of 40 and a row step of 10, row 1 column 2 reads from 0
            // + 2 * 40 + 1 * 10 = 90. The products are taken in 64 bits because overflow in 32
            // bits would be undefined.
            const int32_t sourceX = (int32_t)(sw[5] + (int64_t)k * sw[13] + (int64_t)r * sw[15]);
            const int32_t sourceY = (int32_t)(sw[6] + (int64_t)k * sw[14] + (int64_t)r * sw[16]);
            // The switch has a size of its own, and add takes the size from the record, so a copy
            // of the record carries it.
            SettingsPartRecord sized = part.record;
            sized.width = sw[7];
            sized.height = sw[8];
            PartBuilder sizedPart(game, sized, ButtonSlot + (uint32_t)sw[1], part.id);
            if (sw[2] == 0) {
                sizedPart.add(clampedSum(x, sw[3]), clampedSum(y, sw[4]), sourceX, sourceY, TypeToggle,
                              (uint16_t)(VoiceToggleValue + index), 1, enabled, part.id);
            } else {
                // Both radio buttons share this value. The first stands for off and the second for
                // on, so exactly one of the two starts out pressed.
                const uint16_t value = (uint16_t)(VoiceRadioValue + index);
                sizedPart.add(clampedSum(x, sw[3]), clampedSum(y, sw[4]), sourceX, sourceY, TypeRadio, value, 1,
                              !enabled, part.id);
                sizedPart.add(clampedSum(x, sw[3], sw[9]), clampedSum(y, sw[4], sw[10]), clampedSum(sourceX, sw[11]),
                              clampedSum(sourceY, sw[12]), TypeRadio, value, 1, enabled, part.id);
            }
        }
        // The switch may have taken the last place in the list. Without this test the drag range
        // below would land on a button that is not the knob.
        if (volumes && !part.full()) {
            SettingsPartRecord sized = part.record;
            sized.width = vol[7];
            sized.height = vol[8];
            PartBuilder knobPart(game, sized, ButtonSlot + (uint32_t)vol[1], VolumeKnobId);
            const int32_t startX = clampedSum(x, vol[3]), startY = clampedSum(y, vol[4]);
            const int32_t volume = game.voices.voiceVolume(index);
            // A negative volume counts as 0; cast as it is, it would become a huge percent.
            const uint32_t percent = volume > 0 ? (uint32_t)volume : 0;
            // The value 0x500 + index is the one this character's toggle would have, but the knob
            // is given VolumeKnobId in place of the part's id.
            knobPart.add(clampedSum(startX, knobOffset(vol[9], percent)),
                         clampedSum(startY, knobOffset(vol[10], percent)), vol[5], vol[6], TypePlain,
                         (uint16_t)(VoiceToggleValue + index), -1, false, VolumeKnobId);
            game.buttons[game.buttonCount - 1].setDragRange(startX, startY, clampedSum(startX, vol[9]),
                                                            clampedSum(startY, vol[10]), TypeSlider);
        }
    });
    return 1;
}

}  // namespace

int GameSystem::openSettingsScreen(uint32_t byScript)
{
    ScreenLayer& layer = layers[SettingsLayer];
    // The reset has to come before the fields below are filled, or it would undo them.
    layer.reset();
    layer.kind = ScreenSettings;
    layer.readyState = StateReady;
    layer.cancelState = StateCancel;
    layer.runOnClose = byScript;
    if (!byScript)
        layer.messageWindowOnClose = 1;
    // The buttons already in the list belong to what was there before. Each page build returns to
    // this count, which drops the settings buttons and keeps the older ones.
    layer.savedButtonCount = layer.buttonFirst = buttonCount;

    for (int i = 0; i < ButtonPictures; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "sys_system_button_%02d", i + 1);
        loadImageSlot(name, (int)ButtonSlot + i, SystemPictures);
    }
    // Without the key the page count is 0, and page 0 is still built.
    uint32_t pages = 0;
    config.getInt("SYSTEM", "SYSTEM_PAGE_MAX", &pages);
    layer.pageCount = (int32_t)pages;
    layer.textureBase = BaseSlot;
    layer.extraTextureBase = ButtonSlot;
    layer.textBase = TextBase;

    layer.mainSprite.setSourceRect(0, 0, windowWidth, windowHeight);
    startFade(layer.mainSprite, 0.0f, 1.0f, frameTime);
    buildSettingsPage(0);

    openLayer(SettingsLayer, StateOpening);
    hideMessageWindowNow();
    endAutoMode();
    playEffect(ChannelSystem, "sse_011", 0, 100, KindOnce, 1);
    return 1;
}

// Page 0 loads sys_system_base_01 and reads SYSTEM_PARTS_0101, 0102 and so on until a number is
// missing, so a gap in the numbering ends that group; the common parts follow. layer.page is read
// by the page tabs but not written here, so a caller turning the page has to set it first.
int GameSystem::buildSettingsPage(int32_t page)
{
    ScreenLayer& layer = layers[SettingsLayer];
    char name[32];
    std::snprintf(name, sizeof name, "sys_system_base_%02d", page + 1);
    // Without the picture the build stops before the list is rewound, so the buttons from before
    // stay as they were.
    if (!loadImageSlot(name, (int)BaseSlot, SystemPictures))
        return 0;
    layer.visible = 1;
    buttonCount = layer.savedButtonCount;
    const int pageNumbers[] = {page + 1, CommonPage};
    for (int pageNumber : pageNumbers) {
        for (int n = 1; n <= MaxParts; ++n) {
            char key[32], text[260] = {};
            std::snprintf(key, sizeof key, "SYSTEM_PARTS_%02d%02d", pageNumber, n);
            if (!config.getString("SYSTEM", key, text, sizeof text))
                break;
            addSettingsPart((uint32_t)n, text);
        }
    }
    layer.buttonLast = buttonCount;
    return 1;
}

// A record with an unknown kind or picture adds nothing and still returns 1, and buildSettingsPage
// goes on to the next number.
int GameSystem::addSettingsPart(uint32_t number, const char* text)
{
    SettingsPartRecord record;
    record.parse(text);
    const uint16_t row = findPartKind(record.kindName);
    // Only the three button pictures of the screen.
    if (row == SettingsNone || record.picture < 0 || record.picture >= ButtonPictures)
        return 1;
    const SettingsPartRow& kind = SettingsPartTable[row];
    PartBuilder part(*this, record, ButtonSlot + (uint32_t)record.picture, kind.buttonId);
    // Kinds without a value range of their own give their buttons the part's number, so
    // renumbering such a part in the configuration changes the value its buttons carry.
    const uint16_t value = (uint16_t)number;
    const ScreenLayer& layer = layers[SettingsLayer];
    switch (kind.kind) {
    case PartScreen:
    case PartGraphic:
    case PartFinishEffect:
    case PartNavi:
    case PartNaviCount:
    case PartRightClick:
    case PartWheel:
    case PartTextSpeed:
    case PartAutoSpeed:
    case PartSkip:
    case PartSkipStopChoice:
    case PartSkipStopEvent:
    case PartSkipStopScene:
    case PartVoiceCut:
    case PartMinigameOption:
        // These kinds differ in the settings byte named by the table, whose value picks the
        // pressed button.
        part.choiceRow(value, settingsByte(*this, kind.settingsByte));
        break;
    case PartPage:
        for (int32_t i = 0; i < part.rowLength(); ++i) {
            int32_t x = 0, y = 0, sourceX = 0, sourceY = 0;
            record.gridCell(0, i, &x, &y, &sourceX, &sourceY);
            // The tabs take their pictures from one horizontal strip: with source x 0 and width
            // 80, tab 2 starts at 160.
            part.add(x, y, record.sourceX + (int32_t)((int64_t)i * record.width), record.sourceY, TypeRadio, value, 1,
                     i == layer.page, kind.buttonId);
        }
        break;
    case PartGame:
    case PartTitle:
    case PartEnd:
    case PartCatchphrase:
        part.addCell(0, 0, TypePlain, value, 1, false);
        break;
    case PartSoundCheck:
        // Here count acts as a mere on or off, and columns gives the number of buttons. Their
        // values run up from 0x3F0.
        for (int32_t i = 0; record.count > 0 && i < record.columns && !part.full(); ++i)
            part.addCell(0, i, TypePlain, (uint16_t)(SoundCheckValue + i), 99, false);
        break;
    case PartSound:
        addSoundSwitches(part, *this);
        break;
    case PartSoundVolume:
        addVolumeSliders(part, *this);
        break;
    case PartEffectCategory:
    case PartEffectCategory2:
        addCategorySwitches(part, *this, findSwitchType(record.switchName), kind.kind == PartEffectCategory2);
        break;
    case PartSpot:
        addSpotRows(part, *this);
        break;
    case PartCharacters:
        addCharacterParts(part, *this);
        break;
    default:
        break;
    }
    return 1;
}

// Starts the fade out and returns at once, leaving the layer's buttons in the list. The cancel
// state set at opening gives way to StateClose.
int GameSystem::closeSettingsAnimation()
{
    ScreenLayer& layer = layers[SettingsLayer];
    layer.cancelState = StateClose;
    layer.mainSprite.reset(0);  // keeps the source rectangle
    startFade(layer.mainSprite, 1.0f, 0.0f, frameTime);
    playEffect(ChannelSystem, "sse_012", 0, 100, KindOnce, 1);
    return 1;
}
