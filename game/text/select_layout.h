// The look of the choices over the message window, from section SELECT of
// "_system": the button size, where the column stands, and how each choice's
// text sits in its button. Also the column's placement arithmetic.
#pragma once

#include <cstdint>

class ConfigFile;

class SelectLayout {
public:
    SelectLayout();
    virtual ~SelectLayout() {}

    // Missing keys keep their values.
    int read(ConfigFile& config);

    // Top of the first of `count` buttons; the halvings take the floor, so
    // the column is placed by rule rather than centred exactly.
    int32_t columnTop(int count) const;
    // Left edge of the column in a client area `clientWidth` wide.
    int32_t columnLeft(int clientWidth) const;
    // Text position inside a button's band, for a text of `bytes` bytes.
    int32_t textLeft(int bytes) const;
    int32_t textTop() const;

    uint16_t width;
    uint16_t height;
    uint16_t posY;
    uint16_t nextX;  // signed step
    uint16_t nextY;  // signed gap
    uint16_t textType;
    uint16_t textFontSize;
    uint16_t textPlusX;  // signed
    uint16_t textPlusY;  // signed
};
