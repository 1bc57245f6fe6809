// One kernel handle, owned: closed when the holder goes (0 or invalid: none).
#pragma once

#include "win32/types.h"

class CHandleHolder {
 public:
  explicit CHandleHolder(HANDLE handle = nullptr) : handle_(handle) {}
  virtual ~CHandleHolder() { Close(); }
  CHandleHolder(const CHandleHolder&) = delete;
  CHandleHolder& operator=(const CHandleHolder&) = delete;

  // Closes a valid handle, keeps the caller's last error and logs a failure
  // to close without showing it.
  virtual void Close();
  HANDLE get() const { return handle_; }
  bool valid() const;
  void reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }

 private:
  HANDLE handle_;
};
