// The process's console. Without console windows, "having a console" means
// that standard output is shown: FreeConsole hides it, AllocConsole shows it
// again.
#pragma once

#include "win32/types.h"

BOOL WINAPI AllocConsole();
BOOL WINAPI FreeConsole();
