// The text log: the last 32 message pages in a ring, each with a snapshot of
// the fifteen sprite groups of scene plane 0 as they stood when it was shown,
// and the scroll position of the list with its slider arithmetic.
#pragma once

#include <cstdint>

#include "engine/graphics/sprite_state.h"
#include "game/text/backlog_entry.h"

// One picture of one sprite group when its page was stored.
class LayerSnapshot {
public:
    static constexpr int NameSize = 32;

    LayerSnapshot();
    virtual ~LayerSnapshot() {}

    // Empty name and the default pose with an empty source rectangle.
    void clear();

    char name[NameSize];  // picture of the group's sprite 0; empty: nothing shown
    SpriteState pose;     // with the image slot's offsets already added
};

class Backlog {
public:
    static constexpr int EntryCount = 32;
    static constexpr int FixedSnapshots = 5;     // fixed groups 0..4: group 0
    static constexpr int OrderedSnapshots = 10;  // ordered groups 5..14: group 1
    static constexpr int SnapshotCount = FixedSnapshots + OrderedSnapshots;

    Backlog();
    virtual ~Backlog() {}

    int clearAll();
    // Snapshot `index` of the slot about to be written: group 0 takes 0..4,
    // group 1 takes 0..9; anything else is ignored. Without a pose the
    // snapshot stays cleared.
    int storeLayer(int group, int index, const char* name, const SpriteState* pose, int32_t x, int32_t y);
    int storeEntry(const BacklogEntry& page, uint16_t lineCount);
    int resetScroll();
    int rebuildOrder(uint32_t written);
    int scrollBy(int32_t delta);
    int scrollToFraction(float fraction);
    int updateSliderKnob();

    BacklogEntry entries[EntryCount];
    LayerSnapshot snapshots[EntryCount][SnapshotCount];
    uint16_t lineCounts[EntryCount];
    uint8_t order[EntryCount];
    uint32_t writeIndex;
    int32_t count;
    uint16_t typeKey;
    int32_t visible;
    int32_t scroll;
    int32_t maxScroll;
    int16_t posX;
    int16_t posY;
    int16_t nextX;
    int16_t nextY;
    int16_t nextLine;
    int16_t fontSize;
    int16_t nameX;
    int16_t nameY;
    uint32_t pageFirstButton;
    int32_t sliderButton;
    int16_t voiceButton[6];
    int16_t sliderX;
    int16_t sliderY;
    int16_t sliderRangeX;
    int16_t sliderRangeY;
    int16_t sliderStepX;
    int16_t sliderStepY;
    int16_t knobX;
    int16_t knobY;
    int32_t replayIndex;

private:
    // The last scroll position: count - visible, or 0 when that is negative.
    int32_t lastScroll() const;
    int setScroll(int32_t value);
};
