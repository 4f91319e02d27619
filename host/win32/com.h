// COM initialisation. Nothing of ours needs an apartment, so the pair only counts.
#pragma once

#include "host/win32/types.h"

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
