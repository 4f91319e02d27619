/*
 * Runs a screen transition from request to end. `arm` reserves it and swaps the render target,
 * `buildEffect` sets up pieces or a timer, and `update` moves them on until `reset` returns to
 * plain drawing. `phase` tells `update` whether to wait for the timer or the pieces, and lets one
 * effect pass into a second stage. `mosaic` reads the old picture from one pixel buffer and writes
 * the blocky copy to the other.
 */
#include "engine/graphics/screen_transition.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/platform/number_utils.h"
#include "host/win32/timing.h"

ScreenTransition::ScreenTransition() {}

ScreenTransition::~ScreenTransition()
{
    freePixelBuffers();
}

int ScreenTransition::createBuffers(uint32_t width, uint32_t height)
{
    // buildEffect takes the screen size from this rectangle, so it must be set before an effect is
    // built.
    templateSprite.setSourceRect(0, 0, (int32_t)width, (int32_t)height);
    pieces[0].setSourceRect(0, 0, (int32_t)width, (int32_t)height);
    pieces[1].setSourceRect(0, 0, (int32_t)width, (int32_t)height);
    return allocPixelBuffers(width, height);
}

int ScreenTransition::allocPixelBuffers(uint32_t width, uint32_t height)
{
    freePixelBuffers();
    const size_t count = (size_t)width * height;
    if (count == 0)
        return 0;
    pixelsOld = (uint32_t*)std::malloc(count * sizeof(uint32_t));
    pixelsWork = (uint32_t*)std::malloc(count * sizeof(uint32_t));
    // Both buffers exist or neither does; free accepts null, so one failed allocation takes the
    // same way out.
    if (!pixelsOld || !pixelsWork) {
        freePixelBuffers();
        return 0;
    }
    std::fill(pixelsOld, pixelsOld + count, 0xFF000000u);
    std::memcpy(pixelsWork, pixelsOld, count * sizeof(uint32_t));
    pixelWidth = width;
    pixelHeight = height;
    return 1;
}

int ScreenTransition::freePixelBuffers()
{
    std::free(pixelsOld);
    std::free(pixelsWork);
    pixelsOld = nullptr;
    pixelsWork = nullptr;
    pixelWidth = 0;
    pixelHeight = 0;
    return 1;
}

int ScreenTransition::arm(uint32_t id, int32_t number, int enabled)
{
    (void)number;
    if (running || armed)
        return 0;
    armed = 1;
    // Id 0 matches no effect: buildEffect then makes no pieces and the next update resets.
    effectId = enabled ? id : 0;
    phase = PhaseArmed;
    // Flips between 0 and 1, so the target drawn until now stays frozen as the old screen.
    bufferIndex = 1 - bufferIndex;
    return 1;
}

int ScreenTransition::reset()
{
    drawMode = DrawPlain;
    effectId = 0;
    running = 0;
    armed = 0;
    pieceCount = 0;
    mosaicBlock = mosaicStale;
    return 1;
}

int ScreenTransition::startTimer(uint32_t start, uint32_t duration, int32_t from, int32_t to)
{
    timerStart = start;
    timerDuration = duration;
    timerFrom = from;
    timerTo = to;
    timerValue = 0;
    return 1;
}

int ScreenTransition::updateTimer()
{
    double t = fractionOf(timerStart, timerDuration, timeGetTime());
    int result = 1;
    if (t > 1.0) {
        t = 1.0;
        result = 0;
    }
    // The change is cut toward zero: at a quarter of the time 0 to 10 gives 2, and 10 to 0 gives
    // 8.
    timerValue = timerFrom + (int32_t)std::trunc((double)(timerTo - timerFrom) * t);
    return result;
}

int ScreenTransition::mosaic(int32_t block)
{
    if (!pixelsOld || !pixelsWork)
        return 0;
    const size_t width = pixelWidth;
    const size_t height = pixelHeight;
    mosaicBlock = block;
    // Each band is written whole from its middle row, so only that row and
    // the rows below the last band are copied from the old picture.
    size_t top = 0;
    // With height 600 and block 7, 85 bands cover 595 rows and the last 5 are copied plain. Below
    // 2 no band is made and the whole picture is copied.
    if (block >= 2) {
        const size_t size = (size_t)block;
        for (; top + size <= height; top += size) {
            uint32_t* middle = pixelsWork + (top + size / 2) * width;
            std::memcpy(middle, pixelsOld + (top + size / 2) * width, width * sizeof(uint32_t));
            // The fill value is a reference into the filled range, which works because that pixel
            // is overwritten with its own value.
            for (size_t left = 0; left + size <= width; left += size)
                std::fill(middle + left, middle + left + size, middle[left + size / 2]);
            for (size_t row = top; row < top + size; ++row)
                if (row != top + size / 2)
                    std::memcpy(pixelsWork + row * width, middle, width * sizeof(uint32_t));
        }
    }
    std::memcpy(pixelsWork + top * width, pixelsOld + top * width, (height - top) * width * sizeof(uint32_t));
    return 1;
}

int ScreenTransition::animatePieces(uint32_t now)
{
    int busy = 0;
    // No early exit: each piece must be moved on every update, even when an earlier one is busy.
    for (int i = 0; i < pieceCount; ++i)
        if (pieces[i].animate(now, 0) != Sprite::AnimateIdle)
            busy = 1;
    return busy;
}

int ScreenTransition::update(uint32_t now, int cancel)
{
    if (!running)
        return 0;
    if (cancel) {
        reset();
        return 1;
    }
    switch (phase) {
    case PhaseMosaicThenFade:
        if (!updateTimer()) {
            reset();
            // Set after reset, which clears it. Effect 1 is the 500 ms fade, so the second stage
            // runs as an ordinary piece effect.
            effectId = 1;
            buildEffect(now);
        }
        break;
    case PhaseMosaicOld:
        if (!updateTimer()) {
            startTimer(now, 800, 10, 0);
            pieceCount = 1;
            phase = PhaseMosaicNew;
            drawMode = DrawMosaicNew;
            mosaicBlock = mosaicStale;
        }
        break;
    case PhaseMosaicNew:
        if (!updateTimer())
            reset();
        break;
    case PhaseZoomFirst:
        if (!animatePieces(now))
            buildSecondZoomStage(now);
        break;
    case PhasePieces:
        if (pieceCount == 0 || !animatePieces(now))
            reset();
        break;
    default:
        reset();
        break;
    }
    return 1;
}
