// The script-built choice screen (layer 3, screen mode 0x800): a background
// and up to three full-screen pictures, over which the script places its
// choices one command at a time, as rectangles, grid cells or one of two
// positions. The jump to the chosen label is the dispatcher's.
#include <cstdio>

#include "game/script/script_payload.h"
#include "game/system/game_system.h"

namespace {

constexpr int ChoiceLayer = 3;
constexpr uint16_t StateChoiceScreen = 384;
constexpr uint32_t BackgroundPicture = 1;
constexpr uint32_t CharacterPicture = 2;
constexpr int ChoicePictures = 2178;  // normal, hover, pressed looks in 2178..2180
constexpr int MenuTexture = 2186;
constexpr uint32_t ChoiceId = 0x100100;
constexpr uint16_t ChoiceAction = 3;
constexpr int ChoiceSoundPreset = 6;
constexpr size_t CaptionSize = 1024;

enum ChoiceLayoutType : uint16_t {
    LayoutRectangle = 16,
    LayoutGridCell = 32,
    LayoutTwoPositions = 48,
    LayoutDefineGrid = 0x1010,
};

void copyName(char* output, const char* name)
{
    std::snprintf(output, ScreenLayer::PictureNameSize, "%s", name ? name : "");
}

// Steps 1 to 3 of both openings: the layer reset, the bar, the choices' range.
ScreenLayer& beginChoiceLayer(GameSystem& game, uint32_t count, int withMenu)
{
    // A screen opened over one still waiting would return to it on closing
    // and leave the game in a mode with no layer: the old one goes first.
    if (game.layers[ChoiceLayer].isOpen())
        game.closeLayer(ChoiceLayer);
    ScreenLayer& layer = game.layers[ChoiceLayer];
    layer.reset();
    layer.kind = ScreenChoice;
    layer.savedButtonCount = game.buttonCount;
    if (withMenu)
        game.buildModeMenu(ChoiceLayer, MenuTexture);
    layer.buttonFirst = layer.buttonLast = game.buttonCount;
    layer.itemCount = count;
    return layer;
}

// Steps 5 and 6: the layer's slots, visible, and the screen mode taken.
int showChoiceLayer(GameSystem& game, ScreenLayer& layer)
{
    layer.textureBase = 2168;
    layer.extraTextureBase = ChoicePictures;
    layer.textBase = 30;
    layer.mainSprite.setSourceRect(0, 0, game.windowWidth, game.windowHeight);
    layer.visible = 1;
    game.openLayer(ChoiceLayer, StateChoiceScreen);
    game.hideMessageWindowNow();
    return 1;
}

// The availability of the choice being added; a choice past the variables
// has none, so it is never offered.
int32_t availability(const GameSystem& game)
{
    const int32_t value = game.vars.getValue(3, (int32_t)game.layers[ChoiceLayer].nextChoice);
    return value < 0 ? 0 : value;
}

// The button of the choice being added, with its look from pictures 1 to 3
// (layout 0) or from steps over picture 1 (layout 3).
int makeChoiceButton(GameSystem& game, int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t width,
                      int32_t height, const char* caption, int stepped, uint16_t stepX, uint16_t stepY)
{
    ScreenLayer& layer = game.layers[ChoiceLayer];
    if (!game.resetCurrentButton())
        return 0;
    game.setCurrentButtonSounds(ChoiceSoundPreset, nullptr, nullptr, 0);
    game.setCurrentButton(x, y, sourceX, sourceY, width, height, ButtonChoice,
                          stepped ? LayoutFreeStep : LayoutSlotPerState, HitRect, ChoicePictures,
                          (uint16_t)layer.nextChoice, ChoiceId, ChoiceAction, nullptr, 0);
    if (stepped)
        game.setCurrentButtonSteps(stepX, stepY, 0);
    game.setCurrentButtonLabel(caption, 1);
    layer.choiceOffered = 1;
    return 1;
}

// The common tail: the choice counted, and after the last one the screen
// waits (0) or, with nothing offered, closes at once (1).
int countChoice(GameSystem& game)
{
    ScreenLayer& layer = game.layers[ChoiceLayer];
    layer.buttonLast = game.buttonCount;
    ++layer.nextChoice;
    if (--layer.itemCount != 0)
        return 1;
    if (layer.choiceOffered)
        return 0;
    game.closeLayer(ChoiceLayer);
    return 1;
}

}  // namespace

int GameSystem::openChoiceScreen(uint32_t count, const char* background, const char* picture1,
                                 const char* picture2, const char* picture3, int withMenu)
{
    ScreenLayer& layer = beginChoiceLayer(*this, count, withMenu);
    const char* names[4] = {background, picture1, picture2, picture3};
    for (int i = 0; i < 4; ++i)
        copyName(layer.pictureNames[i], names[i]);
    loadSpriteImage(layer.pictureNames[0], 0, 0, 0, BackgroundPicture, 0, 0, 1);
    for (int i = 1; i < 4; ++i)
        loadImageSlot(layer.pictureNames[i], ChoicePictures + i - 1, BackgroundPicture);
    return showChoiceLayer(*this, layer);
}

