// The telephony API's provider registration: a service provider library
// registered by file name gets a permanent id; the list is the handheld's,
// kept in the registry under "Comm\TAPI\Providers" (one subkey per id with
// its "FileName" and the owner given at registration, as a number).
#pragma once

#include "win32/types.h"
#include "win32/user.h"

#define LINEERR_INVALPARAM 0x80000032L
#define LINEERR_NOMULTIPLEINSTANCE 0x8000003AL
#define LINEERR_OPERATIONFAILED 0x80000048L

// 0 with the new id, or a LINEERR_ code (the same file registered twice:
// LINEERR_NOMULTIPLEINSTANCE).
LONG lineAddProvider(LPCWSTR providerFileName, HWND owner, LPDWORD permanentProviderId);
