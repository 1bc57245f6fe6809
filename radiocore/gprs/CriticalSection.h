// A process-local, recursive lock of the library's data, entered and left by
// hand or through its scope guard.
#pragma once

#include "win32/kernel.h"

class CriticalSection {
 public:
  CriticalSection() { InitializeCriticalSection(&section_); }
  ~CriticalSection() { DeleteCriticalSection(&section_); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void enter() { EnterCriticalSection(&section_); }
  void leave() { LeaveCriticalSection(&section_); }

  class Guard {
   public:
    explicit Guard(CriticalSection& section) : section_(section) { section_.enter(); }
    ~Guard() { section_.leave(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    CriticalSection& section_;
  };

 private:
  CRITICAL_SECTION section_;
};
