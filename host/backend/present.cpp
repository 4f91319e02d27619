#include "host/backend/present.h"

#include "host/backend/backend_ops.h"
#include "host/win32/window_table.h"

int hostPresentFrame(HWND window, const uint32_t* pixels, int width, int height, int pitchBytes)
{
    const HostWindowRecord* record = hostWindowFind(window);
    if (record == nullptr || pixels == nullptr || width <= 0 || height <= 0
        || pitchBytes < width * 4 || pitchBytes % 4 != 0)
        return 0;
    return hostBackendOps().present(hostWindowSlot(*record), pixels, width, height, pitchBytes);
}
