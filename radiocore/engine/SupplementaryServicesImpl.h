// The calls into the supplementary services that reach it from this library's threads and its
// receiver window.
//
// Seam: the supplementary services does not exist yet, so get() finds none and nothing is called.
// The supplementary-services implementation replaces this.
#pragma once

#include "win32/types.h"

class SupplementaryServicesImpl {
 public:
  // Null while there is none.
  static SupplementaryServicesImpl* get();

  void setNetworkString(const WCHAR* text);
  void setIdleReason(int reason);
  void setUssdStatus(int status);
};
