// The data statistics' session bounds, which the multiplexer's critical-error
// codes report on DriverThread, and their start and end with the library.
//
// Seam: the statistics do not exist yet, so there is nothing to count; the end
// of a session only switches the driver's crash detection back on. The data
// statistics replace them.
#pragma once

namespace GSM {

class Statistics {
 public:
  static void startSession(bool gprs);
  static void endSession();
  static bool isDataConnectionActive();
  static void init();
  static void exit();
};

}  // namespace GSM
