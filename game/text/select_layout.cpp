/*
 * Reads the geometry of the choice buttons from the configuration and turns it into positions.
 * read fills the fields over the constructor's defaults, and the four placement methods compute
 * from them without changing anything, so read comes first.
 */
#include "game/text/select_layout.h"

#include "engine/files/config_file.h"

namespace {

// Signed halving toward minus infinity.
int32_t floorHalf(int32_t value)
{
    return value >> 1;
}

enum TextType : uint16_t {
    TextCentred = 1,
    TextRight = 2,
};

}  // namespace

SelectLayout::SelectLayout()
    : width(0), height(0), posY(0), nextX(0), nextY(0), textType(0), textFontSize(24), textPlusX(0), textPlusY(0)
{
}

int SelectLayout::read(ConfigFile& config)
{
    const char* section = "SELECT";
    config.getShort(section, "SELECT_WIDTH", &width);
    config.getShort(section, "SELECT_HEIGHT", &height);
    config.getShort(section, "SELECT_POSY", &posY);
    config.getShort(section, "SELECT_NEXT_X", &nextX);
    config.getShort(section, "SELECT_NEXT_Y", &nextY);
    config.getShort(section, "SELECT_TEXT_TYPE", &textType);
    config.getShort(section, "SELECT_TEXT_FONT_SIZE", &textFontSize);
    config.getShort(section, "SELECT_TEXT_PLUS_X", &textPlusX);
    config.getShort(section, "SELECT_TEXT_PLUS_Y", &textPlusY);
    return 1;
}

int32_t SelectLayout::columnTop(int count) const
{
    const int32_t h = height;
    // The field is unsigned 16-bit, so the cast restores the sign: a stored 65534 becomes a gap of
    // -2.
    const int32_t gap = (int16_t)nextY;
    if (count <= 1)
        return (int32_t)posY - floorHalf(h);
    return (int32_t)posY - (count - 2) * gap - (count / 2) * h - (count % 2 ? floorHalf(gap) : floorHalf(h));
}

int32_t SelectLayout::columnLeft(int clientWidth) const
{
    return floorHalf(clientWidth - (int32_t)width);
}

int32_t SelectLayout::textLeft(int bytes) const
{
    const int32_t plusX = (int16_t)textPlusX;
    // Each byte counts as half the font size, so a two-byte character takes a full one. Ten bytes
    // at size 24 make 120; centred in a button 400 wide, that gives 140 plus textPlusX.
    const int32_t textWidth = bytes * floorHalf(textFontSize);
    switch (textType) {
    case TextCentred:
        return floorHalf((int32_t)width - textWidth) + plusX;
    case TextRight:
        return plusX - textWidth + (int32_t)width;
    default:
        return plusX;
    }
}

int32_t SelectLayout::textTop() const
{
    return floorHalf((int32_t)height - (int32_t)textFontSize) + (int16_t)textPlusY;
}
