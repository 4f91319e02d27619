// One grid of the script-built choice screen: where its cells lie and which
// cell comes next. The script file holds ten of them and only clears them;
// the choice screen fills and walks them.
#pragma once

#include <cstdint>

struct ChoiceGrid {
    int16_t x0;
    int16_t y0;
    int16_t columnStepX;
    int16_t columnStepY;
    int16_t rowStepX;
    int16_t rowStepY;
    int16_t rows;
    int16_t cells[10];
    int16_t next;
};
static_assert(sizeof(ChoiceGrid) == 36, "a choice grid is 36 bytes");
