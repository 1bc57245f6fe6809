// The desktop's remote API: calls that a program of the desktop side makes on
// the handheld it is joined to. The link is named by the environment variable
// HALCYON_RAPI_LINK (the joined handheld's directory); the handheld's
// remote-call host answers there. One process holds one link at a time.
#pragma once

#include "win32/system.h"
#include "win32/types.h"

#ifndef S_OK
#define S_OK 0
#endif
#ifndef E_FAIL
#define E_FAIL static_cast<HRESULT>(0x80004005u)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG static_cast<HRESULT>(0x80070057u)
#endif
#define CERAPI_E_ALREADYINITIALIZED static_cast<HRESULT>(0x80041001u)
// The link went down (the socket error "connection reset"): the call that
// found it and every later one until the link is ended.
#define RAPI_E_CONNECTION_RESET static_cast<HRESULT>(0x80072746u)
// The link is started but the handheld has not answered yet (the socket
// error "not connected"); E_FAIL when it was never started.
#define RAPI_E_NOT_CONNECTED static_cast<HRESULT>(0x80072775u)

struct RAPIINIT {
  DWORD cbSize;
  HANDLE heRapiInit;  // set once the handheld answered
  HRESULT hrRapiInit;
};

// Starts the link in the background; the record's event is set when the
// handheld answered (hrRapiInit then holds the outcome).
HRESULT CeRapiInitEx(RAPIINIT* init);
// Ends the link (also one that never came up).
HRESULT CeRapiUninit();
// The link's own error of the last call (S_OK when the link carried it).
HRESULT CeRapiGetError();
// The handheld's last error after the last call.
DWORD CeGetLastError();

BOOL CeGetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX status, BOOL refresh);
DWORD CeGetFileAttributes(LPCWSTR path);
BOOL CeCreateDirectory(LPCWSTR path, void* security);
HANDLE CeCreateFile(LPCWSTR path, DWORD access, DWORD share, void* security, DWORD disposition, DWORD attributes,
                    HANDLE templateFile);
BOOL CeWriteFile(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, void* overlapped);
BOOL CeCloseHandle(HANDLE object);
BOOL CeDeleteFile(LPCWSTR path);

struct IRAPIStream;
// Calls `function` of the handheld library `library` with the input block
// (allocated with LocalAlloc; the API frees it). The reply block is allocated
// with LocalAlloc for the caller, who frees it. Only the block mode exists:
// a stream asked for is passed on as such, and the handheld's functions
// refuse it. The result is the remote function's, or the link's error.
HRESULT CeRapiInvoke(LPCWSTR library, LPCWSTR function, DWORD inputSize, BYTE* input, DWORD* outputSize,
                     BYTE** output, IRAPIStream** stream, DWORD reserved);
