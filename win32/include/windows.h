// The Win32 subset that VorelPack and VorelPackTool call, declared from the
// documented API. On Linux these are implemented in win32/ over POSIX; the
// programs above this layer never see which implementation they got.
#pragma once

#include "win32/types.h"
#include "win32/errors.h"
#include "win32/fileapi.h"
#include "win32/processapi.h"
#include "win32/console.h"
#include "win32/winnls.h"
#include "win32/msgbox.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "win32/clipboard.h"
#include "win32/sysinfo.h"
#include "win32/shell.h"
#include "win32/registry.h"
