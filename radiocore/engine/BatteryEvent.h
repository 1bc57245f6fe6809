// The jacket's battery report, two numbers in the order the modem sent them.
#pragma once

#include "Event.h"

class BatteryEvent : public Event {
 public:
  BatteryEvent(int first, int second);

  void dispatch() override;

 private:
  int first_;
  int second_;
};
