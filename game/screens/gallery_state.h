// What the gallery keeps between the script's commands that build it and the
// frames that browse it: the picture set being viewed, the viewer's step, the
// layout read from the configuration and the two overlay pictures.
#pragma once

#include <cstdint>

#include "engine/files/bitmap_file.h"

class GalleryState {
public:
    static constexpr int ListSize = 1024;
    static constexpr int MaxNames = 100;
    static constexpr int ExitLabelSize = 64;

    GalleryState();
    virtual ~GalleryState() {}

    // Empty list, viewer cleared, no exit label, overlays freed, no music selected.
    void reset();
    // The viewer back to its first picture; the step stays when asked.
    void clearViewer(int keepStep);

    char cgList[ListSize];
    uint16_t viewerStep;
    uint8_t cgSeen[MaxNames];
    uint32_t cgIndex;
    uint32_t cgCount;
    uint32_t percentPending;
    int16_t percentX;
    int16_t percentY;
    int16_t digitWidth;
    int16_t digitHeight;
    uint32_t countOn;
    int16_t countX;
    int16_t countY;
    int16_t countFontSize;
    uint8_t countColor[3];
    int16_t captionX;
    int16_t captionY;
    int16_t captionFontSize;
    int16_t captionButton;
    uint8_t captionColor[3];
    uint32_t hasExitLabel;
    char exitLabel[ExitLabelSize];
    Bitmap lockedOverlay;
    Bitmap partialOverlay;
    uint32_t viewerTime;
    int32_t selectedMusicButton;
    int32_t scrollLimitX;
    int32_t scrollLimitY;
    uint32_t savedMenuBar;  // the layer's menu bar, put aside while pictures are viewed
};

// Number of comma-separated names in a text (commas + 1), at most MaxNames.
uint32_t galleryNameCount(const char* text);
