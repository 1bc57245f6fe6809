// Handles that carry a byte stream and control codes: device handles of the
// device manager (and, in the same way, anything else ReadFile, WriteFile and
// DeviceIoControl reach). The file system's ReadFile and WriteFile hand such a
// handle to its object; device names in CreateFileW go to the opener below.
#pragma once

#include "hdk/Handles.h"
#include "win32/types.h"

namespace hdk {

class StreamObject : public HandleObject {
 public:
  // Each returns FALSE with the last error set, as the driver left it.
  virtual BOOL read(void* buffer, DWORD count, DWORD* done) = 0;
  virtual BOOL write(const void* buffer, DWORD count, DWORD* done) = 0;
  virtual BOOL ioControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) = 0;
  virtual DWORD seek(LONG amount, DWORD method) = 0;
};

// True for a stream device name: three letters, a digit and a colon ("COM1:",
// "HDX2:"), ignoring case.
bool isDeviceName(const WCHAR* name);

// Opens a device name for CreateFileW. Without a device manager reachable, it
// fails with ERROR_DEV_NOT_EXIST (55), as for an unregistered name.
HANDLE openDevice(const WCHAR* name, DWORD access, DWORD shareMode);

}  // namespace hdk
