// The pieces of each transition effect: keyframes on copies of the
// full-screen pose, all timed from the moment the effect is built.
#include "engine/graphics/screen_transition.h"

namespace {

// Closes the keyframe being edited. The duration must be written before addKeyframe, because the
// keyframe setters work on the slot after the last added one.
void commit(Sprite& piece, uint32_t duration)
{
    piece.setKeyframeDuration(duration);
    piece.addKeyframe();
}

// A first keyframe that keeps the piece where it is.
void hold(Sprite& piece, uint32_t duration)
{
    // The seeded keyframe equals the previous pose, so only time passes. animate still reports the
    // piece busy until the duration is over.
    piece.seedKeyframe();
    commit(piece, duration);
}

void moveTo(Sprite& piece, float x, float y, uint32_t duration)
{
    piece.seedKeyframe();
    piece.setKeyframePosition(AnimLinear, x, AnimLinear, y, AnimOff, 0.0f);
    commit(piece, duration);
}

// The rectangle with one mode per value: x, y, width, height.
void rectTo(Sprite& piece, const uint16_t modes[4], int32_t x, int32_t y, int32_t width, int32_t height,
            uint32_t duration)
{
    // The values are cut to 16 bits, so rectangle coordinates must stay within -32768..32767.
    piece.seedKeyframe();
    piece.setKeyframeRectModes(modes[0], (int16_t)x, modes[1], (int16_t)y, modes[2], (int16_t)width, modes[3],
                               (int16_t)height);
    commit(piece, duration);
}

// Runs the source rectangle between two shapes. setSourceRect changes the start pose too, so the
// ramp begins exactly at `from`. The position stays, so the piece's left and top edges do not move
// on screen.
void wipe(Sprite& piece, const int32_t from[4], const int32_t to[4], uint32_t duration)
{
    piece.setSourceRect(from[0], from[1], from[2], from[3]);
    piece.seedKeyframe();
    piece.setKeyframeRect(AnimLinear, (int16_t)to[0], (int16_t)to[1], (int16_t)to[2], (int16_t)to[3]);
    commit(piece, duration);
}

// Alpha and scale together (the fades and zooms).
void fadeZoom(Sprite& piece, float alphaFrom, float alphaTo, float scaleFrom, float scaleTo, uint32_t duration)
{
    piece.setAlpha(alphaFrom);
    piece.setScale(scaleFrom, scaleFrom, 1.0f);
    piece.seedKeyframe();
    piece.setKeyframeAlpha(AnimLinear, alphaTo);
    if (scaleFrom != scaleTo)
        piece.setKeyframeScale(AnimLinear, scaleTo, AnimLinear, scaleTo, AnimOff, 1.0f);
    commit(piece, duration);
}

// Position x and scale together (the two stages of the zoom swap).
void slideZoom(Sprite& piece, float xFrom, float xTo, float scaleFrom, float scaleTo, uint32_t duration)
{
    piece.setPosition(xFrom, 0.0f, 0.0f);
    piece.setScale(scaleFrom, scaleFrom, 1.0f);
    piece.seedKeyframe();
    piece.setKeyframePosition(AnimLinear, xTo, AnimOff, 0.0f, AnimOff, 0.0f);
    piece.setKeyframeScale(AnimLinear, scaleTo, AnimLinear, scaleTo, AnimOff, 1.0f);
    commit(piece, duration);
}

// A half of the screen at its place that moves to (x, y).
void half(Sprite& piece, const int32_t rect[4], float fromX, float fromY, float toX, float toY, uint32_t duration)
{
    // The rectangle picks the pixels and the position places them. The right half needs both
    // offsets, or it would show at the left edge.
    piece.setSourceRect(rect[0], rect[1], rect[2], rect[3]);
    piece.setPosition(fromX, fromY, 0.0f);
    moveTo(piece, toX, toY, duration);
}

// One row per slide. The fractions are multiplied by the screen size when the effect is built, so
// a fromX of -1 on a 1280 wide screen starts at x = -1280.
struct Slide {
    uint32_t id;
    uint8_t drawMode;
    float fromX, fromY, toX, toY;  // in screen widths and heights
    uint32_t duration;
};

const Slide Slides[] = {
    {24, ScreenTransition::DrawNewOverOld, -1, 0, 0, 0, 1000},
    {25, ScreenTransition::DrawNewOverOld, 1, 0, 0, 0, 1000},
    {26, ScreenTransition::DrawNewOverOld, 0, -1, 0, 0, 1000},
    {27, ScreenTransition::DrawNewOverOld, 0, 1, 0, 0, 1000},
    {28, ScreenTransition::DrawOldOverNew, 0, 0, -1, 0, 1000},
    {29, ScreenTransition::DrawOldOverNew, 0, 0, 1, 0, 1000},
    {30, ScreenTransition::DrawOldOverNew, 0, 0, 0, -1, 1000},
    {31, ScreenTransition::DrawOldOverNew, 0, 0, 0, 1, 1000},
    {45, ScreenTransition::DrawNewOverOld, -1, 0, 0, 0, 300},
    {46, ScreenTransition::DrawNewOverOld, 1, 0, 0, 0, 300},
};

struct Fade {
    uint32_t id;
    uint8_t drawMode;
    float alphaFrom, alphaTo, scaleFrom, scaleTo;
    uint32_t duration;
};

// DrawNewOverOld rows fade the new screen in on top, DrawOldOverNew rows fade the old one out. Row
// 1 is also the second stage of effect 33.
const Fade Fades[] = {
    {1, ScreenTransition::DrawNewOverOld, 0, 1, 1, 1, 500},
    {2, ScreenTransition::DrawNewOverOld, 0, 1, 1, 1, 2000},
    {3, ScreenTransition::DrawNewOverOld, 0, 1, 1, 1, 5000},
    {35, ScreenTransition::DrawNewOverOld, 0, 1, 2, 1, 500},
    {36, ScreenTransition::DrawOldOverNew, 1, 0, 1, 2, 500},
    {37, ScreenTransition::DrawNewOverOld, 0, 1, 0.5f, 1, 500},
    {38, ScreenTransition::DrawOldOverNew, 1, 0, 1, 0.5f, 500},
};

// Strip effects: (x0, y0) in screen widths and heights, the step, the time
// of each strip and the delay between their starts (0: all together).
struct Strips {
    // A dx other than 0 gives upright strips, otherwise they are flat. A negative step works from
    // the right or bottom edge.
    uint32_t id;
    int32_t x0, y0, dx, dy;
    uint32_t duration, stagger;
    int delay;
};

// With a delay the whole run lasts longer than `duration`: effect 4 on a 1280 wide screen has 80
// strips, the last of which starts after 79 * 50 = 3950 ms and ends at 4750 ms.
const Strips StripEffects[] = {
    {4, 0, 0, 16, 0, 800, 50, 1},    {5, 1, 0, -16, 0, 800, 50, 1},  {6, 0, 0, 0, 15, 800, 50, 1},
    {7, 0, 1, 0, -15, 800, 50, 1},   {8, 0, 0, 16, 0, 800, 50, 0},   {9, 1, 0, -16, 0, 800, 50, 0},
    {10, 0, 0, 0, 15, 800, 50, 0},   {11, 0, 1, 0, -15, 800, 50, 0}, {43, 0, 0, 16, 0, 100, 10, 1},
    {44, 1, 0, -16, 0, 100, 10, 1},
};

}  // namespace

