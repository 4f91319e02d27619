// The message window's whole state: the current page and how far it is typed,
// the window and button-bar poses, the player names, the layout read from the
// configuration, and the skip and auto modes.
#pragma once

#include <cstdint>

#include "engine/graphics/sprite.h"
#include "game/text/backlog_entry.h"

// Kinds of the byte cells of a text line.
enum CellType : uint8_t {
    CellBeyond = 0,
    CellFront = 1,
    CellBody = 2,
    CellBack = 3,
    CellBracket = 4,
};

class MessageWindow {
public:
    static constexpr int CellSlots = 100;
    static constexpr int NameCount = 10;
    static constexpr int NameSize = 16;
    static constexpr int TokenCount = 5;  // names 0..4 have a token in the text
    static constexpr int MaxTextSpeed = 4;
    static constexpr int MaxAutoSpeed = 4;

    // Texture slots and text surfaces the window draws with.
    static constexpr int WindowTexture = 2048;
    static constexpr int WindowExtraTexture = 2049;
    static constexpr int NamePlateTexture = 2050;
    static constexpr int ClickWaitTexture = 2051;
    static constexpr int ButtonTexture = 2053;
    static constexpr int BarTexture = 2054;
    static constexpr int WindowOverlayTexture = 2067;
    static constexpr int PageSurface = 0;
    static constexpr int OutlineSurface = 1;
    static constexpr int NameTop = 10;    // the name's top in the text surface
    static constexpr int LinesTop = 100;  // the first text line's top

    // Button values: where a window button lies.
    static constexpr uint16_t OnWindow = 256;
    static constexpr uint16_t OnBar = 257;
    // The ids of the buttons whose look follows the skip and auto modes.
    static constexpr uint32_t SkipButtonId = 0x200101;
    static constexpr uint32_t AutoButtonId = 0x200102;

    MessageWindow();
    virtual ~MessageWindow();

    // --- Layout and names ---
    // 0, keeping the old layout, when the cells would not fit a line.
    int setLayout(uint16_t newTextMax, uint16_t frontH, uint16_t backH, uint16_t bracketsH);
    int copyCellTypes(uint8_t* out) const;
    // The text's vertical correction from the font size and the pitch.
    void updateLineOffset();
    // Names are cut to 15 bytes on a character boundary.
    void setDefaultName(int i, const char* name, int alsoCurrent);
    void setName(int i, const char* name);
    void setTextSpeed(int i);
    void setAutoSpeed(int i);

    // --- The page (message_text.cpp) ---
    void clear();
    int setMessage(const char* text, const char* name, const char* voice);
    int advanceTyping(int completeAll);
    bool pageComplete() const { return typingLine == -1; }

    // --- The button bar's geometry by `barType` ---
    bool barKindShows() const { return barType >= 2 && barType <= 5; }
    // Sets barX, barY and barArea from the kind and the client size.
    void placeBar(int clientWidth, int clientHeight);
    // Where the bar slides in from; (0, 0) for kinds that never show.
    void barHiddenPosition(int clientWidth, int clientHeight, float* x, float* y) const;
    bool pointInBarArea(int x, int y) const;

    uint8_t cellTypes[CellSlots];
    BacklogEntry page;
    Sprite windowSprite;
    Sprite barSprite;
    uint32_t windowVisible;
    uint32_t windowShown;
    uint32_t barVisible;
    char names[NameCount][NameSize];
    char defaultNames[NameCount][NameSize];
    uint32_t nameChanged[NameCount];
    uint16_t textMax;
    uint16_t textFrontH;
    uint16_t textBackH;
    uint16_t textBracketsH;
    uint16_t cellCount;
    uint16_t textFont;
    uint8_t namePlateFlag;
    uint8_t nameDrawType;
    uint8_t textSpeed;
    uint8_t textDecoration;
    uint8_t autoSpeed;
    int16_t windowX;
    int16_t windowY;
    uint16_t lineCount;
    uint16_t linePitch;
    int16_t textX;
    int16_t textY;
    int16_t lineOffsetY;
    int16_t namePlateX;
    int16_t namePlateY;
    int16_t nameOffsetX;
    int16_t nameOffsetY;
    uint16_t namePlateWidth;
    uint16_t namePlateHeight;
    uint8_t clickWaitFrame;
    uint8_t clickWaitFrames;
    int16_t clickWaitX;
    int16_t clickWaitY;
    uint16_t clickWaitWidth;
    uint16_t clickWaitHeight;
    uint32_t clickWaitTime;
    uint32_t clickWaitDeadline;
    uint16_t barType;
    uint32_t barState;
    int16_t barX;
    int16_t barY;
    uint16_t barWidth;
    uint16_t barHeight;
    int32_t barArea[4];
    uint32_t textColor;
    uint32_t readTextColor;
    uint16_t buttonCount;
    uint16_t windowButtonCount;
    uint16_t lineWidth[BacklogEntry::LineCount];
    uint16_t lineTyped[BacklogEntry::LineCount];
    uint16_t revealWidth;
    uint16_t revealY;
    uint16_t revealTyped;
    uint16_t revealHeight;
    int16_t typingLine;
    uint32_t skipMode;
    uint32_t autoMode;
    uint32_t scriptAuto;
    uint32_t scriptAutoCancelable;
    uint32_t voiceAvailable;
};
