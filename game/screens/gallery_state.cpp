/*
 * Puts the gallery's kept state back to its start and counts the names in a comma-separated list.
 * A full reset also clears the viewer, while the layout fields keep their values.
 */
#include "game/screens/gallery_state.h"

#include <cstring>

GalleryState::GalleryState()
    : cgList{}, viewerStep(0), cgSeen{}, cgIndex(0), cgCount(0), percentPending(0), percentX(0), percentY(0),
      digitWidth(0), digitHeight(0), countOn(0), countX(0), countY(0), countFontSize(0), countColor{}, captionX(0),
      captionY(0), captionFontSize(0), captionButton(-1), captionColor{}, hasExitLabel(0), exitLabel{},
      viewerTime(0), selectedMusicButton(-1), scrollLimitX(0), scrollLimitY(0),
      savedMenuBar(0)
{
}

void GalleryState::reset()
{
    cgList[0] = '\0';
    clearViewer(0);
    percentPending = 0;
    hasExitLabel = 0;
    exitLabel[0] = '\0';
    lockedOverlay.release();
    partialOverlay.release();
    selectedMusicButton = -1;
}

void GalleryState::clearViewer(int keepStep)
{
    if (!keepStep)
        viewerStep = 0;
    std::memset(cgSeen, 0, sizeof cgSeen);
    cgIndex = 0;
    cgCount = 0;
    viewerTime = 0;
    scrollLimitX = 0;
    scrollLimitY = 0;
}

uint32_t galleryNameCount(const char* text)
{
    // Starts at one because commas separate names: "a,b" gives 2, and an empty text still gives 1.
    uint32_t count = 1;
    for (const char* p = text; *p; ++p) {
        if (*p == ',')
            ++count;
    }
    // The cap matches the length of cgSeen.
    return count < (uint32_t)GalleryState::MaxNames ? count : (uint32_t)GalleryState::MaxNames;
}
