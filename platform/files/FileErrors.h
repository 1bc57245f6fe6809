// Host errors as the handheld's system error codes.
#pragma once

#include "win32/types.h"

namespace hdk::files {

DWORD errorFromErrno(int err);

// Sets the last error and gives the failure value of the call.
inline BOOL failWith(DWORD code);

}  // namespace hdk::files

#include "win32/errors.h"

inline BOOL hdk::files::failWith(DWORD code) {
  SetLastError(code);
  return FALSE;
}
