// The calls into the SMS service that reach it from the device object.
//
// Seam: the SMS service does not exist yet, so get() finds none and nothing is called.
// The SMS transport replaces this.
#pragma once

class SmsServiceImpl {
 public:
  // Null while there is none.
  static SmsServiceImpl* get();

  // The SIM is ready for messages: read the modem's message settings.
  void requestModemSettings();
  // Whether the SIM is the one seen before (by its IMSI).
  void setSimUnchanged(bool unchanged);
};