int GameSystem::openClickScreen(uint32_t count, const char* background, const char* picture1, const char* overlay)
{
    ScreenLayer& layer = beginChoiceLayer(*this, count, 1);
    copyName(layer.pictureNames[0], background);
    copyName(layer.pictureNames[1], picture1);
    copyName(layer.pictureNames[2], overlay);
    loadSpriteImage(layer.pictureNames[0], 0, 0, 0, BackgroundPicture, 0, 0, 1);
    loadImageSlot(layer.pictureNames[1], ChoicePictures, CharacterPicture);
    renderer.textures[ChoicePictures + 1].release();
    loadImageSlot(layer.pictureNames[2], ChoicePictures + 1, CharacterPicture);
    // The overlay is a full-screen button that only shows itself.
    if (resetCurrentButton())
        setCurrentButton(0, 0, 0, 0, 800, 600, ButtonInert, LayoutSlotPerState, HitNever, ChoicePictures + 1,
                         ScreenChoice, 0, ChoiceAction, nullptr, 1);
    layer.buttonLast = buttonCount;
    return showChoiceLayer(*this, layer);
}

int GameSystem::addChoice(int16_t x, int16_t y, int16_t width, int16_t height, const char* caption)
{
    ScreenLayer& layer = layers[ChoiceLayer];
    if (!layer.isOpen() || layer.kind != ScreenChoice || layer.itemCount == 0)
        return 1;
    if (availability(*this) != 0)
        makeChoiceButton(*this, x, y, x, y, width, height, caption, 0, 0, 0);
    return countChoice(*this);
}

int GameSystem::addChoiceLayout(uint16_t type, const ScriptRecord& record)
{
    ScreenLayer& layer = layers[ChoiceLayer];
    if (!layer.isOpen() || layer.kind != ScreenChoice || layer.itemCount == 0)
        return 1;
    // The layout's values follow the type word.
    auto value = [&](int i) { return (int32_t)payloadS16(record, 2 + 2 * (size_t)i); };
    auto steps = [&](int i) { return (uint16_t)payloadU16(record, 2 + 2 * (size_t)i); };
    char caption[CaptionSize];
    const int32_t available = availability(*this);

    switch (type) {
    case LayoutRectangle:
        payloadText(record, 2 + 16, caption, sizeof caption);
        if (available != 0)
            makeChoiceButton(*this, value(0), value(1), value(2), value(3), value(4), value(5), caption, 1, steps(6),
                             steps(7));
        return countChoice(*this);
    case LayoutGridCell: {
        payloadText(record, 2 + 12, caption, sizeof caption);
        if (available < 1 || available > ScriptFile::choiceGridCount)
            return countChoice(*this);
        ChoiceGrid& grid = script.choiceGrids[available - 1];
        // Cells are counted over all rows: find the row the next one lies in.
        int32_t column = grid.next;
        const int rows = grid.rows < 0 ? 0 : (grid.rows > 10 ? 10 : grid.rows);
        for (int row = 0; row < rows && column >= 0; ++row) {
            const int32_t cells = grid.cells[row] < 0 ? 0 : grid.cells[row];
            if (column < cells) {
                makeChoiceButton(*this, grid.x0 + row * grid.rowStepX + column * grid.columnStepX,
                                 grid.y0 + row * grid.rowStepY + column * grid.columnStepY, value(0), value(1),
                                 value(2), value(3), caption, 1, steps(4), steps(5));
                ++grid.next;
                break;
            }
            column -= cells;
        }
        return countChoice(*this);
    }
    case LayoutTwoPositions:
        payloadText(record, 2 + 20, caption, sizeof caption);
        if (available == 1 || available == 2) {
            const int pick = available == 1 ? 0 : 2;
            makeChoiceButton(*this, value(pick), value(pick + 1), value(4), value(5), value(6), value(7), caption, 1,
                             steps(8), steps(9));
        }
        return countChoice(*this);
    case LayoutDefineGrid: {
        const uint16_t number = payloadU16(record, 2);
        if (number >= 1 && number <= ScriptFile::choiceGridCount) {
            ChoiceGrid& grid = script.choiceGrids[number - 1];
            grid.x0 = (int16_t)value(1);
            grid.y0 = (int16_t)value(2);
            grid.columnStepX = (int16_t)value(3);
            grid.columnStepY = (int16_t)value(4);
            grid.rowStepX = (int16_t)value(5);
            grid.rowStepY = (int16_t)value(6);
            grid.rows = (int16_t)value(7);
            for (int i = 0; i < 10; ++i)
                grid.cells[i] = (int16_t)value(8 + i);
            grid.next = 0;
        }
        vars.setValue(3, (int32_t)layer.nextChoice, 1);
        // A definition counts as a choice but never stops the script.
        countChoice(*this);
        return 1;
    }
    default:
        return 1;
    }
}
