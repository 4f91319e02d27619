// Everything of the Windows subset that the game calls.
#pragma once

#include "host/win32/types.h"
#include "host/win32/user.h"
#include "host/win32/timing.h"
#include "host/win32/crt.h"
#include "host/win32/debug.h"
#include "host/win32/com.h"
