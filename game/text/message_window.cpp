/*
 * Holds the window's settings and derives the cell row, the names and the bar's place from them.
 * setLayout builds the row by which setMessage breaks lines, and the names stored here replace its
 * tokens. Derived values do not follow by themselves: updateLineOffset must run after a change of
 * font or pitch, and placeBar after a change of bar kind, bar size or client size, before
 * pointInBarArea is asked.
 */
#include "game/text/message_window.h"

#include <cstring>

#include "game/text/message_text.h"

namespace {

void resetHidden(Sprite& sprite)
{
    sprite.reset(1);
    sprite.setAlphaWithMode(0.0f, AnimOff);
}

}  // namespace

MessageWindow::MessageWindow()
{
    // The record lives inside the static game object: what is not set below starts at zero.
    std::memset(cellTypes, 0, sizeof cellTypes);
    windowVisible = windowShown = barVisible = 0;
    std::memset(names, 0, sizeof names);
    std::memset(defaultNames, 0, sizeof defaultNames);
    std::memset(nameChanged, 0, sizeof nameChanged);
    textMax = textFrontH = textBackH = textBracketsH = cellCount = 0;
    clear();
    // Gives 56 usable cells. It must follow the clearing of cellTypes, which would wipe the row
    // again.
    setLayout(50, 2, 2, 2);
    textFont = 24;
    namePlateFlag = nameDrawType = 0;
    textSpeed = 2;
    textDecoration = 2;
    autoSpeed = 2;
    windowX = windowY = 0;
    linePitch = 36;
    textX = textY = 0;
    lineOffsetY = -12;
    namePlateX = namePlateY = nameOffsetX = nameOffsetY = 0;
    namePlateWidth = namePlateHeight = 0;
    clickWaitFrame = clickWaitFrames = 0;
    clickWaitX = clickWaitY = 0;
    clickWaitWidth = clickWaitHeight = 0;
    clickWaitTime = clickWaitDeadline = 0;
    barType = 0;
    barState = 0;
    barX = barY = 0;
    barWidth = barHeight = 0;
    std::memset(barArea, 0, sizeof barArea);
    textColor = 0xFFFFFF;
    readTextColor = 0xEFEFEF;
    buttonCount = windowButtonCount = 0;
    std::memset(lineWidth, 0, sizeof lineWidth);
    std::memset(lineTyped, 0, sizeof lineTyped);
    skipMode = autoMode = scriptAuto = scriptAutoCancelable = voiceAvailable = 0;
    resetHidden(windowSprite);
    resetHidden(barSprite);
}

MessageWindow::~MessageWindow()
{
    clear();
}

int MessageWindow::setLayout(uint16_t newTextMax, uint16_t frontH, uint16_t backH, uint16_t bracketsH)
{
    // A layout wider than the row of cells would leave cells without a kind.
    const uint32_t total = (uint32_t)newTextMax + frontH + backH + bracketsH;
    // Summed in 32 bits, so four large 16-bit counts cannot wrap round and pass the test.
    if (total > CellSlots)
        return 0;
    textMax = newTextMax;
    textFrontH = frontH;
    textBackH = backH;
    textBracketsH = bracketsH;
    cellCount = (uint16_t)total;
    const uint16_t counts[4] = {frontH, newTextMax, backH, bracketsH};
    const uint8_t kinds[4] = {CellFront, CellBody, CellBack, CellBracket};
    // Marks the cells behind the new row as beyond, so none remain from a wider earlier layout.
    std::memset(cellTypes, CellBeyond, sizeof cellTypes);
    uint32_t at = 0;
    for (int k = 0; k < 4; ++k) {
        std::memset(cellTypes + at, kinds[k], counts[k]);
        at += counts[k];
    }
    return 1;
}

// The target must hold CellSlots bytes, since the whole row is copied and not just cellCount
// cells.
int MessageWindow::copyCellTypes(uint8_t* out) const
{
    std::memcpy(out, cellTypes, sizeof cellTypes);
    return 1;
}

void MessageWindow::updateLineOffset()
{
    const int font = textFont;
    const int half = font / 2;
    // Font 24 and pitch 36 give -12 - 0 = -12, the constructor's value; pitch 40 gives -12 - 2 =
    // -14.
    lineOffsetY = (int16_t)(-half - (linePitch - font - half) / 2);
}

// setName compares with the name stored here, so defaults have to be set first for nameChanged to
// be right.
void MessageWindow::setDefaultName(int i, const char* name, int alsoCurrent)
{
    if (name == nullptr || *name == '\0' || i < 0 || i >= NameCount)
        return;
    copyWholeChars(defaultNames[i], NameSize, name);
    if (alsoCurrent)
        copyWholeChars(names[i], NameSize, name);
}

void MessageWindow::setName(int i, const char* name)
{
    if (name == nullptr || *name == '\0' || i < 0 || i >= NameCount)
        return;
    copyWholeChars(names[i], NameSize, name);
    // Both sides are already cut to the same size, so an overlong name equal to its default still
    // counts as unchanged.
    nameChanged[i] = std::strncmp(names[i], defaultNames[i], NameSize) != 0 ? 1 : 0;
}

void MessageWindow::setTextSpeed(int i)
{
    // A speed out of range is ignored, whereas setAutoSpeed clamps. MaxTextSpeed itself is valid
    // and shows the page at once.
    if (i >= 0 && i <= MaxTextSpeed)
        textSpeed = (uint8_t)i;
}

void MessageWindow::setAutoSpeed(int i)
{
    autoSpeed = (uint8_t)(i < 0 ? 0 : i > MaxAutoSpeed ? MaxAutoSpeed : i);
}

// Kind 2 keeps the top left corner, 3 takes the top right, 4 the bottom right and 5 the bottom
// left. In an 800 x 600 client a 200 x 40 bar of kind 4 lands at (600, 560).
void MessageWindow::placeBar(int clientWidth, int clientHeight)
{
    const int w = barWidth, h = barHeight;
    int x = 0, y = 0;
    switch (barType) {
    case 3:
        x = clientWidth - w;
        break;
    case 4:
        x = clientWidth - w;
        y = clientHeight - h;
        break;
    case 5:
        y = clientHeight - h;
        break;
    default:
        break;
    }
    barX = (int16_t)x;
    barY = (int16_t)y;
    if (barKindShows()) {
        barArea[0] = x;
        barArea[1] = y;
        barArea[2] = w;
        barArea[3] = h;
    } else {
        // An area of zero width and height contains no point, so a bar that does not show cannot
        // be hit.
        std::memset(barArea, 0, sizeof barArea);
    }
}

void MessageWindow::barHiddenPosition(int clientWidth, int clientHeight, float* x, float* y) const
{
    const float w = barWidth, h = barHeight;
    *x = 0.0f;
    *y = 0.0f;
    // Only one axis leaves the client area and the other stays 0: kind 5 with width 200 gives
    // (-200, 0).
    switch (barType) {
    case 2:
        *y = -h;
        break;
    case 3:
        *x = (float)clientWidth;
        break;
    case 4:
        *y = (float)clientHeight;
        break;
    case 5:
        *x = -w;
        break;
    default:
        break;
    }
}

bool MessageWindow::pointInBarArea(int x, int y) const
{
    // The right and bottom edges are excluded: a bar at x 600 with width 200 covers 600 to 799.
    return barArea[0] <= x && x < barArea[0] + barArea[2] && barArea[1] <= y && y < barArea[1] + barArea[3];
}
