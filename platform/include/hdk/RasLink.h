// What stands in for the handheld's PPP layer once RasDial has connected:
// the open port of the call, on which the connection's data goes out and
// comes back.
#pragma once

#include "win32/ras.h"

namespace hdk::ras {

// The call's port, or INVALID_HANDLE_VALUE for a connection that is not up.
HANDLE connectionPort(HRASCONN connection);

}  // namespace hdk::ras
