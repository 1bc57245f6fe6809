// A file handle that is closed when it goes: opens report "Cannot create the
// file" and closes "Cannot close the file" with the platform's error.
#pragma once

#include "Result.h"
#include "win32/types.h"

class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  // Closes an open handle; the outcome is not reported.
  ~FileHandle();

  GSM::Result open(const WCHAR* path, DWORD access, DWORD shareMode, DWORD creationDisposition,
                   DWORD flagsAndAttributes);
  // A failed close keeps the handle.
  GSM::Result close();
  HANDLE getHandle() const { return handle_; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};
