// The process whose call a driver entry is serving, for MapCallerPtr.
#pragma once

#include "win32/types.h"

namespace hdk::devices {

class CallerScope {
 public:
  explicit CallerScope(DWORD processId);
  ~CallerScope();
  CallerScope(const CallerScope&) = delete;
  CallerScope& operator=(const CallerScope&) = delete;

 private:
  DWORD previous_;
  bool hadCaller_;
};

// Tells the file system mounted on `device` (through LoadFSD), if any, that
// the device is going.
void unmountFileSystem(HANDLE device);

}  // namespace hdk::devices
