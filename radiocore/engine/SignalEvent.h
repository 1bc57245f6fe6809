// The jacket's signal report, two numbers in the order the modem sent them.
#pragma once

#include "Event.h"

class SignalEvent : public Event {
 public:
  SignalEvent(int first, int second);

  void dispatch() override;

 private:
  int first_;
  int second_;
};
