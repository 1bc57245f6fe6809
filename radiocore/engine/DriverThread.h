// Waits in the multiplexer driver's critical-error query and turns each code
// into a driver action, a data-session change or a device status.
#pragma once

#include <atomic>

#include "Thread.h"
#include "win32/types.h"

class AtPort;
class AtStreamListener;
class Driver;

class DriverThread : public Thread {
 public:
  // The multiplexer driver's critical-error codes this thread acts on.
  enum CriticalErrorCode {
    cQueryCancelled = 0,
    cNoAtAnswer = 3,
    cReinitTimeout = 4,
    cNotResponding = 5,
    cCrashRestart = 6,
    cGprsStart = 7,
    cGprsEnd = 8,
    cGsmDataStart = 9,
    cDeviceBack = 10,
    cDeviceRemoved = 11,
  };

  DriverThread(Driver& driver, AtPort& channel, AtStreamListener& listener)
      : driver_(driver), channel_(channel), listener_(listener) {}
  ~DriverThread() override { stopAndWait(); }

  void run() override;
  bool stop() override;

  void handleCode(DWORD code);

 private:
  Driver& driver_;
  AtPort& channel_;
  AtStreamListener& listener_;
  std::atomic<bool> stopRequested_{false};
};
