// One glyph as the glyph sources give it (internal to host/, and the shape of
// the glyphs that tests put in place of the font).
#pragma once

#include <cstdint>
#include <vector>

struct HostGlyph {
    int blackBoxX = 0;  // 0 x 0 for a glyph without pixels
    int blackBoxY = 0;
    int originX = 0;  // left of the black box from the pen
    int originY = 0;  // top of the black box above the baseline
    int cellIncX = 0;
    std::vector<uint8_t> coverage;  // blackBoxX x blackBoxY bytes 0..64, rows packed
};
