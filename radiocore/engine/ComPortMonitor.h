// The watcher of the dial-up port: it tells the device when the platform opens
// the port and holds the open until the device grants or refuses it.
//
// Seam: the port-sharing monitor does not exist yet: it starts and stops
// without watching, and an answer finds no open waiting. The unsolicited
// results and COM-port sharing replace this.
#pragma once

#include "Result.h"

class ComPortMonitor {
 public:
  static ComPortMonitor& get();

  GSM::Result start();
  void stopAndWait();
  // Grants (true) or refuses the open that waits.
  static void authorize(bool grant);
};
