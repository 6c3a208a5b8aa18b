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

// Tells the shell that something it shows changed; after new file-type
// associations, SHCNE_ASSOCCHANGED. Nothing to do here: writing an
// association's command already brings the desktop's databases up to date.
#define SHCNE_ASSOCCHANGED 0x08000000L
#define SHCNF_IDLIST 0x0000
void WINAPI SHChangeNotify(LONG eventId, UINT flags, LPCVOID item1, LPCVOID item2);

#define S_OK (static_cast<HRESULT>(0))
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))

// The user's application data folder, where a program keeps its per-user
// settings; on Linux the desktop's configuration folder ($XDG_CONFIG_HOME,
// else ~/.config). The only folder asked for here.
#define CSIDL_APPDATA 0x001A
#define SHGFP_TYPE_CURRENT 0

// Writes the folder (at most MAX_PATH bytes with its terminating zero, no
// separator at the end) into path and answers S_OK; E_FAIL when the folder
// is unknown or too long, E_INVALIDARG for a folder other than
// CSIDL_APPDATA; path is then "".
HRESULT WINAPI SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);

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
