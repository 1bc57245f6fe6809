// Raises a size to the next multiple of a unit (unsigned arithmetic).
#pragma once

#include "win32/types.h"

// A unit of 0 leaves the value as it is.
inline void roundUp(DWORD& value, DWORD unit) {
  if (unit != 0 && value % unit != 0) value += unit - value % unit;
}
