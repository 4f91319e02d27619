// The settings bytes that hold one of a few choices or a percent, and the
// packed draw settings: what a damaged system save can put out of the reach
// of the settings screen's buttons and of the game's tables.
#pragma once

#include <cstdint>

// Each such byte of `settings` (256 bytes) that lies outside its values takes
// the byte of `defaults`, the values in force before the system save was
// read; in the draw settings each of the three packed fields is mended on its
// own. The number of bytes mended.
int mendSettingsBytes(uint8_t* settings, const uint8_t* defaults);
