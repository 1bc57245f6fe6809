#include "LibraryLock.h"

#include "win32/kernel.h"

namespace {

// Made on first use and never destroyed: statics destroyed at exit (the
// receiver window's lists among them) still take it, and a function-local
// static made after them would be gone first.
struct LibraryCriticalSection {
  LibraryCriticalSection() { InitializeCriticalSection(&section); }
  CRITICAL_SECTION section;
};

CRITICAL_SECTION& librarySection() {
  static LibraryCriticalSection* instance = new LibraryCriticalSection;
  return instance->section;
}

}  // namespace

LibraryLock::LibraryLock() { EnterCriticalSection(&librarySection()); }

LibraryLock::~LibraryLock() { LeaveCriticalSection(&librarySection()); }
