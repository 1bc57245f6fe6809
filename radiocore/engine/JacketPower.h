// The jacket's supply and interrupt line through the handheld maker's library
// "hostutil.dll", loaded by name when first needed.
#pragma once

#include "win32/types.h"

class JacketPower {
 public:
  // Power on, then the interrupt line enabled and allowed to wake the
  // handheld. False with the platform's last error when the power switch
  // failed (the interrupt calls are made all the same).
  static bool switchOn();
};
