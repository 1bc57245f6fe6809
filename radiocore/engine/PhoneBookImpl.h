// The calls into the phone book that reach it from this library's threads and its
// receiver window.
//
// Seam: the phone book does not exist yet, so get() finds none and nothing is called.
// The phone book implementation replaces this.
#pragma once

#include "win32/types.h"

class PhoneBookImpl {
 public:
  // Null while there is none.
  static PhoneBookImpl* get();

  void databaseChanged(DWORD objectId);
};
