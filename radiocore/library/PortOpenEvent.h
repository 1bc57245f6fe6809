// A program opening the dial-up port: the device answers the PIN gate.
#pragma once

#include "Event.h"

class PortOpenEvent : public Event {
 public:
  PortOpenEvent(bool open);

  void dispatch() override;
  bool isOpen() const { return open_; }

 private:
  bool open_;
};
