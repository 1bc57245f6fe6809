// One registered instance of a stream driver ("HDX2:"): its library, its
// entries and the device context its XXX_Init returned.
#pragma once

#include <atomic>
#include <shared_mutex>
#include <string>
#include <thread>

#include "win32/devices.h"
#include "win32/modules.h"

namespace hdk::devices {

struct StreamDriver {
  std::u16string name;       // "HDX2:"
  std::u16string activeKey;  // "Drivers\Active\NN" when activated from the registry
  HMODULE module = nullptr;
  // 0 while Init runs: only Init's own thread may open the device then.
  std::atomic<DWORD_PTR> deviceContext{0};
  std::thread::id initThread;
  PFN_DEVICE_INIT init = nullptr;
  PFN_DEVICE_DEINIT deinit = nullptr;
  PFN_DEVICE_OPEN open = nullptr;
  PFN_DEVICE_CLOSE close = nullptr;
  PFN_DEVICE_READ read = nullptr;
  PFN_DEVICE_WRITE write = nullptr;
  PFN_DEVICE_SEEK seek = nullptr;
  PFN_DEVICE_IOCONTROL ioControl = nullptr;
  PFN_DEVICE_POWER powerUp = nullptr;
  PFN_DEVICE_POWER powerDown = nullptr;
  // False from the moment deregistration starts: the driver's Deinit closes
  // every open itself, so no call (a close neither) reaches the driver after
  // it. A close holds `closing` shared while it runs in the driver;
  // deregistration takes it alone to turn `registered` off, so Deinit never
  // frees an open under a close still inside.
  std::atomic<bool> registered{false};
  std::shared_mutex closing;
};

}  // namespace hdk::devices
