// The calls into a dial deferred until the network is found that reach it from this library's threads and its
// receiver window.
//
// Seam: a dial deferred until the network is found does not exist yet, so get() finds none and nothing is called.
// The dialling implementation replaces this.
#pragma once

#include "Result.h"

class PendingDial {
 public:
  // Null while there is none.
  static PendingDial* get();

  GSM::Result dial();
};
