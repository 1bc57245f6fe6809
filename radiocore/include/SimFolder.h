// The SIM card's phone book as the phone book hands it out: its positions in
// order.
#pragma once

#include "Contact.h"

namespace GSM {

class SimFolder : public virtual Container<Contact*> {
 public:
  // 0 nothing known, 2 positions known, 3 read from the SIM, 4 unusable.
  virtual int getState() = 0;
  virtual Result updateEntry(int index, const WCHAR* name, const WCHAR* number, int newIndex) = 0;
  virtual Result insertCopy(int index) = 0;
  virtual Result removeEntry(int index) = 0;
  virtual void getLengths(int* numberLength, int* textLength) = 0;

 protected:
  ~SimFolder() = default;
};

}  // namespace GSM
