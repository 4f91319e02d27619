// The screen transition: the scene is rendered into one of the two screen
// render targets every frame, and while an effect runs the frozen other one
// (the old screen) is combined with it (faded, wiped, slid, cut into strips or
// tiles, zoomed or pixelated) through up to 600 animated pieces.
#pragma once

#include <cstdint>

#include "engine/graphics/sprite.h"

class ScreenTransition {
public:
    static constexpr int MaxPieces = 600;
    static constexpr int TileSize = 40;

    // How the screen is composed (see GameSystem::drawTransition).
    enum DrawMode : uint8_t {
        DrawNewOverOld = 0,        // old with the screen pose, new with piece 0
        DrawOldOverNew = 1,        // new with the screen pose, old with piece 0
        DrawNewOverOldPieces = 2,  // old with piece 1, new with piece 0
        DrawOldOverNewPieces = 3,  // new with piece 1, old with piece 0
        DrawNewPieces = 4,         // old unshaken, new once per piece
        DrawOldPieces = 5,         // new with the screen pose, old once per piece
        DrawMosaicNew = 6,         // the new screen pixelated
        DrawMosaicOld = 7,         // the captured old screen pixelated
        DrawPlain = 8,             // the new screen alone
    };

    // Stages of a running effect; PhaseArmed until it is built.
    enum Phase : uint8_t {
        PhaseArmed = 0,
        PhaseMosaicThenFade = 2,
        PhaseMosaicOld = 3,
        PhaseMosaicNew = 4,
        PhaseZoomFirst = 6,
        PhasePieces = 8,
    };

    ScreenTransition();
    virtual ~ScreenTransition();
    ScreenTransition(const ScreenTransition&) = delete;
    ScreenTransition& operator=(const ScreenTransition&) = delete;

    int createBuffers(uint32_t width, uint32_t height);
    int allocPixelBuffers(uint32_t width, uint32_t height);
    int freePixelBuffers();

    // 0 while a transition is armed or running; `number` has no effect.
    int arm(uint32_t id, int32_t number, int enabled);
    int buildEffect(uint32_t now);
    // 0 when no transition runs; a cancel ends the running one at once.
    int update(uint32_t now, int cancel);
    int reset();

    int startTimer(uint32_t start, uint32_t duration, int32_t from, int32_t to);
    // Moves `timerValue` to the clock; 0 once the timer has run out.
    int updateTimer();
    // pixelsOld pixelated into pixelsWork with square blocks; 0 without buffers.
    int mosaic(int32_t block);
    // The block size pixelsWork was last made with (mosaicStale when the old
    // picture, the draw mode or the targets changed since): the block size
    // changes only a few times over an effect, so the picture is kept.
    int mosaicCurrent(int32_t block) const { return mosaicBlock == block ? 1 : 0; }

    int buildStrips(uint32_t start, uint32_t duration, uint32_t stagger, int32_t width, int32_t height, int32_t x0,
                    int32_t y0, int32_t dx, int32_t dy, int delay);
    int buildTiles(uint32_t start, uint32_t duration, uint32_t stagger, int32_t width, int32_t height, int corner);

    Sprite templateSprite;
    Sprite pieces[MaxPieces];
    int32_t pieceCount = 0;
    uint32_t bufferIndex = 0;
    int32_t timerValue = 0;
    int32_t timerFrom = 0;
    int32_t timerTo = 0;
    uint32_t effectId = 0;
    uint32_t running = 0;
    uint32_t armed = 0;
    uint8_t phase = PhasePieces;
    uint8_t drawMode = DrawPlain;
    uint8_t waitDefault = 1;
    uint32_t waitFlag = 0;
    uint32_t* pixelsOld = nullptr;
    uint32_t* pixelsWork = nullptr;
    uint32_t pixelWidth = 0;
    uint32_t pixelHeight = 0;
    uint32_t timerStart = 0;
    uint32_t timerDuration = 0;
    static constexpr int32_t mosaicStale = -1;
    // The old screen was just captured and still holds that picture.
    static constexpr int32_t mosaicCaptured = -2;
    int32_t mosaicBlock = mosaicStale;

private:
    // Piece `index` as a fresh copy of the full-screen pose, timed from now.
    Sprite& startPiece(int index, uint32_t now);
    void buildEffectPieces(uint32_t now);
    void buildSecondZoomStage(uint32_t now);
    int animatePieces(uint32_t now);
};
