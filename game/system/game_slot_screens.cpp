// The save and load screens: twins built by the same steps from their own
// configuration section, pictures, sounds and button ids.
#include <cstdio>

#include "engine/platform/path_utils.h"
#include "game/save/save_slots.h"
#include "game/screens/indicator_parts.h"
#include "game/screens/slot_screen_layout.h"
#include "game/system/game_system.h"

namespace {

// Runs the save and load screens through one set of helpers, which take a SlotScreenTwin holding
// what differs between the two. openScreen reads the configuration, makes the textures and adds
// the fixed buttons, then buildPage appends the slots of one page; turning the page repeats that
// last step alone. A click on a slot goes to slotScreenAction, which stores the slot number in the
// screen's layout and gives the owning layer a save, load or delete state. Both screens share the
// button list and the number of the page last shown.
constexpr int BaseTexture = 2128;
constexpr int ButtonTexture = 2138;
constexpr int ThumbnailCanvas = 2139;
constexpr uint32_t PictureKind = 3;
constexpr uint16_t OpenState = 81;
constexpr uint16_t IdleState = 259;
constexpr uint16_t CloseStartState = 4096;
constexpr uint16_t ClosedState = 0xF000;
constexpr uint16_t SaveState = 32;
constexpr uint16_t LoadState = 48;
constexpr uint16_t DeleteState = 64;
// Pictures of the system message box's questions.
constexpr int OverwriteQuestion = 3;
constexpr int LoadQuestion = 4;
constexpr int DeleteQuestion = 5;
constexpr uint32_t PageTabId = 0x2002FC;
constexpr uint16_t PageTabValue = 0x101;
constexpr int CanvasSprite = 1;
const char CaptionFont[] = "ＭＳ　ゴシック";

// The helpers read whatever differs between the screens from here, so a new difference belongs in
// this struct rather than in a branch. emptySlotType is one that changes behaviour: an empty slot
// can be pushed on the save screen but is inert on the load screen.
struct SlotScreenTwin {
    int layer;
    uint16_t kind;
    const char* section;
    const char* prefix;
    const char* basePicture;
    const char* buttonPicture;
    int captionSurface;
    int soundPreset;
    const char* openSound;
    const char* closeSound;
    uint32_t slotId;
    uint16_t emptySlotType;
    uint32_t deleteId;
    uint16_t deleteValue;
    int saveScreen;
};

// Designated initializers must follow the order in which the struct declares its fields, so a new
// field goes in the same place in both tables.
const SlotScreenTwin SaveTwin = {
    .layer = 7, .kind = ScreenSave, .section = "SAVE", .prefix = "SAVE_",
    .basePicture = "sys_save_base", .buttonPicture = "sys_save_button", .captionSurface = 10, .soundPreset = 2,
    .openSound = "sse_021", .closeSound = "sse_022", .slotId = SaveSlotButtonId, .emptySlotType = ButtonPush,
    .deleteId = SaveDeleteButtonId, .deleteValue = 0x101, .saveScreen = 1,
};
const SlotScreenTwin LoadTwin = {
    .layer = 8, .kind = ScreenLoad, .section = "LOAD", .prefix = "LOAD_",
    .basePicture = "sys_load_base", .buttonPicture = "sys_load_button", .captionSurface = 15, .soundPreset = 3,
    .openSound = "sse_031", .closeSound = "sse_032", .slotId = LoadSlotButtonId, .emptySlotType = ButtonInert,
    .deleteId = LoadDeleteButtonId, .deleteValue = 0x201, .saveScreen = 0,
};

SlotScreenLayout& layoutOf(GameSystem& game, const SlotScreenTwin& twin)
{
    return twin.saveScreen ? game.saveLayout : game.loadLayout;
}

// One button of the screen at the list's current index, owned by its layer;
// the "new" mark, which never reacts, takes no sounds.
void addButton(GameSystem& game, const SlotScreenTwin& twin, const GridCell& cell, uint16_t type, uint8_t shape,
               uint16_t value, uint32_t id, int withSounds = 1)
{
    if (!game.resetCurrentButton())
        return;
    if (withSounds)
        game.setCurrentButtonSounds(twin.soundPreset, nullptr, nullptr, 0);
    // Callers read game.buttonCount afterwards as the end of what was added, though nothing here
    // raises it by hand. PartBuilder::add passes 0 as the last argument and raises the count
    // itself.
    game.setCurrentButton(cell.x, cell.y, cell.sourceX, cell.sourceY, cell.width, cell.height, type,
                          LayoutStackedDown, shape, ButtonTexture, value, id, (uint16_t)twin.layer,
                          &game.layers[twin.layer].mainSprite, 1);
}

// A single-button record of the section as a cell; 0 when the key is missing.
int singleButton(GameSystem& game, const SlotScreenTwin& twin, const char* key, GridCell* cell)
{
    // The cell is written after the key has been read, so on a return of 0 it keeps its old
    // contents and must not be used.
    int16_t fields[SlotScreenLayout::SingleFields] = {};
    if (!readLayoutNumbers(game.config, twin.section, twin.prefix, key, fields, SlotScreenLayout::SingleFields))
        return 0;
    *cell = GridCell{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    return 1;
}

void startFade(GameSystem& game, ScreenLayer& layer, float from, float to)
{
    // Both sprites get the same fade at the same frame time, or the canvas would drift apart from
    // the background.
    startIndicatorFade(layer.mainSprite, 0, 0, from, to, game.frameTime);
    startIndicatorFade(layer.extraSprites[CanvasSprite], 0, 0, from, to, game.frameTime);
}

uint32_t firstSlotOfPage(const ScreenLayer& layer)
{
    // Slots count from 1: with 10 slots a page, page 0 starts at 1 and page 2 at 21. A negative
    // page counts as 0, since cast to unsigned it would give a huge number.
    return layer.itemCount * (uint32_t)(layer.page > 0 ? layer.page : 0) + 1;
}

// Rebuilds the part of the screen that changes with the page. It depends on openScreen having set
// the layout, the two drawing surfaces, itemCount and firstSlotButton.
int buildPage(GameSystem& game, const SlotScreenTwin& twin, int32_t page)
{
    ScreenLayer& layer = game.layers[twin.layer];
    SlotScreenLayout& layout = layoutOf(game, twin);
    // Written first, because firstSlotOfPage takes the page from the layer.
    layer.page = page;
    const uint32_t first = firstSlotOfPage(layer);
    // Goes back to the end of the fixed buttons: the tabs and the delete button survive a page
    // change, while the old slots and the mark are overwritten.
    game.buttonCount = layout.firstSlotButton;
    game.selectRadioButton(ButtonRadio, PageTabValue, PageTabId, page, 1);

    Renderer& renderer = game.renderer;
    TextSurface& captions = renderer.textSurfaces[twin.captionSurface];
    // The caption surface and the thumbnail canvas last from page to page. Without clearing them,
    // an empty slot would still show what the former page had in its place.
    captions.fillAlpha(0);
    renderer.textures[ThumbnailCanvas].fillAlpha(0);
    captions.openFont(game.window.window, layout.captionPos[2]);

    // The low byte is the caption style, and thumbnails need a high byte of exactly 1: 0x100 is
    // style 0 with thumbnails, 0x002 is style 2 without.
    const int style = layer.slotType & 0xFF;
    const bool thumbnails = (layer.slotType >> 8) == 1;
    // The number of cells comes from the grid, but the first slot comes from itemCount. The two
    // settings have to agree, or slots would be repeated or left out between pages.
    const int count = gridCellCount(layout.slotGrid);
    GridCell cell;
    for (int position = 0; position < count && gridCell(layout.slotGrid, position, &cell); ++position) {
        const uint32_t slot = first + (uint32_t)position;
        char path[SavePathSize];
        SlotSummary summary;
        // A file that exists but yields no summary is shown as empty, without a thumbnail.
        // slotExists, which is used on a click, asks for the file alone.
        const bool used = saveDataPath(path, sizeof path, game.files.saveFolder, slot) && fileExists(path)
                          && readSlotSummary(path, &summary);
        // The value counts from 1 within the page; selectSlot adds the start of the page again.
        addButton(game, twin, cell, used ? (uint16_t)ButtonPush : twin.emptySlotType, HitRect,
                  (uint16_t)(position + 1), twin.slotId);
        char lines[SlotCaptionLines][SlotCaptionLineSize];
        formatSlotCaption(lines, style, twin.saveScreen, slot, used ? &summary : nullptr);
        game.drawTextLines(twin.captionSurface, cell.x + layout.captionPos[0], cell.y + layout.captionPos[1],
                           layout.captionPos[3], SlotCaptionLines, lines);
        if (thumbnails && used)
            game.loadThumbnail(slot, ThumbnailCanvas, cell.x + layout.thumbPos[0], cell.y + layout.thumbPos[1]);
    }
    // The slot range ends before the mark, which gets a range of its own. That second range stays
    // at 0 and 0 on a page without the slot saved last.
    layer.buttonLast = game.buttonCount;
    layer.buttonFirst2 = layer.buttonLast2 = 0;

    // A second walk over the grid places the mark's button behind those of all the slots. Slot
    // numbers within a page differ, so at most one cell matches.
    for (int position = 0; position < count && gridCell(layout.slotGrid, position, &cell); ++position) {
        if (first + (uint32_t)position != game.saveBookkeeping.lastSavedSlot)
            continue;
        layer.buttonFirst2 = game.buttonCount;
        const int16_t* mark = layout.newMarkPos;
        // The first two numbers shift the mark from its slot's cell; the other four are taken as
        // they stand.
        const GridCell markCell{cell.x + mark[0], cell.y + mark[1], mark[2], mark[3], mark[4], mark[5]};
        addButton(game, twin, markCell, ButtonInert, HitNever, (uint16_t)(position + 1), 0, 0);
        layer.buttonLast2 = game.buttonCount;
    }

    layer.extraSprites[CanvasSprite].setSourceRect(0, 0, game.windowWidth, game.windowHeight);
    layer.extraVisible[CanvasSprite] = 1;
    layer.textVisible[0] = 1;
    // Both screens write this one number, so the load screen opens at the page last shown on the
    // save screen, provided it has that page.
    game.saveBookkeeping.lastPage = (uint32_t)(page > 0 ? page : 0);
    return 1;
}

int openScreen(GameSystem& game, const SlotScreenTwin& twin, uint32_t byScript)
{
    ScreenLayer& layer = game.layers[twin.layer];
    SlotScreenLayout& layout = layoutOf(game, twin);
    ConfigFile& config = game.config;
    layer.reset();
    layer.kind = twin.kind;
    layer.readyState = IdleState;
    layer.cancelState = CloseStartState;
    layer.runOnClose = byScript;
    if (!byScript)
        layer.messageWindowOnClose = 1;
    // This screen's buttons start after those already in the list, and the old length is kept in
    // the layer.
    layer.savedButtonCount = layer.buttonFirst = game.buttonCount;
    std::snprintf(layer.pictureNames[0], ScreenLayer::PictureNameSize, "%s", twin.basePicture);
    std::snprintf(layer.pictureNames[1], ScreenLayer::PictureNameSize, "%s", twin.buttonPicture);

    char key[64];
    std::snprintf(key, sizeof key, "%sTYPE", twin.prefix);
    uint32_t type = 0x100;  // without the key: one-line captions and thumbnails
    config.getHex(twin.section, key, &type);
    layer.slotType = (uint16_t)type;
    uint32_t pages = 0, perPage = 0;
    std::snprintf(key, sizeof key, "%sPAGE_MAX", twin.prefix);
    config.getInt(twin.section, key, &pages);
    std::snprintf(key, sizeof key, "%sCOUNT_MAX", twin.prefix);
    config.getInt(twin.section, key, &perPage);
    // Slot numbers stay three digits: the files beyond are not the player's.
    layer.pageCount = (int32_t)(pages < 999 ? pages : 999);
    // The comparison is unsigned, so even a huge number is cut to 999. Without the key the count
    // is 0, and firstSlotOfPage then gives slot 1 for any page.
    layer.itemCount = perPage < 999 ? perPage : 999;
    // Has to come before the caption surface is set up, which is given captionPos[2] together with
    // the font.
    layout.read(config, twin.section, twin.prefix);

    game.loadImageSlot(twin.basePicture, BaseTexture, PictureKind);
    game.loadImageSlot(twin.buttonPicture, ButtonTexture, PictureKind);
    // The format has an alpha channel, which buildPage needs to clear the canvas to transparent.
    // Direct3D keeps a system memory copy of textures in the managed pool, so they need not be
    // made again after a lost device.
    game.renderer.createTexture(ThumbnailCanvas, game.windowWidth, game.windowHeight, D3DFMT_A8R8G8B8,
                                D3DPOOL_MANAGED);
    game.setupTextSlot(twin.captionSurface, CaptionFont, layout.captionPos[2], 0, game.windowWidth,
                       game.windowHeight);
    layer.textureBase = BaseTexture;
    layer.extraTextureBase = ButtonTexture;
    layer.textBase = (uint32_t)twin.captionSurface;
    layer.visible = 1;
    layer.mainSprite.setSourceRect(0, 0, game.windowWidth, game.windowHeight);
    layer.extraSprites[CanvasSprite].setSourceRect(0, 0, game.windowWidth, game.windowHeight);
    startFade(game, layer, 0.0f, 1.0f);

    int16_t tabs[SlotScreenLayout::GridFields] = {};
    if (readLayoutNumbers(config, twin.section, twin.prefix, "PAGE_POS", tabs, SlotScreenLayout::GridFields)) {
        GridCell cell;
        // The loop ends when gridCell refuses an index. The tabs share one id and one value, and
        // buildPage picks among them by page number.
        for (int i = 0; gridCell(tabs, i, &cell); ++i)
            addButton(game, twin, cell, ButtonRadio, HitRect, PageTabValue, PageTabId);
    }
    GridCell single;
    if (singleButton(game, twin, "AUTO_POS", &single)) {
        addButton(game, twin, single, ButtonRadio, HitRect, PageTabValue, PageTabId);
        // This tab stands for one more page after the numbered ones: with PAGE_MAX 10 and 10 slots
        // a page, it is page 10 with slots 101 to 110.
        ++layer.pageCount;
    }
    // The layout outlives the screen, so a mode left on from the last visit would turn the first
    // click on a slot into a delete question.
    layout.deleteMode = 0;
    if (singleButton(game, twin, "DEL_POS", &single))
        addButton(game, twin, single, ButtonToggle, HitRect, twin.deleteValue, twin.deleteId);

    // Taken after the last fixed button and before the first page, because buildPage rewinds the
    // list to this index.
    layout.firstSlotButton = game.buttonCount;
    // The last page may come from the other screen's grid or from a file: a
    // page this screen does not have opens its first.
    const uint32_t lastPage = game.saveBookkeeping.lastPage;
    // With 11 pages, a stored 10 is kept and a stored 11 becomes page 0.
    layer.page = lastPage < (uint32_t)layer.pageCount ? (int32_t)lastPage : 0;
    buildPage(game, twin, layer.page);

    game.openLayer(twin.layer, OpenState);
    game.hideMessageWindowNow();
    game.cancelWait(1);
    game.playEffect(ChannelSystem, twin.openSound, 0, 100, KindOnce, 1);
    return 1;
}

// Starts the fade and the sound and returns without waiting for either. The cancel state set at
// opening is replaced, while the buttons and textures are left in place.
int closeAnimation(GameSystem& game, const SlotScreenTwin& twin)
{
    ScreenLayer& layer = game.layers[twin.layer];
    layer.cancelState = ClosedState;
    startFade(game, layer, 1.0f, 0.0f);
    game.playEffect(ChannelSystem, twin.closeSound, 0, 100, KindOnce, 1);
    return 1;
}

// Asks the disk at the moment of the click, so a file that came or went since the page was built
// counts as it is now.
bool slotExists(const GameSystem& game, uint32_t slot)
{
    char path[SavePathSize];
    return saveDataPath(path, sizeof path, game.files.saveFolder, slot) && fileExists(path);
}

int selectSlot(GameSystem& game, const SlotScreenTwin& twin, uint16_t value)
{
    // On page 2 with 10 slots a page, value 3 gives 21 - 1 + 3 = slot 23. The layer's page must
    // still be the one the button was built for.
    layoutOf(game, twin).selectedSlot = firstSlotOfPage(game.layers[twin.layer]) - 1 + value;
    return 1;
}

}  // namespace

int GameSystem::openSaveScreen(uint32_t byScript)
{
    return openScreen(*this, SaveTwin, byScript);
}

int GameSystem::openLoadScreen(uint32_t byScript)
{
    return openScreen(*this, LoadTwin, byScript);
}

int GameSystem::buildSavePage(int32_t page)
{
    return buildPage(*this, SaveTwin, page);
}

int GameSystem::buildLoadPage(int32_t page)
{
    return buildPage(*this, LoadTwin, page);
}

int GameSystem::closeSaveAnimation()
{
    return closeAnimation(*this, SaveTwin);
}

int GameSystem::closeLoadAnimation()
{
    return closeAnimation(*this, LoadTwin);
}

int GameSystem::setSaveSlotFromButton(uint16_t value)
{
    return selectSlot(*this, SaveTwin, value);
}

int GameSystem::setLoadSlotFromButton(uint16_t value)
{
    return selectSlot(*this, LoadTwin, value);
}

// Returns 1 for a button it has dealt with, and 0 for an id it does not know or a slot button
// whose action is not a layer index. In that last case the slot has already been stored as
// selected, but no state is changed.
int GameSystem::slotScreenAction(Button& button)
{
    ScreenLayer* owner = button.action < LayerCount ? &layers[button.action] : nullptr;
    switch (button.id) {
    case SaveScreenButtonId:
    case LoadScreenButtonId:
        // Over anything but the message page only the new screen's buttons are tested.
        if (screenMode != ScreenMessage)
            modalButtonFirst = (int32_t)buttonCount;
        // Opening adds buttons to the list, so the count had to be noted before this call. The 0
        // says that no script asked for the screen, which makes openScreen set
        // messageWindowOnClose.
        return button.id == SaveScreenButtonId ? openSaveScreen(0) : openLoadScreen(0);
    case SaveDeleteButtonId:
        // The mode simply follows the toggle, so it holds for one slot after another until the
        // toggle changes or the screen is opened again.
        saveLayout.deleteMode = button.selected;
        return 1;
    case LoadDeleteButtonId:
        loadLayout.deleteMode = button.selected;
        return 1;
    case SaveSlotButtonId:
    case LoadSlotButtonId:
        break;
    default:
        return 0;
    }
    const bool save = button.id == SaveSlotButtonId;
    if (save)
        setSaveSlotFromButton(button.value);
    else
        setLoadSlotFromButton(button.value);
    const SlotScreenLayout& layout = save ? saveLayout : loadLayout;
    if (!owner)
        return 0;
    // The state written after the question stands when the box cannot be shown.
    const bool used = slotExists(*this, layout.selectedSlot);
    // In delete mode a click on an empty slot does nothing: there is no file to ask about, and the
    // layer keeps its state.
    if (layout.deleteMode) {
        if (used) {
            openSystemMessageBox(DeleteQuestion, DeleteState, 1);
            owner->state = DeleteState;
        }
    } else {
        // An empty slot is saved at once; a used one is overwritten or loaded on yes.
        const uint16_t state = save ? SaveState : LoadState;
        if (used)
            openSystemMessageBox(save ? OverwriteQuestion : LoadQuestion, state, 1);
        owner->state = state;
    }
    return 1;
}
