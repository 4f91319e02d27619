#include "game/screens/settings_bytes.h"

namespace {

struct ByteRange {
    int byte;
    uint8_t highest;
};

// The screen form, the text and auto speeds, the right-click and wheel
// actions, the automatic page's tab and the four group volumes.
constexpr ByteRange Ranges[] = {
    {0, 1}, {20, 4}, {30, 4}, {60, 3}, {61, 1}, {105, 1}, {155, 100}, {156, 100}, {157, 100}, {158, 100},
};

constexpr int DrawSettingsByte = 5;
constexpr int DrawFieldCount = 3;  // two bits each, 0 or 1; the top two bits are unused

uint8_t mendDrawSettings(uint8_t value, uint8_t fallback)
{
    uint8_t mended = 0;
    for (int field = 0; field < DrawFieldCount; ++field) {
        const int shift = field * 2;
        const uint8_t bits = (value >> shift) & 3;
        mended |= (bits <= 1 ? bits : (fallback >> shift) & 1) << shift;
    }
    return mended;
}

} // namespace

int mendSettingsBytes(uint8_t* settings, const uint8_t* defaults)
{
    int mended = 0;
    for (const ByteRange& range : Ranges) {
        if (settings[range.byte] > range.highest) {
            settings[range.byte] = defaults[range.byte] <= range.highest ? defaults[range.byte] : 0;
            ++mended;
        }
    }
    const uint8_t draw = mendDrawSettings(settings[DrawSettingsByte], defaults[DrawSettingsByte]);
    if (draw != settings[DrawSettingsByte]) {
        settings[DrawSettingsByte] = draw;
        ++mended;
    }
    return mended;
}
