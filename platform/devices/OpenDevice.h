// One open of a stream driver: the open context its XXX_Open returned. Calls on
// it run on the caller's thread, never serialised per handle, because the
// drivers expect a blocked read or wait to be released by a call from another
// thread on the same handle.
#pragma once

#include <atomic>
#include <memory>

#include "StreamDriver.h"

namespace hdk::devices {

class OpenDevice {
 public:
  OpenDevice(std::shared_ptr<StreamDriver> driver, DWORD_PTR openContext, DWORD processId)
      : driver_(std::move(driver)), openContext_(openContext), processId_(processId) {}

  BOOL read(void* buffer, DWORD count, DWORD* done);
  BOOL write(const void* buffer, DWORD count, DWORD* done);
  BOOL ioControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned);
  DWORD seek(LONG amount, DWORD method);
  // XXX_Close, once; later calls fail with ERROR_INVALID_HANDLE. Once the
  // device is deregistered its driver hears nothing more: reads, writes and
  // control calls fail with ERROR_DEV_NOT_EXIST and the close only releases
  // the handle.
  BOOL close();
  // The platform's notice that the owning process ended, then the close.
  void closeForExitedProcess();

  DWORD processId() const { return processId_; }
  const StreamDriver& driver() const { return *driver_; }

 private:
  bool usable();

  std::shared_ptr<StreamDriver> driver_;
  DWORD_PTR openContext_;
  DWORD processId_;
  std::atomic<bool> closed_{false};
};

}  // namespace hdk::devices
