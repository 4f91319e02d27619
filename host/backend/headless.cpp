// The headless backend: host windows without real ones, boxes answered from a
// queue, a display that tests describe, frames kept for reading back.
#include "host/backend/headless.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/backend/backend_ops.h"
#include "host/backend/headless_dialog.h"
#include "host/backend/input_events.h"
#include "host/backend/sdl_keys.h"
#include "host/dshow/dshow_test_controls.h"
#include "host/dsound/dsound_test_controls.h"
#include "host/gdi/gdi_test_controls.h"
#include "host/win32/com_state.h"
#include "host/win32/crt_state.h"
#include "host/win32/crt_write_faults.h"
#include "host/win32/debug_capture.h"
#include "host/win32/display_modes.h"
#include "host/win32/display_text.h"
#include "host/win32/fake_clock.h"
#include "host/win32/key_state.h"
#include "host/win32/message_box.h"
#include "host/win32/message_queue.h"
#include "host/win32/test_switches.h"
#include "host/win32/window_table.h"

namespace {

const int boxLogCapacity = 64;
const int answerCapacity = 64;
const int modeCapacity = 32;

// The answers form a ring: answerHead is the oldest waiting one and answerCount how many wait.
// logCount counts boxes beyond the log's capacity too, so it is not a bound for indexing log by
// itself.
struct BoxState {
    HostBoxRecord log[boxLogCapacity];
    int logCount;
    int answers[answerCapacity];
    int answerHead;
    int answerCount;
    HostUnexpectedBoxHandler handler;
};
BoxState boxes;  // zero-initialised

struct DisplayFake {
    HostDisplayMode desktop;
    HostDisplayMode modes[modeCapacity];
    int count;
};
constexpr DisplayFake defaultDisplay = {
    {1920, 1080, 32, 60},
    {{640, 480, 32, 60}, {800, 600, 32, 60}, {1024, 768, 32, 60}, {1280, 720, 32, 60},
     {1920, 1080, 32, 60}},
    5,
};
DisplayFake displayFake = defaultDisplay;

// What a slot's window would show, kept as rows of width pixels without padding. While presents is
// 0 nothing was shown and pixels is empty; changed holds the rectangle last copied.
struct Frame {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    int presents = 0;
    RECT changed = {0, 0, 0, 0};
};

// Built on first use, so static construction may present already.
Frame& frameOf(int slot)
{
    static Frame frames[hostMaxWindows];
    return frames[slot];
}

// The size the player gave a window's view; 0 while it is the client's size.
struct ResizedView {
    int width = 0;
    int height = 0;
};

ResizedView& resizedViewOf(int slot)
{
    static ResizedView views[hostMaxWindows];
    return views[slot];
}

int defaultUnexpectedBox(const HostBoxRecord& box)
{
    return hostBoxFallback(box.text, box.caption, box.flags);
}

// Clears the slot so that the frame, present count and resized view of an earlier window in it do
// not carry over. The 1 accepts the window.
int headlessWindowCreated(int slot)
{
    frameOf(slot) = Frame{};
    resizedViewOf(slot) = ResizedView{};
    return 1;
}

void headlessWindowDestroyed(int slot)
{
    frameOf(slot) = Frame{};
    resizedViewOf(slot) = ResizedView{};
}

void headlessWindowChanged(int)
{
}

// Nothing waits here: the tests' input calls hand their events to hostDeliverInput at once.
void headlessPump()
{
}

// Full screen wins over a resized view, and that over the client size; a slot without a record
// gives 0 by 0.
void headlessViewSize(int slot, int* width, int* height)
{
    const HostWindowRecord* record = hostWindowAt(slot);
    *width = *height = 0;
    if (record == nullptr)
        return;
    if (record->fullScreen) {
        *width = displayFake.desktop.width;
        *height = displayFake.desktop.height;
    } else if (resizedViewOf(slot).width > 0) {
        *width = resizedViewOf(slot).width;
        *height = resizedViewOf(slot).height;
    } else {
        hostClientSize(*record, width, height);
    }
}

// Only the changed pixels are taken, as a window keeps the rest: a test
// reading the frame sees what a window would show.
int headlessPresent(int slot, const uint32_t* pixels, int width, int height, int pitchBytes, RECT changed)
{
    Frame& frame = frameOf(slot);
    // The first frame, or one of a new size, has no earlier pixels to build on. The whole frame is
    // then copied whatever the sender named, or the rest would stay at the 0 just assigned.
    if (frame.presents == 0 || frame.width != width || frame.height != height) {
        frame.pixels.assign((size_t)width * (size_t)height, 0);
        changed = RECT{0, 0, width, height};
    }
    // The rectangle excludes right and bottom and must lie within the frame; an empty one copies
    // no pixel but still counts as a present.
    for (int row = changed.top; row < changed.bottom; ++row) {
        // The source steps by its pitch in bytes, the kept copy by width, so padding at a row's
        // end is left out. With width 640 and pitch 2624, row 2 is read from byte 5248 and kept
        // from pixel 1280.
        const uint32_t* source = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(pixels) + (size_t)row * pitchBytes);
        uint32_t* kept = &frame.pixels[(size_t)row * width];
        for (int x = changed.left; x < changed.right; ++x)
            kept[x] = source[x] | 0xFF000000u; // what the window shows: opaque
    }
    frame.changed = changed;
    frame.width = width;
    frame.height = height;
    ++frame.presents;
    return 1;
}

