// Host errors as the handheld's system error codes.
#pragma once

#include "hdk/LastError.h"
#include "win32/types.h"

namespace hdk::files {

DWORD errorFromErrno(int err);

}  // namespace hdk::files
