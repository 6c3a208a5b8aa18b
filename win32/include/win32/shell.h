// Opening a file, folder or address with the desktop's handler, and the
// open-file dialog.
#pragma once

#include "win32/types.h"
#include "win32/wingdi.h"

// "open" (or no verb) hands the file to the desktop's opener, started
// detached and never waited for. Answers a value above 32 when it was
// started, else an error number (SE_ERR_NOASSOC for another verb).
#define SE_ERR_NOASSOC 31
HINSTANCE WINAPI ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                               int showCommand);

typedef struct tagOFNA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LONG_PTR lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
} OPENFILENAMEA, *LPOPENFILENAMEA;

#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_MEMALLOCFAILURE 0x0009
#define CDERR_MEMLOCKFAILURE 0x000A
#define FNERR_BUFFERTOOSMALL 0x3003

// Linux has no open-file dialog: it answers as the user's cancel would, and
// CommDlgExtendedError (wingdi.h) stays 0.
BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA dialog);
