// One step of the hardware test: its number, its error text (empty when it
// succeeded) and its values (one, or three for step 3).
#pragma once

#include "Event.h"
#include <cstdint>

#include "StringBuffer.h"

class HardwareTestEvent : public Event {
 public:
  HardwareTestEvent(int step, const WCHAR* errorText, int32_t first, int32_t second = 0, int32_t third = 0);

  void dispatch() override;

 private:
  int step_;
  StringBuffer errorText_;
  int32_t values_[3];
};
