// Code pages: the one the process's single-byte texts are in, the one file
// names are in, and conversion between them through UTF-16.
#pragma once

#include "win32/types.h"

typedef char16_t WCHAR;  // a UTF-16 code unit, as on Windows
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef BOOL* LPBOOL;

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001

#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_ERR_INVALID_CHARS 0x00000080

UINT WINAPI GetACP();
// Here the OEM code page is UTF-8, and the file calls take their names in
// it: names keep the bytes the file system gave, whatever the ANSI code page.
UINT WINAPI GetOEMCP();
BOOL WINAPI AreFileApisANSI();

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar);
int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);
