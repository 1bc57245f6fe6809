// The cross-process forwarder as the hardware test and the device reach it.
//
// Seam: the forwarder does not exist yet, so get() finds none. The
// cross-process forwarder replaces this.
#pragma once

#include <cstdint>

#include "win32/types.h"

class CallbackForwarder {
 public:
  // Null while there is none.
  static CallbackForwarder* get();

  // Callback 1029: one hardware-test step, its error text and its values.
  void sendHardwareTestStep(int step, const WCHAR* errorText, const int32_t values[3]);
  // Callback 1034 (a band or GPRS class change done) or 1035 (failed).
  void sendSettingResult(bool ok);
};
