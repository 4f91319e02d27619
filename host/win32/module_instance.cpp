/*
 * Uses the address of a private static byte as a unique, non-null instance handle.
 */
#include "host/win32/entry.h"

namespace {

char moduleToken;

} // namespace

HINSTANCE hostModuleInstance()
{
    return reinterpret_cast<HINSTANCE>(&moduleToken);
}
