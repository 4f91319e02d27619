// The character viewer's choices: the background and character lists and the
// part lists of the current character, read from "_charaview", the current
// choice of each, and the picture name they compose.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/files/config_file.h"

struct CharaViewEntry {
    static constexpr int LabelSize = 42;     // 40 bytes shown, 2 that stay zero
    static constexpr int LabelKept = 40;
    static constexpr int FragmentSize = 16;
    static constexpr int FragmentKept = 14;
    char label[LabelSize];
    char fragment[FragmentSize];
};
static_assert(sizeof(CharaViewEntry) == 58, "an entry is 58 bytes");

class CharaViewList {
public:
    // Counts from the configuration outside 1..MaxCount are refused.
    static constexpr int32_t MaxCount = 99;

    CharaViewList() {}
    virtual ~CharaViewList();
    CharaViewList(const CharaViewList&) = delete;
    CharaViewList& operator=(const CharaViewList&) = delete;

    // count zeroed entries; 0 (and the list empty) for a count outside 1..MaxCount.
    int allocate(int32_t newCount);
    void free();
    int setLabel(int32_t i, const char* text);
    int setLabels(const char* commaList);
    int setFragment(int32_t i, const char* text);
    int setFragments(const char* commaList);
    // 0, and the list empty, when a text is missing or empty or the count is refused.
    int load(int32_t newCount, const char* labels, const char* fragments);

    CharaViewEntry* entries = nullptr;
    int32_t count = 0;
    int16_t labelX = 0;
    int16_t labelY = 0;
    int16_t labelOffsetX = 0;
    int16_t labelOffsetY = 0;
};

enum CharaViewListIndex : int {
    CharaListBackground = 0,
    CharaListCharacter = 1,
    CharaListCostume = 2,
    CharaListPose = 3,
    CharaListCloseUp = 4,
    CharaListExpression = 5,
    CharaListCount = 6,
};

class CharaViewState {
public:
    static constexpr int PlaceCount = 10;
    static constexpr int NameSize = 64;
    static constexpr int32_t DefaultFontSize = 24;
    static constexpr int32_t MaxFontSize = 200;
    static constexpr uint16_t LayerState = 309;  // screen layer 4 while the viewer waits
    // Held actions of the move and zoom buttons.
    static constexpr uint32_t HeldLeft = 1, HeldRight = 2, HeldUp = 11, HeldDown = 12, HeldZoomOut = 21,
                              HeldZoomIn = 22;

    CharaViewState();
    virtual ~CharaViewState() {}

    void reset();
    int loadLists();
    void loadCharacterParts();
    void loadExpressions();

    int stepBackground(int delta);
    int stepCharacter(int delta);
    int stepCostume(int delta);
    int stepPose(int delta);
    int stepCloseUp(int delta);
    int stepExpression(int delta);

    // The character picture's name (NameSize bytes); 0 when a list it needs
    // is empty, a place names no part or the name would not fit.
    int composeFileName(char* out) const;
    int backgroundFileName(char* out, size_t size) const;
    // The current label of a list; 0 when the list is empty.
    int currentLabel(int list, char* out, size_t size) const;
    // The section of the current character, "CHARA%02d".
    void characterSection(char* out, size_t size) const;

    CharaViewList lists[CharaListCount];
    int32_t indices[CharaListCount];
    int32_t fontSize;
    int32_t partOrder[PlaceCount];
    int32_t partCount;
    uint32_t interfaceHidden;
    uint32_t heldAction;
    uint32_t recenter;
    ConfigFile config;

private:
    int step(int list, int delta);
    int readText(const char* section, const char* key, char* out, size_t size);
    void loadPart(const char* section, int list, const char* countKey, const char* labelKey,
                  const char* fragmentKey);
};
