// Host-internal: the software device records a frame's clears, copies and
// draws and runs them at Present (or sooner, when something reads pixels).
// A frame equal to the last one runs nothing; one that differs in a few
// calls runs the whole list only inside the rectangle those calls touch.
#pragma once

#include <cstdint>
#include <vector>

#include "host/d3d9/rasterizer.h"

class SoftDevice;
class SoftSurface;

enum class FrameCommandKind { Clear, Copy, Draw };

// Where a draw that blends reads the pixels under it.
enum class FrameUnder {
    Target, // the target itself
    Colour, // a pending clear's colour (the draw's `colour`)
    Surface, // what a pending copy copies there: pixel (x + underX, y + underY) of `under`
};

// A surface as a command saw it: which one, and how often the application
// had written it by then (locks and immediate copies).
struct FrameSurfaceUse {
    SoftSurface* surface; // valid while the command is pending
    uint64_t serial;
    uint64_t outsideWrites;
};

struct FrameRect {
    int left, top, right, bottom;
};

struct FrameCommand {
    FrameCommandKind kind;
    FrameSurfaceUse target;
    FrameSurfaceUse source; // texture level or copy source; serial 0: none
    FrameRect bounds; // target pixels the command may write
    // How far from a pixel the texels it reads from `source` lie: -1 unknown.
    int footprint;
    uint32_t colour; // Clear; Draw: the colour under it
    FrameRect from; // Copy: source rectangle (bounds is the destination)
    // Copy, or Draw that covers: each pixel (x, y) it writes is the source's
    // pixel (x + copyX, y + copyY) as it stands (of a draw, whose texels it
    // gives as stored, that is looked at when a blend over it asks).
    bool copies;
    int copyX, copyY;
    // Draw: where the pixels under it come from. Read from a pending clear
    // or copy (command `underFrom`) that wrote its whole bounds last, they
    // need not be written there first: the draw then writes every pixel of
    // its bounds (cover; `ownCover` when it reads the target).
    FrameUnder underKind;
    FrameSurfaceUse under;
    int underX, underY;
    size_t underFrom;
    FrameRect ownCover;
    RasterState state; // Draw
    RasterTexture texture; // Draw (spans are looked up when it runs)
    uint32_t firstVertex; // Draw: into the list's vertices
    uint32_t vertexCount; // 4 for a quad, else 3 per triangle
    bool quad;
    // Draw: the pixels it writes whatever they held (empty when it blends
    // with them).
    FrameRect cover;
    // A later clear, copy or covering draw overwrites every pixel it writes
    // before any command reads them: it does not run (unless it ran
    // already). Of one overwritten in part, `hole` does not run.
    bool dead;
    FrameRect hole;
};

struct FrameList {
    std::vector<FrameCommand> commands;
    std::vector<RasterVertex> vertices;
    size_t executed = 0; // commands already run, in order
};

struct FrameRecorder {
    FrameList current;
    FrameList last; // what the surfaces show now; empty when unknown
    bool lastValid = false;
    uint64_t stamp = 1; // surfaces used by pending commands carry it
    // The back buffer's writes from outside when the last frame was shown.
    uint64_t shownWrites = 0;
};

// Every command appended runs at the latest at Present; `deferred` false
// (test control) runs it at once. A clear, a copy or a covering draw marks
// the writes that it overwrites whole before anything reads them as dead.
void softRecordClear(SoftDevice* device, SoftSurface* target, FrameRect rect, uint32_t colour);
void softRecordCopy(SoftDevice* device, SoftSurface* source, FrameRect from, SoftSurface* target, FrameRect to);
void softRecordDraw(SoftDevice* device, SoftSurface* target, SoftSurface* textureLevel, const RasterTarget& raster,
    const RasterTexture& texture, const RasterState& state, const RasterVertex* vertices, uint32_t count, bool quad);
// Runs what is pending, so that the surface's pixels are current.
void softFlushFor(SoftSurface* surface);
void softFlush(SoftDevice* device);
// Runs what is pending; the next frame is not compared with this one (after
// a loss or a Reset).
void softForgetLastFrame(SoftDevice* device);
// At Present: runs what changed. Returns the changed rectangle of the back
// buffer (empty: nothing changed).
FrameRect softFinishFrame(SoftDevice* device);
