// The calls into the SIM toolkit service that reach it from this library's threads and its
// receiver window.
//
// Seam: the SIM toolkit service does not exist yet, so get() finds none and nothing is called.
// The SIM toolkit implementation replaces this.
#pragma once

#include "Result.h"

class SimToolkitCommand;

class SimToolkitImpl {
 public:
  // Null while there is none.
  static SimToolkitImpl* get();

  void clearMainMenu();
  void setPendingCommand(const SimToolkitCommand* command);
  GSM::Result fetchCommand(int type);
};
