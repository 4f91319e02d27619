// The calendar and navi indicators inside the game: their positions from the
// configuration, their pictures in texture slots 2066 and 2065, the fades of
// each frame, drawing, and their blocks of a game slot.
#include <cstring>

#include "engine/platform/text_utils.h"
#include "game/system/game_system.h"

namespace {

// Settings bytes of the navi.
constexpr int NaviShownByte = 12;
constexpr int NaviLevelByte = 13;
constexpr uint32_t CharacterPictureKind = 2;

// "x,y,showBlocked,hideBlocked" of section MESSAGEWINDOW; an absent key leaves all 0.
void readPlacement(ConfigFile& config, const char* key, int16_t* x, int16_t* y, uint16_t* showBlocked,
                   uint16_t* hideBlocked)
{
    char value[260] = "";
    if (!config.getString("MESSAGEWINDOW", key, value, sizeof(value)))
        return;
    uint16_t fields[4] = {};
    for (uint32_t i = 0; i < 4; ++i)
        getFieldU16(value, i, ',', &fields[i]);
    *x = (int16_t)fields[0];
    *y = (int16_t)fields[1];
    *showBlocked = fields[2];
    *hideBlocked = fields[3];
}

// The picture into the slot and the sprite sized to it; 0 when it does not load.
int loadIndicatorPicture(GameSystem& game, const char* name, int slot, Sprite& sprite, uint32_t* textureSlot,
                         uint16_t* width, uint16_t* height)
{
    if (!game.loadImageSlot(name, slot, CharacterPictureKind))
        return 0;
    const Texture& texture = game.renderer.textures[slot];
    *textureSlot = (uint32_t)slot;
    *width = (uint16_t)texture.width;
    *height = (uint16_t)texture.height;
    sprite.setSourceRect(0, 0, *width, *height);
    return 1;
}

}  // namespace

int GameSystem::readCalendarConfig()
{
    readPlacement(config, "CALENDER_STAT", &calendar.x, &calendar.y, &calendar.showBlocked,
                  &calendar.hideBlocked);
    return 1;
}

int GameSystem::readNaviConfig()
{
    readPlacement(config, "ECSTACY_NAVI_STAT", &navi.x, &navi.y, &navi.showBlocked, &navi.hideBlocked);
    return 1;
}

int GameSystem::setCalendarImage(const char* name)
{
    if (!calendar.setImageName(name))
        return 0;
    return loadIndicatorPicture(*this, calendar.imageName, CalendarIndicator::TextureSlot, calendar.sprite,
                                &calendar.textureSlot, &calendar.width, &calendar.height);
}

int GameSystem::showCalendar()
{
    return calendar.show(frameTime);
}

int GameSystem::hideCalendar()
{
    return calendar.hide(frameTime);
}

int GameSystem::updateCalendar(uint32_t now)
{
    return calendar.step(now);
}

int GameSystem::drawCalendar()
{
    // Without a picture there is nothing of the calendar's own to draw.
    if (!calendar.visible || calendar.textureSlot == 0)
        return 0;
    return drawSpriteTexture((int)calendar.textureSlot, calendar.sprite.current, 0);
}

int GameSystem::setNaviImage(uint32_t level, const char* name)
{
    if (!navi.setImage(level, name))
        return 0;
    if (level == 0) {
        navi.hide(frameTime);
        return 0;
    }
    if (!loadIndicatorPicture(*this, navi.imageName, NaviIndicator::TextureSlot, navi.sprite, &navi.textureSlot,
                              &navi.width, &navi.height))
        return 0;
    navi.show(frameTime);
    return 1;
}

int GameSystem::updateNavi(uint32_t now)
{
    return navi.step(now);
}

int GameSystem::drawNavi()
{
    if (vars.kind5[NaviShownByte] == 0 || navi.level > (uint32_t)vars.kind5[NaviLevelByte] + 1
        || navi.textureSlot == 0)
        return 0;
    return drawSpriteTexture((int)navi.textureSlot, navi.sprite.current, 0);
}

int GameSystem::writeIndicators(uint8_t* calendarBlock, uint8_t* naviBlock)
{
    calendar.writeImage(calendarBlock);
    navi.writeImage(naviBlock);
    return 1;
}

// The saved records over the live ones, then their pictures again: the
// calendar keeps its saved pose and visibility, the navi fades anew.
int GameSystem::restoreIndicators(const uint8_t* calendarBlock, const uint8_t* naviBlock)
{
    calendar.readImage(calendarBlock);
    navi.readImage(naviBlock);
    char name[CalendarIndicator::NameSize];
    std::memcpy(name, calendar.imageName, sizeof(name));
    calendar.clearImageName();
    setCalendarImage(name);
    std::memcpy(name, navi.imageName, sizeof(name));
    setNaviImage(navi.level, name);
    return 1;
}