// Copying the whole template drops keyframes left from an earlier effect. setTime must follow the
// copy, which brings the template's own clock with it.
Sprite& ScreenTransition::startPiece(int index, uint32_t now)
{
    pieces[index] = templateSprite;
    pieces[index].setTime(now);
    return pieces[index];
}

int ScreenTransition::buildEffect(uint32_t now)
{
    // Defaults come first: the mosaic and zoom cases replace the phase, and an id with no effect
    // leaves pieceCount at 0.
    startPiece(0, now);
    pieceCount = 0;
    phase = PhasePieces;
    buildEffectPieces(now);
    running = 1;
    return 1;
}

void ScreenTransition::buildEffectPieces(uint32_t now)
{
    const int32_t w = templateSprite.current.sourceRect[2];
    const int32_t h = templateSprite.current.sourceRect[3];
    const float width = (float)w;
    const float height = (float)h;
    Sprite& first = pieces[0];

    // The ids in the three tables and the switch do not overlap, so the order of the searches does
    // not matter.
    for (const Fade& fade : Fades) {
        if (fade.id != effectId)
            continue;
        drawMode = fade.drawMode;
        fadeZoom(first, fade.alphaFrom, fade.alphaTo, fade.scaleFrom, fade.scaleTo, fade.duration);
        pieceCount = 1;
        return;
    }
    for (const Slide& slide : Slides) {
        if (slide.id != effectId)
            continue;
        drawMode = slide.drawMode;
        first.setPosition(slide.fromX * width, slide.fromY * height, 0.0f);
        moveTo(first, slide.toX * width, slide.toY * height, slide.duration);
        pieceCount = 1;
        return;
    }
    for (const Strips& strips : StripEffects) {
        if (strips.id != effectId)
            continue;
        drawMode = DrawNewPieces;
        pieceCount = buildStrips(now, strips.duration, strips.stagger, w, h, strips.x0 * w, strips.y0 * h,
                                 strips.dx, strips.dy, strips.delay);
        return;
    }

    // For pieces held at their right or bottom side: animateRect sets the position to the start
    // position minus the current size, while the source offset reaches the same place on its own
    // linear ramp.
    const uint16_t outerRight[4] = {AnimLinear, AnimLinear, AnimRectFromEnd, AnimLinear};
    const uint16_t outerBottom[4] = {AnimLinear, AnimLinear, AnimLinear, AnimRectFromEnd};
    switch (effectId) {
    case 12:
    case 13:
    case 14:
    case 15: {
        const int32_t full[4] = {0, 0, w, h};
        const int32_t left[4] = {0, 0, 0, h};
        const int32_t top[4] = {0, 0, w, 0};
        // 12 and 14 grow the new screen from the left or top edge; 13 and 15 shrink the old one
        // back to that edge.
        const int32_t* edge = effectId <= 13 ? left : top;
        const bool uncover = effectId == 12 || effectId == 14;
        drawMode = uncover ? DrawNewOverOld : DrawOldOverNew;
        wipe(first, uncover ? edge : full, uncover ? full : edge, 1000);
        pieceCount = 1;
        return;
    }
    case 16:
    case 17: {
        const int32_t left[4] = {0, 0, w / 2, h};
        const int32_t right[4] = {w / 2, 0, w / 2, h};
        const float halfWidth = (float)(w / 2);
        Sprite& second = startPiece(1, now);
        // 16 parts the old screen to both sides and 17 brings the new one together. At a width of
        // 1280 the right half moves from 640 to 1280, or back.
        if (effectId == 16) {
            drawMode = DrawOldPieces;
            half(first, left, 0, 0, -halfWidth, 0, 1000);
            half(second, right, halfWidth, 0, width, 0, 1000);
        } else {
            drawMode = DrawNewPieces;
            half(first, left, -halfWidth, 0, 0, 0, 1000);
            half(second, right, width, 0, halfWidth, 0, 1000);
        }
        pieceCount = 2;
        return;
    }
    case 18:
    case 19: {
        const int32_t top[4] = {0, 0, w, h / 2};
        const int32_t bottom[4] = {0, h / 2, w, h / 2};
        const float halfHeight = (float)(h / 2);
        Sprite& second = startPiece(1, now);
        if (effectId == 18) {
            drawMode = DrawOldPieces;
            half(first, top, 0, 0, 0, -halfHeight, 1000);
            half(second, bottom, 0, halfHeight, 0, height, 1000);
        } else {
            drawMode = DrawNewPieces;
            half(first, top, 0, -halfHeight, 0, 0, 1000);
            half(second, bottom, 0, height, 0, halfHeight, 1000);
        }
        pieceCount = 2;
        return;
    }
    case 20:
    case 21:
    case 22:
    case 23:
        drawMode = DrawNewPieces;
        // 20 to 23 become corners 0 to 3: top left, top right, bottom right, bottom left.
        pieceCount = buildTiles(now, 1000, 100, w, h, (int)effectId - 20);
        return;
    case 32:
    case 33:
        drawMode = DrawMosaicOld;
        phase = effectId == 32 ? PhaseMosaicOld : PhaseMosaicThenFade;
        // The timer runs up from 0 to 10. update follows 32 with a ramp back down and 33 with a
        // fade.
        startTimer(now, effectId == 32 ? 800 : 1000, 0, 10);
        pieceCount = 1;
        return;
    case 34: {
        drawMode = DrawOldOverNewPieces;
        phase = PhaseZoomFirst;
        // First stage of the swap: the old screen shrinks and slides left while the new one grows
        // from a quarter to half size and slides right. The 250 is a fixed distance, not scaled
        // with the screen.
        slideZoom(first, 0, -250, 1.0f, 0.5f, 1000);
        slideZoom(startPiece(1, now), 0, 250, 0.25f, 0.5f, 1000);
        pieceCount = 2;
        return;
    }
    case 39: {
        // The old screen opens from the middle: each half shrinks toward its outer edge.
        const int32_t left[4] = {0, 0, w / 2, h};
        const int32_t leftGone[4] = {0, 0, 0, h};
        drawMode = DrawOldPieces;
        wipe(first, left, leftGone, 1000);
        Sprite& second = startPiece(1, now);
        // The position is the fixed right edge, not the left side. With w = 1280 the width is 320
        // halfway through, so the piece is drawn at 1280 - 320 = 960 and shows the source from x =
        // 960.
        second.setPosition(width, 0, 0);
        second.setSourceRect(w / 2, 0, w / 2, h);
        rectTo(second, outerRight, w, 0, 0, h, 1000);
        pieceCount = 2;
        return;
    }
    case 40: {
        const int32_t leftGone[4] = {0, 0, 0, h};
        const int32_t left[4] = {0, 0, w / 2, h};
        drawMode = DrawNewPieces;
        wipe(first, leftGone, left, 1000);
        Sprite& second = startPiece(1, now);
        second.setPosition(width, 0, 0);
        // Starts as an empty slice at the right edge and widens leftward to w / 2: effect 39 run
        // backwards, with the new screen.
        second.setSourceRect(w, 0, 0, h);
        rectTo(second, outerRight, w / 2, 0, w / 2, h, 1000);
        pieceCount = 2;
        return;
    }
    case 41: {
        const int32_t top[4] = {0, 0, w, h / 2};
        const int32_t topGone[4] = {0, 0, w, 0};
        drawMode = DrawOldPieces;
        wipe(first, top, topGone, 1000);
        Sprite& second = startPiece(1, now);
        // The bottom edge is the anchor here, so the lower half shrinks downward.
        second.setPosition(0, height, 0);
        second.setSourceRect(0, h / 2, w, h / 2);
        rectTo(second, outerBottom, 0, h, w, 0, 1000);
        pieceCount = 2;
        return;
    }
    case 42: {
        const int32_t topGone[4] = {0, 0, w, 0};
        const int32_t top[4] = {0, 0, w, h / 2};
        drawMode = DrawNewPieces;
        wipe(first, topGone, top, 1000);
        Sprite& second = startPiece(1, now);
        second.setPosition(0, height, 0);
        second.setSourceRect(0, h, w, 0);
        rectTo(second, outerBottom, 0, h / 2, w, h / 2, 1000);
        pieceCount = 2;
        return;
    }
    default:
        // Nothing to build: the transition ends at the next update.
        return;
    }
}

