// A menu of the SIM toolkit as the phone module reads it: a title and items.
#pragma once

#include "win32/types.h"

namespace GSM {

class SimToolkitMenu {
 public:
  // Null when the title is empty.
  virtual const WCHAR* getTitle() = 0;
  virtual int getSize() = 0;
  // Null when the index is out of range or the text is empty.
  virtual const WCHAR* getItemText(int index) = 0;

 protected:
  ~SimToolkitMenu() = default;
};

}  // namespace GSM
