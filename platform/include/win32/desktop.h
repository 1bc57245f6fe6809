// Calls that only the desktop side makes: movable global memory, the
// clipboard, the system's message texts and the multimedia timer.
#pragma once

#include "win32/resources.h"
#include "win32/types.h"
#include "win32/user.h"

// Movable memory: a handle that is locked to reach the bytes.
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
LPVOID GlobalLock(HGLOBAL memory);
// FALSE once no lock is left (the last error then 0), as the platform reports it.
BOOL GlobalUnlock(HGLOBAL memory);
size_t GlobalSize(HGLOBAL memory);
// Null on success, else the handle.
HGLOBAL GlobalFree(HGLOBAL memory);

// The clipboard of the side, shared by its processes. Plain text is ANSI
// with its terminator; the clipboard owns memory handed to it.
#define CF_TEXT 1u
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE memory);
// Valid until the clipboard is closed.
HANDLE GetClipboardData(UINT format);

// The system's message text of an error code.
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define LANG_NEUTRAL 0x00u
#define SUBLANG_DEFAULT 0x01u
#define MAKELANGID(primary, sub) ((WORD(sub) << 10) | WORD(primary))
// Only FROM_SYSTEM with IGNORE_INSERTS exists; with ALLOCATE_BUFFER `buffer`
// is an LPWSTR* that receives LocalAlloc'd text. The text ends with CR LF.
// 0 with ERROR_MR_MID_NOT_FOUND when the system has no text for the code.
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                     void* arguments);

// The multimedia timer: milliseconds on the layer's clock, and the periods
// a program asks for.
#define TIMERR_NOERROR 0u
#define TIMERR_NOCANDO 97u
struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};
UINT timeGetDevCaps(TIMECAPS* caps, UINT size);
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
DWORD timeGetTime();
