// The failure of a call that answers as the system's own calls do: the reason
// in the caller's last error, FALSE as the result.
#pragma once

#include "win32/errors.h"
#include "win32/types.h"

namespace hdk {

inline BOOL failWith(DWORD code) {
  SetLastError(code);
  return FALSE;
}

}  // namespace hdk
