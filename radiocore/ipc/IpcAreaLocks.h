// The two process-wide locks of the channel's areas: the request area against
// the server's handler, the callback area against concurrent senders (the
// user-interface thread and DriverThread) and a client's handler.
#pragma once

#include "win32/kernel.h"

namespace ipc {

CRITICAL_SECTION* requestAreaLock();
CRITICAL_SECTION* callbackAreaLock();

}  // namespace ipc
