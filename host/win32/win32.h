// Everything of the Windows subset that the game calls.
#pragma once

#include "host/win32/types.h"
#include "host/win32/user.h"
#include "host/win32/virtual_keys.h"
#include "host/win32/timing.h"
#include "host/win32/crt.h"
#include "host/win32/debug.h"
#include "host/win32/com.h"
#include "host/win32/codepage.h"
#include "host/win32/threads.h"
#include "host/win32/key_state.h"
#include "host/win32/crt_files.h"
#include "host/win32/files.h"
#include "host/win32/drives.h"
#include "host/win32/special_folders.h"
#include "host/win32/module.h"
#include "host/gdi/gdi.h"
