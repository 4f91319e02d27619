/*
 * Turns a short colour name into its red, green and blue bytes by a linear search of a small fixed
 * table. The outputs keep their old values when nothing matches.
 */
#include "engine/graphics/colour_names.h"

#include <cstring>

#include "engine/platform/sjis.h"

namespace {

struct ColourName {
    const char* name;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

constexpr ColourName colourNames[] = {
    {"bl", 0, 0, 0}, {"wh", 255, 255, 255}, {"rd", 255, 0, 0}, {"gr", 0, 255, 0}, {"bu", 0, 0, 255},
};

} // namespace

int parseColorName(const char* name, uint8_t* red, uint8_t* green, uint8_t* blue)
{
    if (name == nullptr)
        return 0;
    const size_t length = std::strlen(name);
    for (const ColourName& colour : colourNames) {
        // The length is that of the caller's name, which need not come from the table.
        if (sjisEqualsNoCase(colour.name, name, length)) {
            *red = colour.red;
            *green = colour.green;
            *blue = colour.blue;
            return 1;
        }
    }
    return 0;
}
