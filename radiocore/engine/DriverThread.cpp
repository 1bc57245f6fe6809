#include "DriverThread.h"

#include "AtPort.h"
#include "AtStreamListener.h"
#include "DataSessions.h"
#include "DeviceStatus.h"
#include "Driver.h"
#include "win32/kernel.h"

namespace {

// A cancelled query that nobody asked for is asked again after this pause, so
// that a driver answering 0 at once cannot make the loop spin.
constexpr DWORD kRequeryPauseMs = 10;

}  // namespace

void DriverThread::run() {
  // A stop asked for before the body came this far is kept: the flag is
  // cleared when the body ends, not when it begins.
  while (!stopRequested_) {
    DWORD code = cQueryCancelled;
    if (!channel_.queryCriticalError(code).isOk()) break;
    if (code == cQueryCancelled) {
      // The multiplexer driver resets its single code slot to 0 when it
      // starts, and a query can read that reset; only a stop ends this thread.
      if (!stopRequested_) Sleep(kRequeryPauseMs);
      continue;
    }
    handleCode(code);
  }
  stopRequested_ = false;
}

// Running from the start on, not from when the body begins: a stop that
// comes first is not lost while the body goes on to wait in the query.
bool DriverThread::stop() {
  if (!isRunning()) return false;
  stopRequested_ = true;
  channel_.cancelCriticalErrorQuery();
  return true;
}

void DriverThread::handleCode(DWORD code) {
  switch (code) {
    case cCrashRestart:
      // In status 2 the device is powering the modem down itself and starts
      // it again after its pauses; a recovery now would fight that.
      if (getDeviceStatus() != kStatusDeviceLost) driver_.restartAfterCrash();
      break;
    case cGprsStart:
      GSM::Statistics::startSession(true);
      break;
    case cGsmDataStart:
      GSM::Statistics::startSession(false);
      break;
    case cGprsEnd:
      GSM::Statistics::endSession();
      break;
    case cDeviceBack:
      break;
    case cDeviceRemoved:
      driver_.suspend();
      break;
    default:
      listener_.postDeviceStatus(kStatusNotResponding, GSM::Result());
      break;
  }
}
