// Which process owns a mutex now. A server uses it to know who holds a lock
// that only its client can hold (the caller of a request), and whether that
// is the program it claims to be.
#pragma once

#include "win32/types.h"

namespace hdk {

// The id (as GetCurrentProcessId gives it) of the process whose thread owns
// `mutex`; 0 when nobody owns it, its owner has ended, or `mutex` is no mutex.
DWORD mutexOwnerProcess(HANDLE mutex);

}  // namespace hdk
