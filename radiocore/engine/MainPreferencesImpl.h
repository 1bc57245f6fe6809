// The calls into the main preferences that reach it from this library's threads and its
// receiver window.
//
// Seam: the main preferences does not exist yet, so get() finds none and nothing is called.
// The preferences implementation replaces this.
#pragma once

#include "win32/types.h"

class MainPreferencesImpl {
 public:
  // Null while there is none.
  static MainPreferencesImpl* get();

  void updateDialingPrefixes();
  const WCHAR* getMessageSound();
  int getMessageAlertMode();
  // The SIM's service-centre entry is read again.
  void setSimServiceCentreLoading();
};
