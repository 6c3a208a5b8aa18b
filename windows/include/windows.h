// The system's <windows.h>, with what the programs take from the same header
// on Linux: the pointer-position helpers and shell folders, and the few
// additions our Linux layer makes to the API.
#pragma once

#include_next <windows.h>
#include <shlobj.h>

// The pointer's coordinates in a mouse message, signed (a window's left or
// upper neighbour screen gives negative ones). Not all of <windowsx.h>: its
// macros take names the tool uses for functions of its own (SelectFont).
#ifndef GET_X_LPARAM
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))
#endif

// What the name of a program file ends in on this platform.
constexpr char EXECUTABLE_SUFFIX[] = ".exe";

// The file a failed registry call concerned. The system keeps the registry
// itself, so on Windows no failure concerns a file of ours.
inline LPCSTR WINAPI RegistryFailureDetail() { return ""; }
