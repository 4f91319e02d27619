// Headless dialogs: each one is handed to the driver that the test queued,
// and what the driver leaves open is closed, so a test never hangs.
#include "host/backend/headless_dialog.h"

#include <cstdio>

#include "host/backend/dialog_backend.h"
#include "host/backend/headless.h"
#include "host/win32/display_text.h"
#include "host/win32/window_table.h"

namespace {

const int driverCapacity = 16;
const int logCapacity = 32;

struct QueuedDriver {
    HostDialogDriver driver;
    void* context;
};

// drivers is a ring that starts at head and holds count entries, while log only fills up. logCount
// goes on past logCapacity, so it must be checked before it is used as an index.
struct DriverState {
    QueuedDriver drivers[driverCapacity];
    int head;
    int count;
    HostDialogRecord log[logCapacity];
    int logCount;
    HostUnexpectedDialogHandler handler;
};
DriverState state;  // zero-initialised

HostDialogRecord* recordOf(const HostDialog& dialog)
{
    return dialog.backendTag >= 0 && dialog.backendTag < logCapacity ? &state.log[dialog.backendTag]
                                                                     : nullptr;
}

void defaultUnexpected(const HostDialogRecord& record)
{
    std::fprintf(stderr, "[dialog %d] %s: no driver, closed\n", record.templateId, record.caption);
}

void opened(HostDialog& dialog)
{
    // With 32 records taken, the next dialog gets tag -1 and leaves no record, yet it is still
    // counted.
    dialog.backendTag = state.logCount < logCapacity ? state.logCount : -1;
    ++state.logCount;
    if (HostDialogRecord* record = recordOf(dialog)) {
        *record = HostDialogRecord{};
        record->templateId = dialog.source->id;
        record->owner = dialog.owner;
        GetWindowRect(dialog.window, &record->rect);
        if (const HostWindowRecord* window = hostWindowFind(dialog.window))
            hostDisplayText(window->title, record->caption, sizeof(record->caption));
    }
}

// Escalates with idlePasses, which is not changed here: pass 0 runs the next queued driver or
// reports the dialog as unexpected, pass 1 uses the close box, and later passes end the dialog
// outright.
void idle(HostDialog& dialog)
{
    HostDialogRecord* record = recordOf(dialog);
    if (dialog.idlePasses == 0) {
        if (state.count > 0) {
            // Copied and taken off the ring before the call, so a driver that queues another, or
            // opens a nested dialog, finds the ring consistent and is not run a second time.
            QueuedDriver queued = state.drivers[state.head];
            state.head = (state.head + 1) % driverCapacity;
            --state.count;
            queued.driver(dialog.window, queued.context);
        } else {
            // A local copy, with the template id set again, lets the handler identify even a
            // dialog that has no record in the log.
            HostDialogRecord unexpected = record ? *record : HostDialogRecord{};
            unexpected.templateId = dialog.source->id;
            (state.handler ? state.handler : defaultUnexpected)(unexpected);
        }
        return;
    }
    if (dialog.idlePasses == 1) {
        if (record)
            record->closeBoxUsed = 1;
        hostDialogClose(dialog);
        return;
    }
    // A procedure that will not close even from its close box.
    if (record)
        record->forced = 1;
    EndDialog(dialog.window, -1);
}

void closed(HostDialog& dialog)
{
    if (HostDialogRecord* record = recordOf(dialog))
        record->result = dialog.result;
}

} // namespace

const HostDialogBackendOps hostHeadlessDialogOps = {opened, idle, closed};

void hostHeadlessDialogReset()
{
    // Drops the handler too, so defaultUnexpected applies again after a reset.
    state = DriverState{};
    hostDialogReset();
}

void hostHeadlessQueueDialogDriver(HostDialogDriver driver, void* context)
{
    // A null driver, or a seventeenth waiting one, is dropped without notice.
    if (driver == nullptr || state.count == driverCapacity)
        return;
    // With head 14 and count 3, slots 14, 15 and 0 are taken and the new driver goes to (14 + 3) %
    // 16 = 1.
    state.drivers[(state.head + state.count) % driverCapacity] = QueuedDriver{driver, context};
    ++state.count;
}

int hostHeadlessQueuedDialogDrivers()
{
    return state.count;
}

void hostHeadlessSetUnexpectedDialogHandler(HostUnexpectedDialogHandler handler)
{
    state.handler = handler;
}

int hostHeadlessDialogCount()
{
    // Includes dialogs that no longer fitted the log, so an index below this count can still give
    // null from hostHeadlessDialog.
    return state.logCount;
}

const HostDialogRecord* hostHeadlessDialog(int index)
{
    if (index < 0 || index >= state.logCount || index >= logCapacity)
        return nullptr;
    return &state.log[index];
}

int hostHeadlessDialogClick(HWND dialog, int id)
{
    HostDialog* found = hostDialogFind(dialog);
    return found ? hostDialogClick(*found, hostDialogControlIndex(*found, id)) : 0;
}

int hostHeadlessDialogSetEditText(HWND dialog, int id, const char* text)
{
    HostDialog* found = hostDialogFind(dialog);
    return found && text ? hostDialogReplaceText(*found, hostDialogControlIndex(*found, id), text)
                         : 0;
}

void hostHeadlessDialogTypeText(HWND dialog, const char* text)
{
    if (HostDialog* found = hostDialogFind(dialog); found && text)
        hostDialogTypeText(*found, text);
}

int hostHeadlessDialogFocus(HWND dialog)
{
    HostDialog* found = hostDialogFind(dialog);
    if (found == nullptr || found->focus < 0)
        return 0;
    return found->source->controls[found->focus].id;
}