void ScreenTransition::buildSecondZoomStage(uint32_t now)
{
    // The pieces trade roles: piece 0 is now the new screen and piece 1 the old one. Each starts
    // at the offset and scale where that screen ended the first stage (250 and -250, both at 0.5),
    // so nothing jumps.
    slideZoom(startPiece(0, now), 250, 0, 0.5f, 1.0f, 1000);
    slideZoom(startPiece(1, now), -250, 0, 0.5f, 0.25f, 1000);
    phase = PhasePieces;
    drawMode = DrawNewOverOldPieces;
    pieceCount = 2;
}

int ScreenTransition::buildStrips(uint32_t start, uint32_t duration, uint32_t stagger, int32_t width,
                                  int32_t height, int32_t x0, int32_t y0, int32_t dx, int32_t dy, int delay)
{
    const int vertical = dx != 0;
    // A 1280 wide screen gives 80 upright strips, a 720 high one 48 flat ones. Flat strips are 16
    // high but 15 apart, so neighbours overlap by one row.
    int32_t count = vertical ? width / 16 : height / 15;
    if (count > MaxPieces)
        count = MaxPieces;
    const int32_t startWidth = vertical ? 0 : width;
    const int32_t startHeight = vertical ? height : 0;
    const int32_t finalWidth = vertical ? 16 : width;
    const int32_t finalHeight = vertical ? height : 16;
    // A strip with a negative step grows toward the left or top, so its offset moves back by the
    // full 16 while the size grows. That keeps its far edge in place.
    const int32_t bx = dx < 0 ? 16 : 0;
    const int32_t by = dy < 0 ? 16 : 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = x0 + i * dx;
        const int32_t y = y0 + i * dy;
        Sprite& piece = startPiece(i, start);
        piece.setPosition((float)x, (float)y, 0.0f);
        piece.setSourceRect(x, y, startWidth, startHeight);
        // Strip 0 starts at once; with a stagger of 50, strip 10 waits 500 ms at zero width or
        // height.
        if (delay && i > 0)
            hold(piece, (uint32_t)i * stagger);
        piece.seedKeyframe();
        piece.setKeyframeRect(AnimLinear, (int16_t)(x - bx), (int16_t)(y - by), (int16_t)finalWidth,
                              (int16_t)finalHeight);
        // The position follows the source offset, so each pixel appears at its final place.
        if (bx || by)
            piece.setKeyframePosition(AnimLinear, (float)(x - bx), AnimLinear, (float)(y - by), AnimOff, 0.0f);
        commit(piece, duration);
    }
    return count;
}

