// Keeps the jacket's flash memory writable while files on the jacket disk are
// written. Guards nest, also across threads: writing is switched on by the
// first guard on a jacket-disk path and off again by the last one to end.
#pragma once

#include "win32/types.h"

class FlashWriteGuard {
 public:
  explicit FlashWriteGuard(const WCHAR* path) { enable(path); }
  FlashWriteGuard(const FlashWriteGuard&) = delete;
  FlashWriteGuard& operator=(const FlashWriteGuard&) = delete;
  ~FlashWriteGuard();

  // Takes a share of the library-wide count when the path lies on the jacket
  // disk and this guard holds none yet; other paths change nothing.
  void enable(const WCHAR* path);

 private:
  bool holdsCount_ = false;
};
