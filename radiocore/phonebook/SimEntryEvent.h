// One entry read from the SIM phone book.
#pragma once

#include "Event.h"
#include "StringBuffer.h"

class SimEntryEvent : public Event {
 public:
  SimEntryEvent(int index, const WCHAR* number, const WCHAR* name);

  void dispatch() override;

 private:
  int index_;
  StringBuffer number_;
  StringBuffer name_;
};
