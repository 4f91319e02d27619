/*
 * Keeps the windows and window classes in fixed arrays, so records never move and no memory is
 * allocated. A window's handle is computed from its slot and the slot's generation, and each
 * lookup recomputes it, so a handle to a freed window is refused even after its slot is taken
 * again. Classes are found by name or index, and a window refers to its class by index. The
 * geometry helpers derive client areas from a record's style and position. The table does no
 * locking of its own.
 */
#include "host/win32/window_table.h"

#include "host/win32/single_instance.h"

#include <strings.h>

#include <cstring>

namespace {

// Zero-initialised before any code runs, so static construction may use it.
struct WindowTable {
    HostWindowRecord windows[hostMaxWindows];
    HostWindowClass classes[hostMaxClasses];
    unsigned nextSerial;
    HWND active;
};
WindowTable table;

// The low bits of a handle hold slot + 1, so 8 bits allow at most 255 slots; hostMaxWindows must
// stay within that.
const uintptr_t slotBits = 8;

} // namespace

HostWindowRecord* hostWindowFind(HWND hwnd)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(hwnd);
    // Low bits of 0 make the subtraction wrap to a huge unsigned value, which the range check then
    // refuses.
    uintptr_t slot = (value & ((1u << slotBits) - 1)) - 1;
    if (value == 0 || slot >= (uintptr_t)hostMaxWindows)
        return nullptr;
    HostWindowRecord& record = table.windows[slot];
    // Compares the whole handle, generation included. Handle 0x303 means slot 2 in generation 3;
    // once that slot is reused its handle is 0x403 and 0x303 no longer matches.
    if (!record.used || hostWindowHandle(record) != hwnd)
        return nullptr;
    return &record;
}

HostWindowRecord* hostWindowAt(int slot)
{
    if (slot < 0 || slot >= hostMaxWindows || !table.windows[slot].used)
        return nullptr;
    return &table.windows[slot];
}

int hostWindowSlot(const HostWindowRecord& record)
{
    return static_cast<int>(&record - table.windows);
}

HWND hostWindowHandle(const HostWindowRecord& record)
{
    // Adding 1 to the slot keeps a handle from being null, even for slot 0 in generation 0. The
    // generation is cut to 24 bits, so a handle value recurs after 16777216 uses of one slot.
    uintptr_t value = ((uintptr_t)(record.generation & 0xFFFFFF) << slotBits)
        | (uintptr_t)(hostWindowSlot(record) + 1);
    return reinterpret_cast<HWND>(value);
}

HostWindowRecord* hostWindowNewRecord()
{
    for (HostWindowRecord& record : table.windows) {
        if (record.used)
            continue;
        // Saved before the record is cleared, as the count must outlive each use of the slot.
        unsigned generation = record.generation + 1;
        std::memset(&record, 0, sizeof(record));
        record.used = 1;
        record.generation = generation;
        record.serial = ++table.nextSerial;
        // Zero is a valid file descriptor, so the cleared record needs -1 to say that it holds no
        // lock.
        record.lockFd = -1;
        return &record;
    }
    return nullptr;
}

void hostWindowFreeRecord(HostWindowRecord& record)
{
    if (table.active == hostWindowHandle(record))
        table.active = nullptr;
    // The rest stays in place; generation in particular is needed by the next hostWindowNewRecord.
    record.used = 0;
}

HostWindowClass* hostClassFind(LPCSTR name)
{
    if (name == nullptr)
        return nullptr;
    // Class names are compared without regard to case, as on Windows.
    for (HostWindowClass& windowClass : table.classes) {
        if (windowClass.used && strcasecmp(windowClass.name, name) == 0)
            return &windowClass;
    }
    return nullptr;
}

HostWindowClass* hostClassAt(int index)
{
    if (index < 0 || index >= hostMaxClasses || !table.classes[index].used)
        return nullptr;
    return &table.classes[index];
}

HostWindowClass* hostClassNew()
{
    for (HostWindowClass& windowClass : table.classes) {
        if (!windowClass.used) {
            // The name is empty until the caller fills it in, and hostClassFind can already see
            // the record.
            std::memset(&windowClass, 0, sizeof(windowClass));
            windowClass.used = 1;
            return &windowClass;
        }
    }
    return nullptr;
}

int hostClassIndex(const HostWindowClass& windowClass)
{
    return static_cast<int>(&windowClass - table.classes);
}

int hostWindowTakesDisplayMode(const HostWindowRecord& record)
{
    const HostWindowClass* windowClass = hostClassAt(record.classIndex);
    // Only a top-level window whose class still exists and is not the dialog class qualifies.
    return record.parent == nullptr && windowClass != nullptr
           && strcasecmp(windowClass->name, hostDialogClassName) != 0;
}

RECT hostFrameOf(DWORD style)
{
    // Needs both bits of WS_CAPTION: a window with WS_BORDER alone gets no frame.
    if ((style & WS_CAPTION) == WS_CAPTION)
        return RECT{HOST_FRAME_SIDE, HOST_FRAME_CAPTION, HOST_FRAME_SIDE, HOST_FRAME_SIDE};
    return RECT{0, 0, 0, 0};
}

void hostClientSize(const HostWindowRecord& record, int* width, int* height)
{
    RECT frame = hostFrameOf(record.style);
    // A window smaller than its frame would give a negative size, so both results stop at 0.
    int w = record.width - frame.left - frame.right;
    int h = record.height - frame.top - frame.bottom;
    *width = w > 0 ? w : 0;
    *height = h > 0 ? h : 0;
}

POINT hostClientOrigin(const HostWindowRecord& record)
{
    RECT frame = hostFrameOf(record.style);
    POINT origin = {record.x + frame.left, record.y + frame.top};
    // A child's position is relative to its parent's client area, so the origins add up along the
    // chain: 10 inside a parent whose client area starts at 100 gives 110. The recursion ends at a
    // window with no live parent.
    if (const HostWindowRecord* parent = hostWindowFind(record.parent)) {
        POINT parentOrigin = hostClientOrigin(*parent);
        origin.x += parentOrigin.x;
        origin.y += parentOrigin.y;
    }
    return origin;
}

HWND hostActiveWindow()
{
    // hostSetActiveWindow stores any handle unchecked, so it is looked up again here and a stale
    // one reads as null.
    return hostWindowFind(table.active) ? table.active : nullptr;
}

void hostSetActiveWindow(HWND hwnd)
{
    table.active = hwnd;
}

void hostWindowTableReset()
{
    for (HostWindowRecord& record : table.windows) {
        if (record.used)
            hostInstanceLockRelease(record.lockFd);
        // Only the used marks are cleared. Generations and nextSerial run on, so handles from
        // before the reset stay invalid.
        record.used = 0;
    }
    for (HostWindowClass& windowClass : table.classes)
        windowClass.used = 0;
    table.active = nullptr;
}