int headlessMessageBox(HWND owner, const char* textUtf8, const char* captionUtf8, UINT type)
{
    HostBoxRecord box = {};
    box.owner = owner;
    std::snprintf(box.text, sizeof(box.text), "%s", textUtf8);
    std::snprintf(box.caption, sizeof(box.caption), "%s", captionUtf8);
    box.flags = type;
    // Queued answers go first. The handler runs only when none waits, and sees the box with answer
    // still 0 and not yet in the log or the count.
    if (boxes.answerCount > 0) {
        box.answer = boxes.answers[boxes.answerHead];
        boxes.answerHead = (boxes.answerHead + 1) % answerCapacity;
        --boxes.answerCount;
    } else {
        box.answer = (boxes.handler ? boxes.handler : defaultUnexpectedBox)(box);
    }
    if (boxes.logCount < boxLogCapacity)
        boxes.log[boxes.logCount] = box;
    // Counted even when the log is full: after 70 boxes the count is 70 while the records stop at
    // index 63.
    ++boxes.logCount;
    return box.answer;
}

int headlessDisplayMode(int index, HostDisplayMode* mode)
{
    if (index < 0) {
        *mode = displayFake.desktop;
        return 1;
    }
    if (index >= displayFake.count)
        return 0;
    *mode = displayFake.modes[index];
    return 1;
}

int headlessDisplayModeCount()
{
    return displayFake.count;
}

void deliverMouse(HostInputKind kind, HWND window, UINT button, int down, int x, int y, int steps)
{
    hostDeliverInput(HostInputEvent{kind, window, button, 0, down, 0, x, y, steps});
}

} // namespace

// The entries are matched by position, so they must keep the order of HostBackendOps.
// headlessWindowDestroyed and headlessWindowChanged have the same type, and swapping them would
// still compile.
const HostBackendOps hostHeadlessOps = {
    headlessWindowCreated, headlessWindowDestroyed, headlessWindowChanged, headlessPump,
    headlessViewSize,      headlessPresent,         headlessMessageBox,    headlessDisplayMode,
    headlessDisplayModeCount,
};

// Puts back the state held in this backend and in the host modules it drives. Pointers got from
// hostHeadlessLastFrame are no longer valid afterwards, and those from hostHeadlessBox point at
// cleared records.
void hostHeadlessReset()
{
    hostWindowTableReset();
    for (int slot = 0; slot < hostMaxWindows; ++slot) {
        frameOf(slot) = Frame{};
        resizedViewOf(slot) = ResizedView{};
    }
    hostQueueReset();
    hostInputReset();
    hostKeyStateReset();
    // Drops the log, the waiting answers and the handler together, so a test sets its handler
    // after the reset.
    boxes = BoxState{};
    hostHeadlessDialogReset();
    hostFakeTimeReset();
    hostTestSwitches() = HostTestSwitches{};
    hostRandReset();
    hostDisplayReset();
    displayFake = defaultDisplay;
    hostDebugCapture(0);
    hostComReset();
    gdiTestReset();
    hostDsoundTestReset();
    hostDshowTestReset();
    hostCrtWriteFaultsReset();
}

