// One data session of the attach history as its readers see it.
#pragma once

#include "win32/types.h"

namespace GSM {

class Attach {
 public:
  virtual ~Attach() = default;
  virtual const WCHAR* getAttachTime() { return nullptr; }
  virtual const WCHAR* getDetachTime() { return nullptr; }
  virtual const WCHAR* getDuration() { return nullptr; }
  virtual int getDurationSeconds() { return 0; }
  virtual bool isGprsSession() { return false; }
};

}  // namespace GSM
