// The failure of a stream-driver entry or a serial call: the reason in the
// caller's last error, FALSE as the result.
#pragma once

#include "win32/errors.h"
#include "win32/types.h"

namespace chanmux {

inline BOOL failWith(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace chanmux
