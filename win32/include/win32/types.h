// Basic Win32 types and calling-convention words.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK

// BOOL is a plain int, so any nonzero value counts as true; test against FALSE rather than compare
// with TRUE.
typedef int BOOL;
typedef unsigned char BYTE;
typedef short SHORT;
typedef unsigned short WORD;
// Fixed at 32 bits rather than long, so every struct built from these keeps its Win32 field widths
// on 64-bit Linux, where long is 64 bits.
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef LONG HRESULT;
typedef std::uint32_t UINT;
typedef char CHAR;
typedef void* HANDLE;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef DWORD* LPDWORD;
typedef BYTE* LPBYTE;
typedef HANDLE HWND;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t UINT_PTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAX_PATH 260

// All bits set, not null: a handle check must compare against this value, since a plain null test
// lets it through.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;