int ScreenTransition::buildTiles(uint32_t start, uint32_t duration, uint32_t stagger, int32_t width,
                                 int32_t height, int corner)
{
    // Screens too large for the pool get larger tiles rather than holes.
    int32_t size = TileSize;
    // 2560 by 1440 would need 64 * 36 = 2304 tiles; at size 80 it is 32 * 18 = 576. The limit also
    // keeps `count` within the `pieces` array.
    while ((width / size) * (height / size) > MaxPieces)
        size *= 2;
    const int32_t cols = width / size;
    const int32_t rows = height / size;
    struct Corner {
        int32_t firstX, firstY;  // 0 left or top, 1 right or bottom
        uint16_t modes[4];
    };
    // Each row names the corner where the wave starts and the tile sides that stay put:
    // AnimRectFromEnd anchors the right or bottom side.
    static const Corner Corners[4] = {
        {0, 0, {AnimLinear, AnimLinear, AnimLinear, AnimLinear}},
        {1, 0, {AnimRectFromEnd, AnimLinear, AnimRectFromEnd, AnimLinear}},
        {1, 1, {AnimRectFromEnd, AnimRectFromEnd, AnimRectFromEnd, AnimRectFromEnd}},
        {0, 1, {AnimLinear, AnimRectFromEnd, AnimLinear, AnimRectFromEnd}},
    };
    if (corner < 0 || corner > 3)
        return 0;
    const Corner& from = Corners[corner];
    const int32_t firstX = from.firstX ? width - size : 0;
    const int32_t firstY = from.firstY ? height - size : 0;
    const int32_t stepX = from.firstX ? -size : size;
    const int32_t stepY = from.firstY ? -size : size;
    // Anchored tiles start at their far edge: with width 1280 and size 40 the first tile from the
    // right starts at 1280 with no width and reaches x = 1240 when full.
    const int32_t offsetX = from.firstX ? size : 0;
    const int32_t offsetY = from.firstY ? size : 0;
    int count = 0;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t k = 0; k < cols; ++k) {
            const int32_t x = firstX + k * stepX;
            const int32_t y = firstY + r * stepY;
            Sprite& piece = startPiece(count++, start);
            piece.setPosition((float)(x + offsetX), (float)(y + offsetY), 0.0f);
            piece.setSourceRect(x + offsetX, y + offsetY, 0, 0);
            // Tiles on one diagonal start together. With 32 by 18 tiles and a stagger of 100 the
            // last one waits 4800 ms.
            if (r + k > 0)
                hold(piece, (uint32_t)(r + k) * stagger);
            rectTo(piece, from.modes, x, y, size, size, duration);
        }
    }
    return count;
}
