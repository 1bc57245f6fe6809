// The disk record: one per successful DSK_Init, in a driver-wide list.
#pragma once

#include <atomic>
#include <string>

#include "win32/diskio.h"
#include "win32/kernel.h"

namespace blockstore {

enum DiskState : DWORD { kInitialised = 1, kReady = 2, kOpen = 3, kPoweredDown = 4 };

struct FlashDisk {
  FlashDisk* next = nullptr;
  CRITICAL_SECTION lock;
  // A word that the power entries set without a lock (they may not take one),
  // and that a control call checks before it takes the record's lock.
  std::atomic<DWORD> state{kInitialised};
  DWORD stateBeforePowerDown = kInitialised;
  DWORD openCount = 0;
  std::u16string contextPath;
  bool hasContextPath = false;
  DISK_INFO info{};
  DWORD writeEnabled = 0;
  DWORD size = 0;
  DWORD windowBase = 0;
  DWORD disableInt = 0;
  DWORD onBoard = 0;
};

}  // namespace blockstore
