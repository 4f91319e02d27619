/*
 * Keeps message pages in a ring and turns list positions into scroll values and knob coordinates.
 * storeLayer fills the slot at writeIndex and storeEntry then closes it and moves on, so a page's
 * pictures must be stored before its text. scrollBy and scrollToFraction report through setScroll
 * whether the position changed. Neither moves the knob: updateSliderKnob has to follow.
 */
#include "game/text/backlog.h"

#include <cstring>

#include "engine/platform/sjis.h"

namespace {

// Copies a picture name into a snapshot, cut before the first character that
// would not fit with its terminator.
void copyName(char (&out)[LayerSnapshot::NameSize], const char* name)
{
    size_t used = 0;
    while (name[used] != '\0') {
        const size_t length = (size_t)sjisCharLength(name + used);
        // After 30 bytes a two-byte character stops the copy: 30 + 2 would leave no byte of the 32
        // for the terminator.
        if (used + length >= sizeof out)
            break;
        used += length;
    }
    std::memcpy(out, name, used);
    out[used] = '\0';
}

}  // namespace

LayerSnapshot::LayerSnapshot()
{
    clear();
}

void LayerSnapshot::clear()
{
    std::memset(name, 0, sizeof name);
    pose = SpriteState();
    pose.init(1);
}

Backlog::Backlog()
    : typeKey(0), visible(0), scroll(0), posX(0), posY(0), nextX(0), nextY(0), nextLine(0), fontSize(0), nameX(0),
      nameY(0), voiceButton{}, sliderX(0), sliderY(0), sliderRangeX(0), sliderRangeY(0), sliderStepX(0),
      sliderStepY(0), knobX(0), knobY(0)
{
    clearAll();
}

int Backlog::clearAll()
{
    for (int i = 0; i < EntryCount; ++i) {
        entries[i].clear();
        for (LayerSnapshot& snapshot : snapshots[i])
            snapshot.clear();
        lineCounts[i] = 0;
        order[i] = (uint8_t)i;
    }
    writeIndex = 0;
    count = 0;
    maxScroll = 0;
    pageFirstButton = 0;
    replayIndex = 0;
    sliderButton = -1;
    return 1;
}

int Backlog::storeLayer(int group, int index, const char* name, const SpriteState* pose, int32_t x, int32_t y)
{
    const int limit = group == 0 ? FixedSnapshots : group == 1 ? OrderedSnapshots : 0;
    if (index < 0 || index >= limit)
        return 0;
    // Group 1 lies behind the five fixed snapshots, so its index 3 lands at 8. The clear is needed
    // because a reused slot still holds an older page's picture.
    LayerSnapshot& snapshot = snapshots[writeIndex][group == 0 ? index : FixedSnapshots + index];
    snapshot.clear();
    if (pose != nullptr) {
        snapshot.pose = *pose;
        snapshot.pose.x += (float)x;
        snapshot.pose.y += (float)y;
        if (name != nullptr)
            copyName(snapshot.name, name);
    }
    return 1;
}

int Backlog::storeEntry(const BacklogEntry& page, uint16_t lineCount)
{
    entries[writeIndex].assign(page);
    lineCounts[writeIndex] = lineCount;
    rebuildOrder(writeIndex);
    writeIndex = (writeIndex + 1) % EntryCount;
    if (count < EntryCount)
        ++count;
    return 1;
}

int Backlog::rebuildOrder(uint32_t written)
{
    // Until the ring is full, slot order is age order. storeEntry calls this before raising count,
    // so the 32nd page still returns here; the 33rd overwrites slot 0 and gives 1, 2 ... 31, 0,
    // oldest first.
    if (count < EntryCount)
        return 0;
    for (int k = 0; k < EntryCount; ++k)
        order[k] = (uint8_t)((written + 1 + (uint32_t)k) % EntryCount);
    return 1;
}

int32_t Backlog::lastScroll() const
{
    return count - visible > 0 ? count - visible : 0;
}

int Backlog::setScroll(int32_t value)
{
    if (value == scroll)
        return 0;
    scroll = value;
    return 1;
}

int Backlog::resetScroll()
{
    scroll = lastScroll();
    return scroll;
}

int Backlog::scrollBy(int32_t delta)
{
    if (delta == 0 || count <= visible)
        return 0;
    // Summed in 64 bits so that a large delta cannot overflow before the clamp.
    int64_t value = (int64_t)scroll + delta;
    if (value < 0)
        value = 0;
    if (value > lastScroll())
        value = lastScroll();
    return setScroll((int32_t)value);
}

int Backlog::scrollToFraction(float fraction)
{
    if (fraction < 0.0001f)
        return setScroll(0);
    if (fraction > 0.9999f)
        return setScroll(lastScroll());
    if (maxScroll - 1 < 0)
        return 0;
    // Both ends are handled above; the rest share the positions between. With maxScroll 10, a
    // fraction of 0.5 gives 4 + 1 = 5.
    return setScroll((int32_t)((float)(maxScroll - 1) * fraction) + 1);
}

int Backlog::updateSliderKnob()
{
    if (scroll == 0) {
        knobX = sliderX;
        knobY = sliderY;
    } else if (scroll == count - visible) {
        knobX = (int16_t)(sliderX + sliderRangeX);
        knobY = (int16_t)(sliderY + sliderRangeY);
    } else {
        // Inner positions sit in the middle of their step: with sliderStepX 10, scroll 1 lies 5
        // pixels from sliderX and scroll 3 lies 25.
        const int16_t steps = (int16_t)(scroll - 1);
        knobX = (int16_t)(sliderStepX / 2 + sliderStepX * steps + sliderX);
        knobY = (int16_t)(sliderStepY / 2 + sliderStepY * steps + sliderY);
    }
    return 1;
}
