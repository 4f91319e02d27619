// The mode menu bar of the choice screen and the gallery: a strip of command
// buttons from section MAPMENU, shown only while the pointer is over it.
#include "engine/platform/text_utils.h"
#include "game/system/game_system.h"

namespace {

// Builds a strip of command buttons along a window edge and shows it while the pointer is inside
// its rectangle. buildModeMenu reads the layout, loads the base picture and the button picture
// into two neighbouring slots, and appends the buttons to the shared list; updateModeMenu then
// compares the pointer with the stored rectangle and switches the strip's alpha. menuBarPresent
// ties the two together: it is cleared at the start of a build and set only near its end, so after
// a build that gave up early the update does nothing.
constexpr const char* MenuSection = "MAPMENU";
constexpr uint32_t SystemPicture = 3;
constexpr uint16_t MenuButtonAction = 1;

struct MenuButtonKey {
    const char* key;
    uint32_t id;
    bool saving;  // left out while the script forbids saving
};

// In the order the buttons are made.
constexpr MenuButtonKey MenuButtonKeys[] = {
    {"MMB_CLOSE", 0x200204, false},  {"MMB_AUTO", 0x200102, false},   {"MMB_SKIP", 0x200101, false},
    {"MMB_JUMP", 0x200103, false},   {"MMB_RETURN", 0x200104, false}, {"MMB_BACKLOG", 0x200303, false},
    {"MMB_SYSTEM", 0x200304, false}, {"MMB_VOICE", 0x200201, false},  {"MMB_SAVE", 0x200301, true},
    {"MMB_LOAD", 0x200302, true},    {"MMB_QSAVE", 0x200202, true},   {"MMB_QLOAD", 0x200203, true},
    {"MMB_MENU", 0x200305, false},   {"MMB_TITLE", 0x2002FE, false},  {"MMB_EXIT", 0x2002FF, false},
};

bool validLayer(int index)
{
    return index >= 0 && index < GameSystem::LayerCount;
}

}  // namespace

int GameSystem::buildModeMenu(int layerIndex, int slot)
{
    // The button picture goes into slot + 1, so the last texture slot is refused as well.
    if (!validLayer(layerIndex) || slot < 0 || slot + 1 >= Renderer::TextureCount)
        return 0;
    ScreenLayer& layer = layers[layerIndex];
    layer.menuBarPresent = 0;
    layer.menuSprite.reset(1);
    layer.menuType = 0;
    layer.menuX = layer.menuY = layer.menuWidth = layer.menuHeight = 0;
    for (int32_t& value : layer.menuRect)
        value = 0;
    // An empty range is stored first, so that an early return below leaves the layer owning no
    // buttons.
    layer.menuButtonFirst = layer.menuButtonLast = buttonCount;

    uint16_t type = 0, width = 0, height = 0;
    config.getShort(MenuSection, "MODE_MENU_TYPE", &type);
    config.getShort(MenuSection, "MMB_WIDTH", &width);
    config.getShort(MenuSection, "MMB_HEIGHT", &height);
    // A missing type stays 0 and ends here, which is how a configuration goes without the bar.
    if (type < 1 || type > 4)
        return 0;
    layer.menuType = type;
    layer.menuWidth = width;
    layer.menuHeight = height;
    // Type 2 puts the strip at the right edge, types 3 and 4 at the bottom, and type 1 at the top
    // left. In a 1280 x 720 window, type 2 with a width of 200 starts at x 1080, and type 3 with a
    // height of 60 at y 660.
    layer.menuX = type == 2 ? (uint16_t)(windowWidth - width) : 0;
    layer.menuY = type >= 3 ? (uint16_t)(windowHeight - height) : 0;
    layer.menuRect[0] = layer.menuX;
    layer.menuRect[1] = layer.menuY;
    layer.menuRect[2] = width;
    layer.menuRect[3] = height;

    if (!loadImageSlot("sys_mode_menu_base", slot, SystemPicture) ||
        !loadImageSlot("sys_mode_menu_button", slot + 1, SystemPicture))
        return 0;

    // Every bar button stands twice, the second copy over the first.
    const bool savingAllowed = vars.kind5[SettingSaveAllowed] != 0;
    // Because of the two passes, six usable entries ask for twelve places in the button list.
    for (int pass = 0; pass < 2; ++pass) {
        for (const MenuButtonKey& entry : MenuButtonKeys) {
            char value[260];
            if (!config.getString(MenuSection, entry.key, value, sizeof value))
                continue;
            uint32_t fields[7] = {};
            for (uint32_t k = 0; k < 7; ++k)
                getFieldNumber(value, k, ',', &fields[k]);
            // A button is left out when its first number is 0. While saving is not allowed, the
            // four entries marked as saving are left out too, and these include the two for
            // loading.
            if (fields[0] == 0 || (entry.saving && !savingAllowed))
                continue;
            if (!resetCurrentButton())
                break;
            setCurrentButtonSounds(0, nullptr, nullptr, 0);
            setCurrentButton((int32_t)fields[1], (int32_t)fields[2], (int32_t)fields[3], (int32_t)fields[4],
                             (int32_t)fields[5], (int32_t)fields[6], ButtonPush, LayoutStackedDown, HitRect,
                             (uint32_t)(slot + 1), (uint16_t)(fields[1] + 256), entry.id, MenuButtonAction,
                             &layer.menuSprite, 1);
        }
    }

    layer.menuBarPresent = 1;
    // Buttons are appended after those already in the list, so the layer's own run goes from
    // menuButtonFirst up to, but not including, this index.
    layer.menuButtonLast = buttonCount;
    layer.menuTextureSlot = (uint32_t)slot;
    layer.menuSprite.reset(1);
    layer.menuSprite.setPosition(0.0f, 0.0f, 0.0f);
    layer.menuSprite.setSourceRect(0, 0, width, height);
    layer.menuSprite.setAlphaWithMode(0.0f, AnimOff);
    return 1;
}

int GameSystem::updateModeMenu(int layerIndex)
{
    if (!validLayer(layerIndex) || !layers[layerIndex].menuBarPresent)
        return 0;
    ScreenLayer& layer = layers[layerIndex];
    const int32_t x = Input::mouseX(), y = Input::mouseY();
    // The left and top edges count as inside, the right and bottom ones do not: a strip at x 1080
    // with a width of 200 covers 1080 to 1279.
    const bool inside = x >= layer.menuRect[0] && x < layer.menuRect[0] + layer.menuRect[2] &&
                        y >= layer.menuRect[1] && y < layer.menuRect[1] + layer.menuRect[3];
    layer.menuShown = inside ? 1 : 0;
    layer.menuSprite.setAlphaWithMode(inside ? 1.0f : 0.0f, AnimOff);
    return 1;
}