int hostHeadlessKey(HWND window, const char* sdlKeyName, int down, int repeat)
{
    HostInputEvent event = {};
    SDL_Keycode key = SDL_GetKeyFromName(sdlKeyName);
    // The conversion runs only for a name SDL knows; if either step fails, no event is delivered.
    if (key == SDLK_UNKNOWN || !hostKeyEventFromSdl(key, down, repeat, window, &event))
        return 0;
    hostDeliverInput(event);
    return 1;
}

void hostHeadlessMouseMove(HWND window, int x, int y)
{
    deliverMouse(HostInputKind::MouseMove, window, 0, 0, x, y, 0);
}

void hostHeadlessMouseButton(HWND window, UINT button, int down, int x, int y)
{
    deliverMouse(HostInputKind::MouseButton, window, button, down ? 1 : 0, x, y, 0);
}

void hostHeadlessMouseWheel(HWND window, int steps, int x, int y)
{
    deliverMouse(HostInputKind::MouseWheel, window, 0, 0, x, y, steps);
}

void hostHeadlessFocus(HWND window, int gained)
{
    hostDeliverInput(HostInputEvent{HostInputKind::Focus, window, 0, 0, gained ? 1 : 0, 0, 0, 0, 0});
}

void hostHeadlessExpose(HWND window)
{
    hostDeliverInput(HostInputEvent{HostInputKind::Expose, window, 0, 0, 0, 0, 0, 0, 0});
}

void hostHeadlessCloseButton(HWND window)
{
    hostDeliverInput(HostInputEvent{HostInputKind::Close, window, 0, 0, 0, 0, 0, 0, 0});
}

void hostHeadlessQueueBoxAnswer(int answer)
{
    if (boxes.answerCount == answerCapacity)
        return;
    // The slot after the newest answer: with the head at 60 and 10 waiting, (60 + 10) % 64 is 6.
    boxes.answers[(boxes.answerHead + boxes.answerCount) % answerCapacity] = answer;
    ++boxes.answerCount;
}

int hostHeadlessQueuedBoxAnswers()
{
    return boxes.answerCount;
}

int hostHeadlessBoxCount()
{
    return boxes.logCount;
}

const HostBoxRecord* hostHeadlessBox(int index)
{
    // Both upper bounds are needed: logCount can pass the capacity, and below it the later records
    // are not filled yet.
    if (index < 0 || index >= boxes.logCount || index >= boxLogCapacity)
        return nullptr;
    return &boxes.log[index];
}

void hostHeadlessSetUnexpectedBoxHandler(HostUnexpectedBoxHandler handler)
{
    boxes.handler = handler;
}

void hostHeadlessSetTimeMs(uint64_t milliseconds)
{
    hostFakeClockSetMicros(milliseconds * 1000ull);
}

void hostHeadlessAdvanceMs(uint64_t milliseconds)
{
    hostFakeClockAdvanceMicros(milliseconds * 1000ull);
}

void hostHeadlessAdvanceUs(uint64_t microseconds)
{
    hostFakeClockAdvanceMicros(microseconds);
}

uint64_t hostHeadlessTimeUs()
{
    return hostFakeClockMicros();
}

int hostHeadlessSleepCount()
{
    return hostSleepLogCount();
}

DWORD hostHeadlessSleepAt(int index)
{
    return hostSleepLogAt(index);
}

void hostHeadlessClearSleepLog()
{
    hostSleepLogClear();
}

void hostHeadlessFailPerformanceFrequency(int fail)
{
    hostTestSwitches().failPerformanceFrequency = fail;
}

void hostHeadlessFailPerformanceCounter(int fail)
{
    hostTestSwitches().failPerformanceCounter = fail;
}

void hostHeadlessSetLocalTime(const SYSTEMTIME& time)
{
    hostSetFakeLocalTime(time);
}

int hostHeadlessTimerPeriodDepth()
{
    return hostTimerPeriodDepth();
}

uint64_t hostHeadlessRandDrawCount()
{
    return hostRandDrawCount();
}

int hostHeadlessComInitCount()
{
    return hostComInitCount();
}

