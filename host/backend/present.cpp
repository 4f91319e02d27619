/*
 * Checks a finished frame, clips its changed area to the frame's bounds and passes both to the
 * selected backend, which knows the window by its slot.
 */
#include "host/backend/present.h"

#include "host/backend/backend_ops.h"
#include "host/win32/window_table.h"

int hostPresentFrame(HWND window, const uint32_t* pixels, int width, int height, int pitchBytes, const RECT* changed)
{
    const HostWindowRecord* record = hostWindowFind(window);
    if (record == nullptr || pixels == nullptr || width <= 0 || height <= 0
        || pitchBytes < width * 4 || pitchBytes % 4 != 0)
        return 0;
    RECT area = {0, 0, width, height};
    if (changed) {
        area.left = changed->left > 0 ? changed->left : 0;
        area.top = changed->top > 0 ? changed->top : 0;
        area.right = changed->right < width ? changed->right : width;
        area.bottom = changed->bottom < height ? changed->bottom : height;
        // An empty or wholly outside area becomes all zeros, and the backend is still called with
        // it.
        if (area.left >= area.right || area.top >= area.bottom)
            area = RECT{0, 0, 0, 0};
    }
    return hostBackendOps().present(hostWindowSlot(*record), pixels, width, height, pitchBytes, area);
}
