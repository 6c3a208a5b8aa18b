// The process's console. Without console windows, "having a console" means
// that standard output is shown: FreeConsole hides it, AllocConsole shows it
// again.
#pragma once

#include "win32/types.h"

BOOL WINAPI AllocConsole();
BOOL WINAPI FreeConsole();

#define STD_INPUT_HANDLE (static_cast<DWORD>(-10))
#define STD_OUTPUT_HANDLE (static_cast<DWORD>(-11))
#define STD_ERROR_HANDLE (static_cast<DWORD>(-12))

#define ENABLE_PROCESSED_OUTPUT 0x0001
#define ENABLE_WRAP_AT_EOL_OUTPUT 0x0002

// The process's standard input, output or error as a file handle; after
// FreeConsole, standard output is the place that swallows it.
HANDLE WINAPI GetStdHandle(DWORD stdHandle);
// Succeeds only for a handle that is a terminal.
BOOL WINAPI GetConsoleMode(HANDLE console, LPDWORD mode);