void hostHeadlessResizeView(HWND window, int width, int height)
{
    const HostWindowRecord* record = hostWindowFind(window);
    // Negative sizes become 0. headlessViewSize looks at the width alone, so a width of 0 brings
    // the client size back whatever the height.
    if (record != nullptr)
        resizedViewOf(hostWindowSlot(*record)) = ResizedView{width > 0 ? width : 0, height > 0 ? height : 0};
}

void hostHeadlessCaptureDebug(int on)
{
    hostDebugCapture(on);
}

const char* hostHeadlessDebugText()
{
    return hostDebugCaptured();
}

void hostHeadlessSetDesktopMode(const HostDisplayMode& mode)
{
    displayFake.desktop = mode;
}

void hostHeadlessSetDisplayModes(const HostDisplayMode* modes, int count)
{
    if (count < 0)
        count = 0;
    if (count > modeCapacity)
        count = modeCapacity;
    for (int i = 0; i < count; ++i)
        displayFake.modes[i] = modes[i];
    // Entries past the new count may keep old modes, but headlessDisplayMode does not hand them
    // out.
    displayFake.count = count;
}

void hostHeadlessForceDisplayChangeResult(int test, LONG result)
{
    hostDisplayForceResult(test, 1, result);
}

int hostHeadlessDisplayChangeCount()
{
    return hostDisplayLogCount();
}

const HostDisplayChange* hostHeadlessDisplayChange(int index)
{
    return hostDisplayLogAt(index);
}

void hostHeadlessFailRegisterClass(int fail)
{
    hostTestSwitches().failRegisterClass = fail;
}

void hostHeadlessFailCreateWindow(int fail)
{
    hostTestSwitches().failCreateWindow = fail;
}

void hostHeadlessUseInstanceLocks(int on)
{
    hostTestSwitches().realInstanceLocks = on;
}

void hostHeadlessSetOtherInstance(const char* className, const char* title)
{
    HostTestSwitches& switches = hostTestSwitches();
    // Both names are needed for another instance to exist; a null one is still stored as an empty
    // text, replacing what an earlier call left.
    switches.otherInstance = className != nullptr && title != nullptr;
    std::snprintf(switches.otherClass, sizeof(switches.otherClass), "%s", className ? className : "");
    std::snprintf(switches.otherTitle, sizeof(switches.otherTitle), "%s", title ? title : "");
}

// Copies a snapshot of the window's record, so later changes to the window do not show in it. An
// unknown window or a null state gives 0 and writes nothing.
int hostHeadlessWindowState(HWND window, HostWindowState* state)
{
    const HostWindowRecord* record = hostWindowFind(window);
    if (record == nullptr || state == nullptr)
        return 0;
    *state = HostWindowState{};
    state->style = record->style;
    state->x = record->x;
    state->y = record->y;
    state->width = record->width;
    state->height = record->height;
    hostClientSize(*record, &state->clientWidth, &state->clientHeight);
    state->visible = (record->style & WS_VISIBLE) != 0;
    state->minimised = (record->style & WS_MINIMIZE) != 0;
    state->fullScreen = record->fullScreen;
    state->paintPending = record->paintPending;
    state->parent = record->parent;
    hostDisplayText(record->title, state->title, sizeof(state->title));
    return 1;
}

// The pointer leads into the slot's own storage. A present of the same size overwrites those
// pixels in place, and one of another size, the window's end or a reset can invalidate it, so copy
// what must outlast them. On null, width and height are not written.
const uint32_t* hostHeadlessLastFrame(HWND window, int* width, int* height)
{
    const HostWindowRecord* record = hostWindowFind(window);
    if (record == nullptr)
        return nullptr;
    Frame& frame = frameOf(hostWindowSlot(*record));
    if (frame.presents == 0)
        return nullptr;
    if (width)
        *width = frame.width;
    if (height)
        *height = frame.height;
    return frame.pixels.data();
}

// After a window's first present, or one of a new size, this is the whole frame, since
// headlessPresent widens the rectangle.
RECT hostHeadlessLastChange(HWND window)
{
    const HostWindowRecord* record = hostWindowFind(window);
    return record ? frameOf(hostWindowSlot(*record)).changed : RECT{0, 0, 0, 0};
}

int hostHeadlessPresentCount(HWND window)
{
    const HostWindowRecord* record = hostWindowFind(window);
    return record ? frameOf(hostWindowSlot(*record)).presents : 0;
}
