// The process's ANSI code page: the one its single-byte texts are in.
#pragma once

#include "win32/types.h"

UINT WINAPI GetACP();
