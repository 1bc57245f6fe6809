// The calls into the phone and its call table that reach it from this library's threads and its
// receiver window.
//
// Seam: the phone and its call table does not exist yet, so get() finds none and nothing is called.
// The call model replaces this.
#pragma once

#include "win32/types.h"

class PhoneImpl {
 public:
  // Null while there is none.
  static PhoneImpl* get();

  void callConnected();
  void callEnded();
  void callBusy();
  void callStatusIndication(bool connected);
  void ringIndication(const WCHAR* number, int kind, bool quiet);
};
