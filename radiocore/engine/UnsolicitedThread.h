// The reader of the unsolicited port "HDX1:", owned by the driver.
//
// Seam: the unsolicited reader does not exist yet; this thread starts and ends
// at once without reading. The unsolicited results replace it.
#pragma once

#include "Thread.h"

class UnsolicitedThread : public Thread {
 public:
  ~UnsolicitedThread() override { stopAndWait(); }
  void run() override {}
  bool stop() override { return isRunning(); }
};
