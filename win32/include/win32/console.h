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

typedef struct _COORD {
  SHORT X;
  SHORT Y;
} COORD, *PCOORD;

typedef struct _SMALL_RECT {
  SHORT Left;
  SHORT Top;
  SHORT Right;
  SHORT Bottom;
} SMALL_RECT, *PSMALL_RECT;

typedef struct _CONSOLE_SCREEN_BUFFER_INFO {
  COORD dwSize;
  COORD dwCursorPosition;
  WORD wAttributes;
  SMALL_RECT srWindow;
  COORD dwMaximumWindowSize;
} CONSOLE_SCREEN_BUFFER_INFO, *PCONSOLE_SCREEN_BUFFER_INFO;

// The size of the terminal behind the handle: the buffer and the window are
// the terminal's columns and rows, with the window's top-left corner at 0,0.
// Fails with ERROR_INVALID_HANDLE for a handle that is no terminal and for a
// terminal that does not know its size.
BOOL WINAPI GetConsoleScreenBufferInfo(HANDLE console, PCONSOLE_SCREEN_BUFFER_INFO info);
