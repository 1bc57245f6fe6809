// The library's side of the PIN gate that the multiplexer driver puts in
// front of the dial-up port: when another program opens that port the driver
// signals "EV_COM_PORT_OPEN", and the device answers through `authorize`
// whether the SIM is ready. One global object, started and stopped with the
// library.
#pragma once

#include <atomic>

#include "Thread.h"
#include "win32/types.h"

class ComPortMonitor : public Thread {
 public:
  static ComPortMonitor& get();

  ComPortMonitor() = default;
  ~ComPortMonitor() override;

  void run() override;
  // False when not running; otherwise the monitor ends at once.
  bool stop() override;

  // The device's answer to the open in progress. An answer when no open is
  // waiting for one is dropped, so that it cannot decide a later open.
  void authorize(bool granted);
  bool isOpenPending() const { return pending_; }

 protected:
  // A program is opening the dial-up port: posts PortOpenEvent for the device.
  virtual void onPortOpened();

 private:
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> pending_{false};
  std::atomic<HANDLE> portOpened_{nullptr};
  std::atomic<HANDLE> granted_{nullptr};
  std::atomic<HANDLE> refused_{nullptr};
};
