#include "ComPortMonitor.h"

#include "Driver.h"
#include "PortOpenEvent.h"
#include "win32/errors.h"
#include "win32/kernel.h"

namespace {

constexpr WCHAR kPortOpened[] = u"EV_COM_PORT_OPEN";
constexpr WCHAR kGranted[] = u"EV_AUTH_SUCCESS";
constexpr WCHAR kRefused[] = u"EV_AUTH_FAILURE";
// The wait is released by the stop's signal; the bound only covers a stop
// that came before the wait was in place.
constexpr DWORD kWaitStepMs = 1000;

void closeHandle(std::atomic<HANDLE>& slot) {
  HANDLE handle = slot.exchange(nullptr);
  if (handle != nullptr) CloseHandle(handle);
}

}  // namespace

ComPortMonitor& ComPortMonitor::get() {
  static ComPortMonitor monitor;
  return monitor;
}

ComPortMonitor::~ComPortMonitor() { stopAndWait(); }

void ComPortMonitor::run() {
  HANDLE portOpened = CreateEventW(nullptr, FALSE, FALSE, kPortOpened);
  // Only the multiplexer driver's own event means there is a gate to answer.
  const bool driverMadeIt = portOpened != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
  portOpened_ = portOpened;
  if (driverMadeIt) {
    granted_ = CreateEventW(nullptr, FALSE, FALSE, kGranted);
    refused_ = CreateEventW(nullptr, FALSE, FALSE, kRefused);
    while (!stopRequested_) {
      if (WaitForSingleObject(portOpened, kWaitStepMs) != WAIT_OBJECT_0 || stopRequested_) continue;
      // The dial-up port now shares the modem: a pause in the AT channel's
      // answers is no crash.
      if (Driver* driver = Driver::get()) driver->enableCrashDetection(false);
      pending_ = true;
      onPortOpened();
    }
  }
  pending_ = false;
  closeHandle(granted_);
  closeHandle(refused_);
  closeHandle(portOpened_);
  stopRequested_ = false;
}

bool ComPortMonitor::stop() {
  if (!isRunning()) return false;
  stopRequested_ = true;
  HANDLE portOpened = portOpened_;
  if (portOpened != nullptr) SetEvent(portOpened);
  return true;
}

void ComPortMonitor::onPortOpened() { Event::post(new PortOpenEvent(true)); }

void ComPortMonitor::authorize(bool granted) {
  if (!pending_.exchange(false)) return;
  if (!granted) {
    // No data session follows a refused open, so nothing else would switch
    // the crash detection back on.
    if (Driver* driver = Driver::get()) driver->enableCrashDetection(true);
  }
  HANDLE answer = granted ? granted_.load() : refused_.load();
  if (answer != nullptr) SetEvent(answer);
}
