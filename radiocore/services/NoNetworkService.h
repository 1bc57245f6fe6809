// Barring and forwarding fail with "+CME ERROR: 30" (no network service)
// when the handheld is not registered; the user is told that instead.
#pragma once

#include "Result.h"

// 27.007 +CME ERROR <err> 30: no network service.
constexpr DWORD kCmeNoNetworkService = 30;

// The cause 4244 "not registered" in place of the modem's code 30 while the
// GSM registration is neither home nor roaming; the function code stays.
void mapNoNetworkService(GSM::Result& result);
