// Holders: each owns one resource and releases it when it goes, keeping the
// last error; a release that fails is logged as "Error closing the handle
// for GenericHandle, 0x%x.". A holder can give its resource away.
#pragma once

#include "win32/cursor.h"
#include "win32/kernel.h"
#include "win32/resources.h"
#include "win32/types.h"
#include "win32/user.h"

class LastErrorKeeper {
 public:
  LastErrorKeeper() : error_(GetLastError()) {}
  ~LastErrorKeeper() { SetLastError(error_); }
  LastErrorKeeper(const LastErrorKeeper&) = delete;
  LastErrorKeeper& operator=(const LastErrorKeeper&) = delete;

 private:
  DWORD error_;
};

// Logs a failed release.
void LogReleaseFailure(DWORD error);

template <typename T, bool (*Free)(T)>
class Holder {
 public:
  Holder() = default;
  explicit Holder(T resource) : resource_(resource) {}
  ~Holder() { Reset(T{}); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  T Get() const { return resource_; }
  // Takes a new resource (the old one released); false for an empty one.
  bool Reset(T resource) {
    if (resource_) {
      LastErrorKeeper keep;
      if (!Free(resource_)) LogReleaseFailure(GetLastError());
    }
    resource_ = resource;
    return resource != T{};
  }
  // Gives the resource away.
  T Release() {
    T resource = resource_;
    resource_ = T{};
    return resource;
  }

 private:
  T resource_{};
};

namespace holders {
bool closeHandle(HANDLE h);
bool localFree(HLOCAL h);
bool globalFree(HGLOBAL h);
bool heapFree(void* p);
}  // namespace holders

// An invalid handle value counts as closed.
using HandleHolder = Holder<HANDLE, holders::closeHandle>;
using EventHolder = Holder<HANDLE, holders::closeHandle>;
using LocalHolder = Holder<HLOCAL, holders::localFree>;
using GlobalHolder = Holder<HGLOBAL, holders::globalFree>;
using HeapHolder = Holder<void*, holders::heapFree>;

// The clipboard, open for a window while the holder lives; the close is logged.
class ClipboardHolder {
 public:
  explicit ClipboardHolder(HWND owner);
  ~ClipboardHolder();
  ClipboardHolder(const ClipboardHolder&) = delete;
  ClipboardHolder& operator=(const ClipboardHolder&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_;
};

// The wait cursor while the holder lives.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};
