// The jacket's signal report, two numbers in the order the modem sent them.
#pragma once

#include "Event.h"

class SignalEvent : public Event {
 public:
  SignalEvent(int first, int second);

  void dispatch() override;
  int getFirst() const { return first_; }
  int getSecond() const { return second_; }

 private:
  int first_;
  int second_;
};
