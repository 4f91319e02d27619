#include "host/win32/com.h"

#include "host/win32/com_state.h"

namespace {

int initCount;

} // namespace

// Nothing needs an apartment; the count answers S_FALSE to a nested call, as
// Windows does.
HRESULT CoInitialize(LPVOID)
{
    return ++initCount == 1 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (initCount > 0)
        --initCount;
}

int hostComInitCount()
{
    return initCount;
}

void hostComReset()
{
    initCount = 0;
}
