// The failure of a call that answers as the system's calls do: the reason in
// the last error, FALSE as the result.
#pragma once

#include "win32/errors.h"
#include "win32/types.h"

inline BOOL FailWith(DWORD error) {
  SetLastError(error);
  return FALSE;
}
