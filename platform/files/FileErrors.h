// Host errors as the handheld's system error codes.
#pragma once

#include "win32/errors.h"
#include "win32/types.h"

namespace hdk::files {

DWORD errorFromErrno(int err);

// Sets the last error and gives the failure value of a BOOL call.
inline BOOL failWith(DWORD code) {
  SetLastError(code);
  return FALSE;
}

}  // namespace hdk::files
