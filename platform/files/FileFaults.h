// The file calls' side of the fault hooks: each write, flush and rename asks
// first whether it is to fail.
#pragma once

#include "hdk/FileFaults.h"
#include "win32/types.h"

namespace hdk::files {

// ERROR_SUCCESS, or the error the call is to fail with.
DWORD faultFor(FaultPoint kind);
bool diskFull();
// How many of `toWrite` bytes this write to a file, or to a device, is to
// write.
DWORD writeLength(DWORD toWrite);
DWORD deviceWriteLength(DWORD toWrite);

}  // namespace hdk::files
