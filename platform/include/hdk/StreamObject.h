// A handle that is not a file but reads and writes like one: an open device
// ("COM1:", "HDX2:"). The device manager's handles derive from it, so that
// ReadFile, WriteFile, SetFilePointer, FlushFileBuffers and DeviceIoControl
// reach the driver.
#pragma once

#include "hdk/Handles.h"
#include "win32/errors.h"
#include "win32/types.h"

namespace hdk {

class StreamObject : public HandleObject {
 public:
  // Each returns false with the last error set when it fails.
  virtual bool read(void* buffer, DWORD size, DWORD& done) = 0;
  virtual bool write(const void* buffer, DWORD size, DWORD& done) = 0;
  // A stream has no position unless it says so.
  virtual bool seek(LONG distance, DWORD method, DWORD& position) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  virtual bool flush() { return true; }
  // DeviceIoControl; `returned` is at most outSize.
  virtual bool ioControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD& returned) {
    returned = 0;
    SetLastError(ERROR_INVALID_FUNCTION);
    return false;
  }
};

}  // namespace hdk
