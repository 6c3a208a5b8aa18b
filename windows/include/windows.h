// The system's <windows.h>, with what the programs take from the same header
// on Linux: the message-parameter helpers and shell folders, and the few
// additions our Linux layer makes to the API.
#pragma once

#include_next <windows.h>
#include <shlobj.h>
#include <windowsx.h>

// What the name of a program file ends in on this platform.
constexpr char EXECUTABLE_SUFFIX[] = ".exe";

// The file a failed registry call concerned. The system keeps the registry
// itself, so on Windows no failure concerns a file of ours.
inline LPCSTR WINAPI RegistryFailureDetail() { return ""; }
