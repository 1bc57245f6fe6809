#include "LibraryLock.h"

#include "win32/kernel.h"

namespace {

// Created with the library and deleted when it unloads.
struct LibraryCriticalSection {
  LibraryCriticalSection() { InitializeCriticalSection(&section); }
  ~LibraryCriticalSection() { DeleteCriticalSection(&section); }
  CRITICAL_SECTION section;
};

CRITICAL_SECTION& librarySection() {
  static LibraryCriticalSection instance;
  return instance.section;
}

}  // namespace

LibraryLock::LibraryLock() { EnterCriticalSection(&librarySection()); }

LibraryLock::~LibraryLock() { LeaveCriticalSection(&librarySection()); }
