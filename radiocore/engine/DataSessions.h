// The data statistics' session bounds, which the multiplexer's critical-error
// codes report on DriverThread.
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
};

}  // namespace GSM
