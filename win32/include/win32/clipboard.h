// Movable global memory and the clipboard. CF_TEXT is single-byte text in
// the process's ANSI code page; the desktop holds it as UTF-8 and the two are
// converted both ways. CF_BITMAP holds a bitmap handle within the process.
#pragma once

#include "win32/types.h"

typedef HANDLE HGLOBAL;

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define ERROR_NOT_LOCKED 158
#define ERROR_CLIPBOARD_NOT_OPEN 1418

HGLOBAL WINAPI GlobalAlloc(UINT flags, std::size_t bytes);
LPVOID WINAPI GlobalLock(HGLOBAL memory);
BOOL WINAPI GlobalUnlock(HGLOBAL memory);
HGLOBAL WINAPI GlobalFree(HGLOBAL memory);  // null when freed, else the handle
std::size_t WINAPI GlobalSize(HGLOBAL memory);

#define CF_TEXT 1
#define CF_BITMAP 2

BOOL WINAPI OpenClipboard(HWND owner);
BOOL WINAPI CloseClipboard();
BOOL WINAPI EmptyClipboard();
// The clipboard takes the memory (or the bitmap) it accepts; a caller frees
// it only when it was refused.
HANDLE WINAPI SetClipboardData(UINT format, HANDLE data);
// The data stays the clipboard's: valid until the clipboard is next emptied.
HANDLE WINAPI GetClipboardData(UINT format);
BOOL WINAPI IsClipboardFormatAvailable(UINT format);

// The ANSI code page of the process: VORELPACK_CODEPAGE (for example 1253),
// by default 1252.
UINT WINAPI GetACP();
