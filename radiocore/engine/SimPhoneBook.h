// The SIM phone book as its reader's entries reach it on the user-interface
// thread. The phone book (radiocore/phonebook) implements it.
#pragma once

#include "win32/types.h"

class SimPhoneBook {
 public:
  // Null while there is none.
  static SimPhoneBook* get();

  // Updates the SIM folder and tells every phone-book handler.
  void entryProcessed(int index, const WCHAR* number, const WCHAR* name);
  // Both SIM folders back to empty (a SIM may have changed).
  void setFoldersEmpty();
  // Starts reading the SIM phone book once the SIM can serve it.
  void checkUsable();
};
