// The picture names that stand for a plain window-sized colour.
#pragma once

#include <cstdint>

// 1 and the colour when the name (any letter case) is "bl", "wh", "rd", "gr" or "bu", else 0.
int parseColorName(const char* name, uint8_t* red, uint8_t* green, uint8_t* blue);
